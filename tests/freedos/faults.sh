#!/usr/bin/env bash
# Faults with MENUGEN.EXE on FreeDOS where the kernel itself answers:
#   QOUT   @OUTFILE on a drive that does not exist: the menu on standard
#          output
#   QLOG   @LOGDIR on a drive that does not exist: the missing-log lines
#          (its menu file goes to D:, since C: is kept full for FULL)
#   QDAT   a keyword file on a drive that does not exist: "can't open", 1
#          (these three against the native build's bytes and exit codes)
#   FULL   the menu file on a C: of about 2 MB that a fill file leaves 5 KB
#          free beside the menu file of an earlier run: the FAT driver's
#          writes of the new file come back short; the run says "can't
#          write C:\NAV\MENU.CFG!!", prints no end line and ends with 2, the
#          earlier menu file is whole, no new file is left beside it, and
#          the fill file is intact
#   SCARCE LEAVE.COM leaves 65 KB of conventional memory: the program loads
#          (some 59 KB) but its heap cannot grow for the run's blocks:
#          "Fail malloc!!" and 255, no menu file written
# Every case must end: a hang fails the test through the boot's time limit.
#
#   faults.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$@"
mkdir -p "$work/out"
dos_keyword_file QOUT '@OUTFILE = Q:\MENU.CFG'
dos_keyword_file QLOG '@LOGDIR = Q:\LOG' '@OUTFILE = D:\QLOG.CFG'
printf 'the last good menu\r\n' >"$c/NAV/MENU.CFG"
cp "$c/NAV/MENU.CFG" "$work/main.cfg"
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
cp "$tools/LEAVE.COM" "$d/LEAVE.COM"
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"

# The small C: made once without the fill file tells how much room there is.
fd_c_size=2200
fd_make_disk "$c" "$work/probe.img" $fd_c_size || exit 1
room=$(mdir -i "$work/probe.img@@$fd_part" :: | sed -n 's/^ *\([0-9 ]*\) bytes free.*/\1/p' | tr -d ' ')
head -c $(( room - 5120 )) /dev/zero | tr '\0' 'F' >"$c/FILL.BIN"
cp "$c/FILL.BIN" "$work/fill.bin"

cases=(QOUT QLOG QDAT)
{
  echo '@ECHO OFF'
  for k in "${cases[@]}"; do
    dat="C:\\TOOLS\\$k.DAT"
    [ "$k" = QDAT ] && dat='Q:\NONE.DAT'
    dos_step "$k" "C:\\TOOLS\\MENUGEN.EXE /D$dat"
  done
  dos_step FULL 'C:\TOOLS\MENUGEN.EXE'
  echo 'COPY C:\NAV\MENU.CFG D:\FULL.CFG > NUL'
  echo 'IF EXIST C:\NAV\MENU.CFG DEL C:\NAV\MENU.CFG'
  echo 'D:\LEAVE.COM 65'
  dos_step SCARCE 'C:\TOOLS\MENUGEN.EXE'
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "freedos.faults: $*" >&2; fail=1; }
for k in "${cases[@]}"; do
  dat="C:\\TOOLS\\$k.DAT"
  [ "$k" = QDAT ] && dat='Q:\NONE.DAT'
  (cd "$n" && DOSDRIVE_C="$n" DOSDRIVE_D="$work/out" ./TOOLS/MENUGEN.EXE "/D$dat" >"$work/out/$k.out" 2>"$work/out/$k.err" </dev/null
   echo $? >"$work/out/$k.rc")
  [ "$(dosbox_rc "$d/$k.RC")" = "$(cat "$work/out/$k.rc")" ] ||
    say "$k: exit code $(dosbox_rc "$d/$k.RC"), the native build's $(cat "$work/out/$k.rc")"
  cmp -s "$d/$k.OUT" "$work/out/$k.out" || say "$k: standard output differs from the native build's"
  cmp -s "$d/$k.ERR" "$work/out/$k.err" || say "$k: standard error differs from the native build's"
done
[ -s "$work/out/QLOG.CFG" ] || say "QLOG: the native build wrote no D:\\QLOG.CFG"
cmp -s "$d/QLOG.CFG" "$work/out/QLOG.CFG" || say "QLOG: the menu file differs from the native build's"
[ -s "$work/out/QOUT.out" ] || say "QOUT: the native build put no menu on standard output"
[ "$(cat "$work/out/QDAT.rc")" = 1 ] || say "QDAT: the native build ended with $(cat "$work/out/QDAT.rc"), expected 1"

[ "$(dosbox_rc "$d/FULL.RC")" = 2 ] || say "FULL: exit code $(dosbox_rc "$d/FULL.RC"), expected 2"
printf "can't write C:\\NAV\\MENU.CFG!!\r\n" >"$work/cantwrite"
tail -c "$(wc -c <"$work/cantwrite")" "$d/FULL.ERR" | cmp -s - "$work/cantwrite" ||
  say "FULL: standard error does not end with \"can't write C:\\NAV\\MENU.CFG!!\": $(cat -A "$d/FULL.ERR" 2>&1)"
grep -q 'End!!' "$d/FULL.ERR" && say "FULL: the end line was printed for a menu file that was cut"
cmp -s "$c/FILL.BIN" "$work/fill.bin" || say "FULL: the disk's other file was damaged"
cmp -s "$d/FULL.CFG" "$work/main.cfg" || say "FULL: C:\\NAV\\MENU.CFG is not the earlier run's menu file, whole"
[ -z "$(ls -A "$c/NAV")" ] || say "FULL: a file was left beside the menu file: $(ls "$c/NAV")"
mtools_ok=$(mdir -i "$c.img@@$fd_part" :: >/dev/null 2>&1 && echo yes)
[ -n "$mtools_ok" ] || say "FULL: the C: image no longer reads as a FAT disk"

printf 'Fail malloc!!\r\n' >"$work/malloc"
[ "$(dosbox_rc "$d/SCARCE.RC")" = 255 ] || say "SCARCE: exit code $(dosbox_rc "$d/SCARCE.RC"), expected 255"
cmp -s "$d/SCARCE.OUT" "$work/malloc" || say "SCARCE: standard output is not \"Fail malloc!!\": $(cat -A "$d/SCARCE.OUT" 2>&1)"
[ -s "$c/NAV/MENU.CFG" ] && say "SCARCE: the menu file was written"

[ $fail = 0 ] && echo "freedos.faults: ok"
exit $fail
