#!/usr/bin/env bash
# Builds both programs and runs the whole test suite.
#   ./run-tests.sh             plain build in build/
#   ./run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./run-tests.sh --verbose   (with either) every line of every phase, as it comes
# Either way the fuzz targets are built with clang in build-fuzz/ as well,
# and each runs a fixed, small number of inputs from its seeds before the
# suite (skipped, with a message, when clang or libFuzzer is missing).
#
# Quiet by default: a line a phase, the test summary, and every failure
# whole. Each phase's full output is kept in <build>/logs/.
set -euo pipefail
cd "$(dirname "$0")"

dir=build
flags=()
verbose=
for arg in "$@"; do
  case $arg in
    --sanitize) dir=build-asan; flags=(-DSANITIZE=ON) ;;
    --verbose) verbose=1 ;;
    *) echo "usage: $0 [--sanitize] [--verbose]" >&2; exit 2 ;;
  esac
done
jobs=$(nproc 2>/dev/null || echo 2)
logs=$dir/logs
mkdir -p "$logs"

# Runs a phase: its output to the terminal with --verbose, else into its
# log, which is printed whole only when the phase fails.
phase() {
  local name=$1 log=$logs/$1.log
  shift
  if [ -n "$verbose" ]; then
    "$@"
    return
  fi
  printf '%-10s' "$name"
  if "$@" >"$log" 2>&1; then
    echo "ok"
  else
    local rc=$?
    echo "FAILED (exit $rc); $log:"
    cat "$log"
    exit "$rc"
  fi
}

# Missing Debian packages are installed first (when root), else named; a
# second, silent reading defines fuzz_ready in this shell.
phase packages bash -c 'source scripts/need-packages.sh tests'
source scripts/need-packages.sh tests >/dev/null 2>&1
phase configure cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
phase build cmake --build "$dir" -j"$jobs"
if fuzz_ready; then
  rm -rf build-fuzz/smoke
  phase fuzz fuzz/campaign.sh -r 3000 -c build-fuzz/smoke/corpus
else
  echo "fuzz      skipped: clang++ with libFuzzer (Debian packages clang, libclang-rt-14-dev) is not installed."
fi

if [ -n "$verbose" ]; then
  exec ctest --test-dir "$dir" --output-on-failure -j"$jobs"
fi
echo "tests     $(ctest --test-dir "$dir" -N | sed -n 's/^Total Tests: //p') in $dir"
log=$logs/tests.log
rc=0
ctest --test-dir "$dir" --output-on-failure -j"$jobs" >"$log" 2>&1 || rc=$?
# The failed tests' lines with the output that ctest prints after each of
# them, up to the next test's line; then the summary from its first line.
awk '
  /^ *Start +[0-9]+: / { next }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = ($0 !~ / Passed +[0-9.]+ sec$/ && $0 !~ /\*Skipped /); if (show) print; next }
  /^[0-9]+% tests passed/ { summary = 1 }
  summary || show { print }
' "$log"
[ "$rc" = 0 ] || echo "(the whole test output: $log)"
exit "$rc"
