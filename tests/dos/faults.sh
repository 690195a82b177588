#!/usr/bin/env bash
# Bad input and faults with MENUGEN.EXE inside DOSBox, on the example drive
# with keyword files of their own (/D). Where the native build defines the
# outcome, the DOS build must give the same standard output, standard error,
# exit code and menu file bytes:
#   GLOG  a global log menu of C:\GLOG (not a fault: the directory search
#         with sizes and date words, newest first, on real DOS services)
#   QOUT  @OUTFILE on a drive that does not exist: the menu on standard output
#   QLOG  @LOGDIR on a drive that does not exist: the missing-log lines
#   QDAT  a keyword file on a drive that does not exist: "can't open", 1
#   LONG  values far over their rooms, and a line over the reader's buffer
#   NULOUT @OUTFILE = C:\NAV\NUL.CFG: the menu goes to the NUL device, and
#         no file of that name is made
#   CLIMB, MAIN  forum switches whose names climb out of the per-forum
#         folder C:\TMP\: "/F" with 36 ".\" and "..\TOOLS\MENUGEN.DAT" (cut
#         at the 99 bytes of the path, it would be the keyword file), and
#         "/F..\NAV\MENU"; neither names a per-forum file, so the menu goes
#         to standard output and the keyword file and C:\NAV\MENU.CFG stay
#         as they were
#   BIG   15 groups of 22 members and 49 command entries: the members beyond
#         the 64 entries of the log slot list are left out, and the records
#         of the rest fit the 64 KB data segment beside the static data
# Where DOS itself sets the limit:
#   FULL  @OUTFILE on a floppy image with 5 KB free beside the menu file of
#         an earlier run (IMGMOUNT): the new file's writes come back short;
#         the run says "can't write A:\MENU.CFG!!", prints no end line and
#         ends with 2, the earlier menu file is whole, no new file is left
#         beside it, and the image's other file and its FAT are intact
#   SCARCE conventional memory taken by DOSBox's LOADFIX down to 65 KB: the
#         program loads (57 KB) but its heap cannot grow for the run's blocks
#         (4Ah fails): "Fail malloc!!" and 255, the menu file absent or empty
#   OLDDOS DOSBox's VER SET 2 11: both programs say they need DOS 3.0 and
#         end with 255, having written nothing else
# Every case must end: a hang fails the test through DOSBox's timeout.
#
#   faults.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
mkdir -p "$work/out"
dos_keyword_file QOUT '@OUTFILE = Q:\MENU.CFG'
dos_keyword_file QLOG '@LOGDIR = Q:\LOG'
long=$(printf 'x%.0s' $(seq 1 300))
dos_keyword_file LONG "@MAINFOOT = $long" "@NAVCFG = C:\\$long" "@FORUM = L,FLONG,$long,$long" \
  "@MEXEC = Z,$long,$long" "; $(printf 'y%.0s' $(seq 1 1200))" '@FORUM = M,FMORE'
big=()
for g in $(seq 1 15); do
  big+=("@GROUPE = G,Group $g")
  for m in $(seq 1 22); do big+=("$(printf '@MEMBER = %s,G%02d%02d' "$((m % 10))" "$g" "$m")"); done
done
for k in $(seq 1 22); do big+=("@MEXEC = $((k % 10)),Extra $k,COMMAND $k" "@GEXEC = $((k % 10)),Extra $k,COMMAND $k"); done
for k in $(seq 1 5); do big+=("@FEXEC = $k,Extra $k,COMMAND $k"); done
dos_keyword_file BIG "${big[@]}"
dos_keyword_file FULL '@OUTFILE = A:\MENU.CFG'
dos_keyword_file NULOUT '@OUTFILE = C:\NAV\NUL.CFG'
dos_keyword_file GLOG '@GLOGDIR0 = C:\GLOG' '@GLOGPTN0 = *.LOG' '@GLOGCFG0 = C:\NAV\MENU.CFG' '@GLOGVIEW0 = PEEK'
mkdir -p "$c/GLOG/OLD.LOG"
for k in $(seq 10 34); do
  head -c $((k * 397)) /dev/zero >"$c/GLOG/L$k.LOG"
  touch -d "@$((800000000 + (k * 7919 % 25) * 86400 * 31 + k * 2))" "$c/GLOG/L$k.LOG"
done
: >"$c/GLOG/NOTE.TXT"
# The per-forum folder of the forum switches, and a main menu file of an
# earlier run that they must not reach.
printf '@SPLITCFG = C:\\TMP\\\r\n' >>"$c/TOOLS/MENUGEN.DAT"
mkdir -p "$c/TMP"
printf 'the last good menu\r\n' >"$c/NAV/MENU.CFG"
cp "$c/TOOLS/MENUGEN.DAT" "$work/keywords.dat"
cp "$c/NAV/MENU.CFG" "$work/main.cfg"
climb="/F$(printf '.\\%.0s' $(seq 1 36))..\\TOOLS\\MENUGEN.DAT"
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/TSRGATE.EXE" "$c/TOOLS/TSRGATE.EXE"
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"

# The floppy: the menu file of an earlier run and one file that leave 5 KB
# free.
img=$d/FLOPPY.IMG
mformat -C -f 160 -i "$img" :: >/dev/null
head -c 150000 /dev/zero | tr '\0' 'F' >"$work/fill.bin"
mcopy -i "$img" "$work/fill.bin" ::FILL.BIN
mcopy -i "$img" "$work/main.cfg" ::MENU.CFG

cases=(QOUT QLOG QDAT LONG NULOUT GLOG BIG FULL)
# The arguments after the D switch.
declare -A more=([GLOG]=' /GLOG0')
{
  echo '@ECHO OFF'
  # No room in the command tail for ERRTO: standard error goes unseen.
  echo "C:\\TOOLS\\MENUGEN.EXE $climb > D:\\CLIMB.OUT"
  echo 'CALL D:\RC.BAT D:\CLIMB.RC'
  dos_step MAIN 'C:\TOOLS\MENUGEN.EXE /F..\NAV\MENU'
  echo 'COPY C:\NAV\MENU.CFG D:\MAIN.CFG > NUL'
  echo 'DEL C:\NAV\MENU.CFG'
  echo 'IMGMOUNT A D:\FLOPPY.IMG -t floppy > NUL'
  echo 'LOADFIX -566 > NUL'
  dos_step SCARCE 'C:\TOOLS\MENUGEN.EXE'
  echo 'LOADFIX -f > NUL'
  echo 'IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\SCARCE.CFG > NUL'
  echo 'IF EXIST C:\NAV\MENU.CFG DEL C:\NAV\MENU.CFG'
  echo 'VER SET 2 11'
  for p in MENUGEN TSRGATE; do
    dos_step "OLD${p:0:1}" "C:\\TOOLS\\$p.EXE"
  done
  echo 'VER SET 5 0'
  for k in "${cases[@]}"; do
    dat="C:\\TOOLS\\$k.DAT"
    [ "$k" = QDAT ] && dat='Q:\NONE.DAT'
    dos_step "$k" "C:\\TOOLS\\MENUGEN.EXE /D$dat${more[$k]:-}"
    echo "IF EXIST C:\\NAV\\MENU.CFG COPY C:\\NAV\\MENU.CFG D:\\$k.CFG > NUL"
    echo "IF EXIST C:\\NAV\\MENU.CFG DEL C:\\NAV\\MENU.CFG"
  done
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "dos.faults: $*" >&2; fail=1; }
# The forum switches that climb, natively, before the native full builds
# below write C:\NAV\MENU.CFG: the same menu on standard output as on DOS,
# and no file reached.
(cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "$climb" >"$work/out/CLIMB.out" 2>/dev/null </dev/null
 echo $? >"$work/out/CLIMB.rc")
(cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE '/F..\NAV\MENU' >"$work/out/MAIN.out" 2>"$work/out/MAIN.err" </dev/null
 echo $? >"$work/out/MAIN.rc")
cmp -s "$n/NAV/MENU.CFG" "$work/main.cfg" || say "MAIN: the native build wrote C:\\NAV\\MENU.CFG"
for k in QOUT QLOG QDAT LONG NULOUT GLOG BIG; do
  dat="C:\\TOOLS\\$k.DAT"
  [ "$k" = QDAT ] && dat='Q:\NONE.DAT'
  rm -f "$n/NAV/MENU.CFG"
  (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "/D$dat" ${more[$k]:-} >"$work/out/$k.out" 2>"$work/out/$k.err" </dev/null
   echo $? >"$work/out/$k.rc")
  dos_compare "$k" "$k" "$work/out/$k" "$n/NAV/MENU.CFG"
done
[ -s "$work/out/QOUT.out" ] || say "QOUT: the native build put no menu on standard output"
for where in "$c" "$n"; do
  ls "$where/NAV" | grep -qi '^nul' && say "NULOUT: a file named like the device was made in $where/NAV"
done
grep -q 'End!!' "$d/NULOUT.ERR" || say "NULOUT: no end line for the menu written to NUL"
[ -s "$d/NULOUT.OUT" ] && say "NULOUT: the menu written to NUL reached standard output"

for k in CLIMB MAIN; do
  [ "$(dosbox_rc "$d/$k.RC")" = 0 ] || say "$k: exit code $(dosbox_rc "$d/$k.RC"), expected 0"
  [ "$(cat "$work/out/$k.rc")" = 0 ] || say "$k: the native build ended with $(cat "$work/out/$k.rc"), expected 0"
  grep -q '_M'$'\r''$' "$d/$k.OUT" || say "$k: no menu on standard output"
  cmp -s "$d/$k.OUT" "$work/out/$k.out" || say "$k: standard output differs from the native build's"
done
cmp -s "$d/MAIN.ERR" "$work/out/MAIN.err" || say "MAIN: standard error differs from the native build's"
for where in "$c" "$n"; do
  cmp -s "$where/TOOLS/MENUGEN.DAT" "$work/keywords.dat" || say "CLIMB: the keyword file in $where was written"
  [ -z "$(ls -A "$where/TMP")" ] || say "CLIMB, MAIN: a file was made in $where/TMP: $(ls "$where/TMP")"
done
cmp -s "$d/MAIN.CFG" "$work/main.cfg" || say "MAIN: C:\\NAV\\MENU.CFG was written"

printf 'Fail malloc!!\r\n' >"$work/malloc"
[ -s "$d/BIG.CFG" ] || say "BIG: no menu file"

[ "$(dosbox_rc "$d/SCARCE.RC")" = 255 ] || say "SCARCE: exit code $(dosbox_rc "$d/SCARCE.RC"), expected 255"
cmp -s "$d/SCARCE.OUT" "$work/malloc" || say "SCARCE: standard output is not \"Fail malloc!!\": $(cat -A "$d/SCARCE.OUT" 2>&1)"
[ -s "$d/SCARCE.CFG" ] && say "SCARCE: the menu file was written"
printf 'This program needs DOS 3.0 or later.\r\n' >"$work/olddos"
for p in MENUGEN TSRGATE; do
  o=$d/OLD${p:0:1}
  [ "$(dosbox_rc "$o.RC")" = 255 ] || say "OLDDOS: $p ended with $(dosbox_rc "$o.RC"), expected 255"
  cmp -s "$o.ERR" "$work/olddos" || say "OLDDOS: $p's standard error: $(cat -A "$o.ERR" 2>&1)"
  [ -s "$o.OUT" ] && say "OLDDOS: $p wrote on standard output"
done

mtype -i "$img" ::MENU.CFG 2>/dev/null | cmp -s - "$work/main.cfg" ||
  say "FULL: A:\\MENU.CFG is not the earlier run's menu file, whole"
left=$(mdir -b -i "$img" :: 2>/dev/null | grep -v -e '/FILL.BIN$' -e '/MENU.CFG$')
[ -z "$left" ] && mdir -i "$img" :: >/dev/null 2>&1 || say "FULL: the floppy holds more than it did, or no FAT: $left"
mtype -i "$img" ::FILL.BIN | cmp -s - "$work/fill.bin" || say "FULL: the floppy's other file was damaged"
[ "$(dosbox_rc "$d/FULL.RC")" = 2 ] || say "FULL: exit code $(dosbox_rc "$d/FULL.RC"), expected 2"
printf "can't write A:\\MENU.CFG!!\r\n" >"$work/cantwrite"
tail -c "$(wc -c <"$work/cantwrite")" "$d/FULL.ERR" | cmp -s - "$work/cantwrite" ||
  say "FULL: standard error does not end with \"can't write A:\\MENU.CFG!!\": $(cat -A "$d/FULL.ERR" 2>&1)"
grep -q 'End!!' "$d/FULL.ERR" && say "FULL: the end line was printed for a menu file that was cut"

[ $fail = 0 ] && echo "dos.faults: ok (full disk: the earlier menu file kept; exit code $(dosbox_rc "$d/FULL.RC"))"
exit $fail
