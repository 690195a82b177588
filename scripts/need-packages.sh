#!/usr/bin/env bash
# Sourced by the build scripts. What a fresh Debian machine may lack: install it when we are root, else say so.
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v nm >/dev/null || missing+=(binutils)
command -v iconv >/dev/null || missing+=(libc-bin)
[ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -e /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
# The DOS executables are tested inside DOSBox (tests/dos), a full disk on a
# floppy image that mtools makes.
command -v dosbox >/dev/null || missing+=(dosbox)
command -v mformat >/dev/null || missing+=(mtools)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "This needs the Debian packages: ${missing[*]} (run as root to have them installed)." >&2
    exit 1
  fi
fi

