#!/usr/bin/env bash
# The kernel adapter of the case runner (kernel_cases.cpp): one boot of a
# DOS kernel that runs D-FOLDER\RUN.BAT with C-FOLDER as drive C: and
# D-FOLDER as drive D:.
#
#   boot.sh dosbox|freedos C-FOLDER D-FOLDER SECONDS
#   boot.sh dosbox|freedos --check
#       says "... skipped: WHY" and ends with 77 when the kernel cannot be
#       started here
#
# DOSBox starts through tests/dos/dosbox.sh, FreeDOS in QEMU through
# tests/freedos/freedos.sh, which ends with 77 (skipped) when the floppy or
# QEMU is missing. D:\RC.BAT, the kernel's way of writing an exit code, is
# written here. For FreeDOS, FD_C_SIZE sets the size of C: in KB and
# FD_ORDER names the file of paths written to C: first, in that order.
set -uo pipefail
DOS_KERNEL=$1
source "$(dirname "$0")/../dos/dosbox.sh"
[ "$2" = --check ] && exit 0
c=$2 d=$3 seconds=$4
if [ "$DOS_KERNEL" = freedos ]; then
  [ -n "${FD_C_SIZE:-}" ] && fd_c_size=$FD_C_SIZE
  [ -n "${FD_ORDER:-}" ] && fd_order=$FD_ORDER
fi
dosbox_rc_batch "$d"
TZ=UTC dos_run "$c" "$d" "$seconds"
