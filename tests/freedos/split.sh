#!/usr/bin/env bash
# Split mode's three picks on FreeDOS, where 5701h stamps the directory
# entry. NAV's picks "/Fforum /GC:\SPLIT\ /LC:\LOG" on the example drive set
# to split mode, with every message log dated 2003-04-05 06:07:08 (time word
# 30E4h, date word 2E85h) and the DOS clock at 2024-06-01 (date word 58C1h):
#   FIRST  FABC, no per-forum file yet: the test is undecided; the file is
#          written with the native build's bytes and keeps the time of its
#          writing (today's date word).
#   STALE  FABC again: the file's stamp is not the log's, so it is written
#          again, the same bytes, and stamped with the log's two words.
#   FRESH  FABC a third time, with the measuring build: up to date; three
#          opens and no read, nothing printed, the file unchanged in bytes
#          and words.
#   NOLIB  FXYZ, which has no library log, with an old per-forum file that
#          already carries the message log's stamp: the test is undecided,
#          so the file is written anew (native bytes) and not stamped.
# The words are read from the FAT directory entries of the disk images;
# each pick's file is copied to D: (COPY keeps the words) before the next.
#
#   split.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$@"
mkdir -p "$c/SPLIT"
printf '@CFGSTYL = SPLIT\r\n@SPLITCFG = C:\\SPLIT\r\n' >>"$c/TOOLS/MENUGEN.DAT"
touch -d '2003-04-05 06:07:08 UTC' "$c"/LOG/*_
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/probe/MENUGEN.EXE" "$c/TOOLS/PROBE.EXE"
log_words='30E4 2E85' today=58C1

# The native build's per-forum files, each from a first pick.
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
for f in FABC FXYZ; do
  (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "/F$f" '/GC:\SPLIT\' '/LC:\LOG' >/dev/null 2>&1)
done
printf 'OLD\r\n' >"$c/SPLIT/FXYZ.CFG"
touch -r "$c/LOG/FXYZ_" "$c/SPLIT/FXYZ.CFG"

pick() { dos_step "$1" "C:\\TOOLS\\$2 /F$3 /GC:\\SPLIT\\ /LC:\\LOG"; echo "COPY C:\\SPLIT\\$3.CFG D:\\$1.CFG > NUL"; }
{
  echo '@ECHO OFF'
  pick FIRST MENUGEN.EXE FABC
  pick STALE MENUGEN.EXE FABC
  pick FRESH PROBE.EXE FABC
  pick NOLIB MENUGEN.EXE FXYZ
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "freedos.split: $*" >&2; fail=1; }
words() { fd_words "$d.img" "/$1.CFG" || echo "no file"; }
for s in FIRST STALE FRESH NOLIB; do
  [ "$(dosbox_rc "$d/$s.RC")" = 0 ] || say "$s: exit code $(dosbox_rc "$d/$s.RC"), expected 0"
done
[ "$(fd_words "$c.img" /LOG/FABC_)" = "$log_words" ] || say "the message log's words are $(fd_words "$c.img" /LOG/FABC_), not $log_words"
for s in FIRST STALE; do
  cmp -s "$n/SPLIT/FABC.CFG" "$d/$s.CFG" || say "$s: C:\\SPLIT\\FABC.CFG differs from the native build's"
done
first=$(words FIRST)
[ "${first#* }" = $today ] || say "FIRST: the new file's words are $first, not of the day of its writing"
[ "$(words STALE)" = "$log_words" ] || say "STALE: the rebuilt file's words are $(words STALE), not the log's $log_words"
cmp -s "$d/STALE.CFG" "$c/SPLIT/FABC.CFG" || say "FRESH: the up-to-date file was written"
[ "$(fd_words "$c.img" /SPLIT/FABC.CFG)" = "$log_words" ] || say "FRESH: the up-to-date file's words changed"
[ -s "$d/FRESH.OUT" ] && say "FRESH: the up-to-date pick printed on standard output"
[ -s "$d/FRESH.ERR" ] && say "FRESH: the up-to-date pick printed on standard error"
read -r _ _ _ _ _ _ _ _ _ opens _ reads _ <"$c/MEMUSE.TXT" 2>/dev/null || say "no MEMUSE.TXT from the measuring build"
[ "${opens:-}" = 3 ] && [ "${reads:-}" = 0 ] || say "FRESH: the up-to-date pick made ${opens:-?} opens and ${reads:-?} reads, expected 3 and 0"
cmp -s "$n/SPLIT/FXYZ.CFG" "$d/NOLIB.CFG" || say "NOLIB: C:\\SPLIT\\FXYZ.CFG differs from the native build's"
nolib=$(words NOLIB)
[ "${nolib#* }" = $today ] || say "NOLIB: the file's words are $nolib: it was stamped, or not written"

[ $fail = 0 ] && echo "freedos.split: ok (stamped $log_words; up to date with $opens opens and $reads reads)"
exit $fail
