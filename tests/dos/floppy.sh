#!/usr/bin/env bash
# The floppy image of the faults table's full-disk case.
#   floppy.sh make   D:\FLOPPY.IMG, a 160 KB floppy holding the menu file of
#                    an earlier run (MENU.CFG, "the last good menu") and a
#                    file that leaves 5 KB free; W:\fill.bin keeps that file
#   floppy.sh read   the floppy's files in W:\floppy; a line on standard
#                    output when its FAT no longer reads
set -uo pipefail
img=$D/FLOPPY.IMG
case $1 in
  make)
    mformat -C -f 160 -i "$img" :: >/dev/null || exit 1
    head -c 150000 /dev/zero | tr '\0' 'F' >"$W/fill.bin"
    printf 'the last good menu\r\n' >"$W/main.cfg"
    mcopy -i "$img" "$W/fill.bin" ::FILL.BIN && mcopy -i "$img" "$W/main.cfg" ::MENU.CFG ;;
  read)
    rm -rf "$W/floppy"
    mkdir -p "$W/floppy"
    mdir -i "$img" :: >/dev/null 2>&1 || echo "the floppy no longer reads as a FAT disk"
    mcopy -n -i "$img" '::*' "$W/floppy/" 2>/dev/null
    exit 0 ;;
esac
