#!/usr/bin/env bash
# Builds the fuzzing build with clang (build-fuzz/: the fuzz targets and the
# programs on the same instrumented libraries) and runs the fuzz targets.
#
#   fuzz/campaign.sh [-r RUNS] [-w WORKERS] [-t TARGET]... [-c CORPUS-DIR] [-b BUILD-DIR]
#
#   -r  executions per target, spread over its workers (default 10000000)
#   -w  parallel workers per target (default 1)
#   -t  a target to run (keyword_file_fuzz, log_scanner_fuzz,
#       global_log_fuzz, chain_fuzz); default all four, side by side
#   -c  where each target's corpus grows (default build-fuzz/corpus/); the
#       seeds of fuzz/seeds are read as well and never written
#   -b  the build folder (default build-fuzz)
#   -m  the longest input to try (default: what the target reads, 9000
#       bytes, 5121 for the global log target)
#
# Inputs that crash a target or break one of its checks land in
# artifacts/<target>/ beside the corpus folder, and the script ends
# non-zero. Logs: logs/<target>.log beside it too (logs/<target>/fuzz-N.log
# for each worker when there are several).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10000000
workers=1
targets=()
corpus=
build=build-fuzz
max_len_given=
while getopts "r:w:t:c:b:m:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    w) workers=$OPTARG ;;
    t) targets+=("$OPTARG") ;;
    c) corpus=$OPTARG ;;
    b) build=$OPTARG ;;
    m) max_len_given=$OPTARG ;;
    *) exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(keyword_file_fuzz log_scanner_fuzz global_log_fuzz chain_fuzz)
[ -n "$corpus" ] || corpus=$build/corpus

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Every target of the fuzzing build, the programs on its instrumented
# libraries among them, so that none of them fails to build unseen.
cmake --build "$build" -j"$(( $(nproc 2>/dev/null || echo 2) > 8 ? 8 : $(nproc 2>/dev/null || echo 2) ))" >/dev/null

mkdir -p "$corpus"
root=$PWD
build=$(cd "$build" && pwd)
corpus=$(cd "$corpus" && pwd)
logs=$(dirname "$corpus")/logs
artifacts=$(dirname "$corpus")/artifacts
mkdir -p "$logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$artifacts/$t"
  # Inputs no longer than what a target reads: two 4000-byte logs and
  # their companion and pad names; a flag byte and 255 listing records.
  max_len=9000
  [ "$t" = global_log_fuzz ] && max_len=5121
  [ -n "$max_len_given" ] && max_len=$max_len_given
  options=(-runs=$(( (runs + workers - 1) / workers )) -max_len=$max_len -timeout=10
           -artifact_prefix="$artifacts/$t/" -print_final_stats=1)
  [ -f "fuzz/$t.dict" ] && options+=(-dict="$root/fuzz/$t.dict")
  if [ "$workers" -gt 1 ]; then
    # Each job is a process of its own; libFuzzer writes its log as
    # fuzz-N.log in the current folder, here logs/<target>/.
    mkdir -p "$logs/$t"
    (cd "$logs/$t" && exec "$build/fuzz/$t" -jobs="$workers" -workers="$workers" "${options[@]}" \
        "$corpus/$t" "$root/fuzz/seeds/$t" >"$logs/$t.log" 2>&1) &
  else
    "$build/fuzz/$t" "${options[@]}" "$corpus/$t" "fuzz/seeds/$t" >"$logs/$t.log" 2>&1 &
  fi
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz: ${targets[$i]} found a failing input; see $artifacts/${targets[$i]}/ and $logs/" >&2
    status=1
  fi
done
for t in "${targets[@]}"; do
  for log in "$logs/$t.log" "$logs/$t"/fuzz-*.log; do
    [ -f "$log" ] || continue
    done_line=$(grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs)' "$log" | tail -1 || true)
    [ -n "$done_line" ] && echo "fuzz: $t: ${done_line}" || true
  done
done
exit $status
