#!/usr/bin/env bash
# Sourced by the build scripts. What a fresh Debian machine may lack: install it when we are root, else say so.
#   source scripts/need-packages.sh          to build the programs
#   source scripts/need-packages.sh dist     to make the DOS distribution (dist/)
#   source scripts/need-packages.sh tests    to build and run the tests as well
missing=()
optional=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v nm >/dev/null || missing+=(binutils)
command -v iconv >/dev/null || missing+=(libc-bin)
# menugen-view draws with ncurses.
[ -e /usr/include/ncursesw/curses.h ] || missing+=(libncurses-dev)
# The DOS distribution is a .ZIP and a floppy image that mtools makes; the
# DOS tests make floppy images too.
if [ "${1:-}" = dist ] || [ "${1:-}" = tests ]; then
  command -v zip >/dev/null || missing+=(zip)
  command -v mformat >/dev/null || missing+=(mtools)
fi
if [ "${1:-}" = tests ]; then
  [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  [ -e /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
  command -v groff >/dev/null || missing+=(groff-base)
  command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
  # The package test runs lintian when it is there and skips that check when not.
  command -v lintian >/dev/null || optional+=(lintian)
  # The DOS executables are tested inside DOSBox (tests/dos), and the
  # distribution's archive is listed and unpacked with unzip.
  command -v dosbox >/dev/null || missing+=(dosbox)
  # ... and on FreeDOS in QEMU (tests/freedos), on FAT disk images that
  # dosfstools makes and mtools fills and reads.
  command -v qemu-system-i386 >/dev/null || missing+=(qemu-system-x86)
  command -v mkfs.fat >/dev/null || missing+=(dosfstools)
  command -v unzip >/dev/null || missing+=(unzip)
  # menugen-view is tested in a terminal that tmux runs.
  command -v tmux >/dev/null || missing+=(tmux)
  # The kill sweep stops MENUGEN at every system call with strace, and is
  # skipped without it.
  command -v strace >/dev/null || optional+=(strace)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "This needs the Debian packages: ${missing[*]} (run as root to have them installed)." >&2
    exit 1
  fi
fi
if [ ${#optional[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${optional[@]}"; } ||
      echo "Could not install ${optional[*]}; the checks that need it are skipped." >&2
  else
    echo "Not installed: ${optional[*]}; the checks that need it are skipped (run as root to have it installed)." >&2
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
if [ "${1:-}" = tests ] && ! fuzz_ready && [ "$(id -u)" = 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null 2>&1 || true
fi
