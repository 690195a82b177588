#!/usr/bin/env bash
# Builds both programs and runs the whole test suite.
#   ./run-tests.sh             plain build in build/
#   ./run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# Either way the fuzz targets are built with clang in build-fuzz/ as well,
# and each runs a fixed, small number of inputs from its seeds before the
# suite (skipped, with a message, when clang or libFuzzer is missing).
set -euo pipefail
cd "$(dirname "$0")"

source scripts/need-packages.sh tests

dir=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DSANITIZE=ON)
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
if fuzz_ready; then
  rm -rf build-fuzz/smoke
  fuzz/campaign.sh -r 3000 -c build-fuzz/smoke/corpus
else
  echo "Fuzz targets skipped: clang++ with libFuzzer (Debian packages clang, libclang-rt-14-dev) is not installed." >&2
fi
ctest --test-dir "$dir" --output-on-failure -j"$jobs"

