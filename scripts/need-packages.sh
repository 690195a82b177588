#!/usr/bin/env bash
# Sourced by the build scripts. What a fresh Debian machine may lack: install it when we are root, else say so.
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v nm >/dev/null || missing+=(binutils)
command -v iconv >/dev/null || missing+=(libc-bin)
[ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -e /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "This needs the Debian packages: ${missing[*]} (run as root to have them installed)." >&2
    exit 1
  fi
fi


# The fuzz targets need clang with libFuzzer. They are optional: without
# them run-tests.sh says so and skips the targets, so a missing package here
# is only installed when we are root, never a reason to stop.
fuzz_ready() {
  command -v clang++ >/dev/null || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
  local ok=1
  if clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then ok=0; fi
  rm -rf "$probe"
  return $ok
}
if ! fuzz_ready && [ "$(id -u)" = 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null 2>&1 || true
fi
