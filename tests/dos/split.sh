#!/usr/bin/env bash
# Split mode with MENUGEN.EXE inside DOSBox, the picks NAV makes with
# "/Fforum /GC:\SPLIT\ /LC:\LOG", on the example drive set to split mode:
#   FABC:  no per-forum menu file yet; the test is undecided, the file is
#          written, and holds the bytes the native build writes.
#   FPCUG: a per-forum menu file that carries the message log's date and
#          time; the pick ends at once: the file is untouched, nothing is
#          printed, and the measuring build shows three opens and no read.
#   FXYZ:  a per-forum menu file with another time; it is stale and
#          written again, with the native build's bytes.
# DOSBox ignores function 5701h, so the stamping of a stale file with the
# log's date and time (the second pick of the story) cannot be seen here:
# it is tested on the host only (tests/builder/split_mode_test.cpp). The
# up-to-date case is set up on the host instead, with touch -r.
#
#   split.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
mkdir -p "$c/SPLIT"
printf '@CFGSTYL = SPLIT\r\n@SPLITCFG = C:\\SPLIT\r\n' >>"$c/TOOLS/MENUGEN.DAT"
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/probe/MENUGEN.EXE" "$c/TOOLS/PROBE.EXE"

# The native build's per-forum files, each from a first pick.
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
for f in FABC FXYZ; do
  (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "/F$f" '/GC:\SPLIT\' '/LC:\LOG' >/dev/null 2>&1)
done

printf 'OLD\r\n' >"$c/SPLIT/FPCUG.CFG"
touch -r "$c/LOG/FPCUG_" "$c/SPLIT/FPCUG.CFG"
printf 'OLD\r\n' >"$c/SPLIT/FXYZ.CFG"
touch -d '2001-02-03 04:05:06' "$c/SPLIT/FXYZ.CFG"

pick() { dos_step "$2" "C:\\TOOLS\\$1 /F$2 /GC:\\SPLIT\\ /LC:\\LOG"; }
{
  echo '@ECHO OFF'
  pick MENUGEN.EXE FABC
  pick MENUGEN.EXE FPCUG
  pick PROBE.EXE FPCUG
  pick MENUGEN.EXE FXYZ
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "dos.split: $*" >&2; fail=1; }
for f in FABC FPCUG FXYZ; do
  [ "$(dosbox_rc "$d/$f.RC")" = 0 ] || say "$f: exit code $(dosbox_rc "$d/$f.RC"), expected 0"
done
for f in FABC FXYZ; do
  if [ ! -f "$n/SPLIT/$f.CFG" ]; then say "$f: the native build wrote no per-forum file"
  elif ! cmp -s "$n/SPLIT/$f.CFG" "$c/SPLIT/$f.CFG"; then say "$f: C:\\SPLIT\\$f.CFG differs from the native build's"
  fi
done
[ "$(cat "$c/SPLIT/FPCUG.CFG")" = $'OLD\r' ] || say "FPCUG: the up-to-date per-forum file was written"
[ "$(stat -c %Y "$c/SPLIT/FPCUG.CFG")" = "$(stat -c %Y "$c/LOG/FPCUG_")" ] || say "FPCUG: the up-to-date file's time changed"
[ -s "$d/FPCUG.OUT" ] && say "FPCUG: the up-to-date pick printed on standard output"
[ -s "$d/FPCUG.ERR" ] && say "FPCUG: the up-to-date pick printed on standard error"
read -r _ _ _ _ _ _ _ _ _ opens _ reads _ <"$c/MEMUSE.TXT" 2>/dev/null || say "no MEMUSE.TXT from the measuring build"
[ "${opens:-}" = 3 ] && [ "${reads:-}" = 0 ] || say "FPCUG: the up-to-date pick made ${opens:-?} opens and ${reads:-?} reads, expected 3 and 0"

[ $fail = 0 ] && echo "dos.split: ok"
exit $fail
