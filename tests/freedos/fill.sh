#!/usr/bin/env bash
# C:\FILL.BIN for the faults table: as large as leaves 5 KB free on the C:
# of FD_C_SIZE KB that the drive's files make; W:\fill.bin keeps a copy.
set -uo pipefail
DOS_KERNEL=freedos
source "$ROOT/tests/dos/dosbox.sh"
fd_make_disk "$C" "$W/probe.img" "$FD_C_SIZE" || exit 1
room=$(mdir -i "$W/probe.img@@$fd_part" :: | sed -n 's/^ *\([0-9 ]*\) bytes free.*/\1/p' | tr -d ' ')
rm -f "$W/probe.img"
head -c $((room - 5120)) /dev/zero | tr '\0' 'F' >"$C/FILL.BIN"
cp "$C/FILL.BIN" "$W/fill.bin"
