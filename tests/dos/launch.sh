#!/usr/bin/env bash
# MENUGEN.EXE /X inside DOSBox: after the full build it starts NAV, and
# TSRGATE.EXE runs its command; what each holds while its program runs is
# measured twice, by DOSBox's MEM (whole KB) and by MEMTAIL.COM (paragraphs,
# tests/freedos/memtail.S), against the same figures from a program the
# shell starts and from a COMMAND /C the shell starts. Each may hold one copy
# of its environment and at most 1 KB more (the stub that makes the EXEC),
# and leave no interrupt vector pointing into the memory it gave back; DOS
# returns into the stub when NAV.COM ends.
#   COM    C:\NAV.COM (MEMTAIL) in the current folder, started by EXEC
#   BAT    C:\BIN\NAV.BAT found along PATH, run under COMSPEC /c: it
#          records its argument, MEM's figure and MEMTAIL's
#   BAD    C:\NAV.EXE, whose header gives a load image of 1 MB: EXEC
#          refuses it, and the build still ends with 0 and says nothing
#          more than the build itself
#   NONE   no NAV: the build is done and the exit code is 0
#   TSR    TSRGATE.EXE finds nothing and runs D:\TSRMEM.BAT, which records
#          MEM's and MEMTAIL's figures
# Last, PATH longer than the 127 bytes the search holds: an entry that fits
# is used (C:\LONG, first), and the entry the cut runs into (C:\LONGER, cut
# to C:\LONG) is not tried, so no NAV of the shorter name is started.
#
#   launch.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER [NATIVE-MENUGEN, not used]
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
source "$(dirname "$0")/held.sh"
dos_example_test "$@"
exe=$dos/MENUGEN.EXE
mkdir -p "$c/BIN"
cp "$exe" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/TSRGATE.EXE" "$c/TOOLS/TSRGATE.EXE"
cp "$tools/MEMTAIL.COM" "$d/MEMTAIL.COM"
cp "$tools/MEMTAIL.COM" "$c/NAV.COM"
# An MZ header alone, 32 bytes, that gives the file 2047 pages of 512 bytes.
printf 'MZ\x00\x00\xff\x07\x00\x00\x02\x00\x00\x00\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x00' \
  >"$d/NAVBAD.BIN"
dos_lines >"$c/BIN/NAV.BAT" <<'EOF'
@ECHO OFF
ECHO %1> D:\NAVARG.TXT
MEM > D:\NAVMEM.TXT
D:\MEMTAIL.COM BAT %1
EOF
dos_lines >"$d/BASE.BAT" <<'EOF'
@ECHO OFF
MEM > D:\BASEMEM.TXT
D:\MEMTAIL.COM SHELLC
EOF
dos_lines >"$d/TSRMEM.BAT" <<'EOF'
@ECHO OFF
MEM > D:\TSRMEM.TXT
D:\MEMTAIL.COM TSR
EOF
mkdir -p "$c/LONG"
dos_lines >"$c/LONG/NAV.BAT" <<'EOF'
@ECHO OFF
ECHO %1> D:\NAVLONG.TXT
EOF
# 119 bytes of entries that name no folder, so that C:\LONGER begins at
# byte 120 and the first 127 bytes end in C:\LONG.
filler='Z:\'
while (( ${#filler} < 104 )); do filler="$filler;C:\NONE"; done
while (( ${#filler} < 119 )); do filler="$filler;C:\NN"; done
cut_path="$filler;C:\LONGER;C:\MORE"
fit_path="Z:\;C:\LONG;$filler"
(( ${#filler} == 119 )) || { echo "dos.launch: filler of ${#filler} bytes" >&2; exit 1; }
dos_lines >"$d/RUN.BAT" <<'EOF'
@ECHO OFF
D:\MEMTAIL.COM SHELL
SET PATH=Z:\;C:\BIN
C:\TOOLS\MENUGEN.EXE /X > D:\OUTCOM.TXT
CALL D:\RC.BAT D:\RCCOM.TXT
DEL C:\NAV.COM
Z:\COMMAND.COM /C D:\BASE.BAT
C:\TOOLS\MENUGEN.EXE /X > D:\OUT1.TXT
CALL D:\RC.BAT D:\RC1.TXT
COPY C:\NAV\MENU.CFG D:\MENU1.CFG > NUL
COPY D:\NAVBAD.BIN C:\NAV.EXE > NUL
D:\ERRTO.COM D:\BAD.ERR C:\TOOLS\MENUGEN.EXE /X > D:\OUTBAD.TXT
CALL D:\RC.BAT D:\RCBAD.TXT
DEL C:\NAV.EXE
D:\ERRTO.COM D:\PLAIN.ERR C:\TOOLS\MENUGEN.EXE > D:\OUTPLAIN.TXT
DEL C:\NAV\MENU.CFG
SET PATH=Z:\
C:\TOOLS\MENUGEN.EXE -x > D:\OUT2.TXT
CALL D:\RC.BAT D:\RC2.TXT
C:\TOOLS\TSRGATE.EXE NOSUCH.OVL D:\TSRMEM.BAT > D:\OUTTSR.TXT
CALL D:\RC.BAT D:\RCTSR.TXT
EOF
dos_lines >>"$d/RUN.BAT" <<EOF
SET PATH=$cut_path
C:\TOOLS\MENUGEN.EXE /X > D:\OUT3.TXT
CALL D:\RC.BAT D:\RC3.TXT
IF EXIST D:\NAVLONG.TXT COPY D:\NAVLONG.TXT D:\NAVCUT.TXT > NUL
IF EXIST D:\NAVLONG.TXT DEL D:\NAVLONG.TXT
SET PATH=$fit_path
C:\TOOLS\MENUGEN.EXE /X > D:\OUT4.TXT
CALL D:\RC.BAT D:\RC4.TXT
EOF

dosbox_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "dos.launch: $*" >&2; fail=1; }
kb() { sed -n 's/^ *\([0-9]*\) Kb free conventional memory.*/\1/p' "$1" 2>/dev/null; }

[ "$(tr -d '\r\n' <"$d/NAVARG.TXT" 2>/dev/null)" = 'C:\NAV\MENU.CFG' ] ||
  say "NAV did not get the menu file as its argument: $(cat -A "$d/NAVARG.TXT" 2>&1)"
[ "$(dosbox_rc "$d/RC1.TXT")" = 0 ] || say "exit code $(dosbox_rc "$d/RC1.TXT") after NAV, expected 0"
[ "$(dosbox_rc "$d/RC2.TXT")" = 0 ] || say "exit code $(dosbox_rc "$d/RC2.TXT") without NAV, expected 0"
[ -s "$d/MENU1.CFG" ] || say "no menu file before NAV started"
[ -s "$c/NAV/MENU.CFG" ] || say "no menu file from the run without NAV"
[ "$(dosbox_rc "$d/RC3.TXT")" = 0 ] || say "exit code $(dosbox_rc "$d/RC3.TXT") with PATH cut in an entry, expected 0"
[ -e "$d/NAVCUT.TXT" ] && say "PATH cut in C:\LONGER started C:\LONG\NAV.BAT"
[ "$(tr -d '\r\n' <"$d/NAVLONG.TXT" 2>/dev/null)" = 'C:\NAV\MENU.CFG' ] ||
  say "C:\LONG, first in a PATH of more than 127 bytes, did not start NAV: $(cat -A "$d/NAVLONG.TXT" 2>&1)"

for k in COM BAD TSR; do
  [ "$(dosbox_rc "$d/RC$k.TXT")" = 0 ] || say "$k: exit code $(dosbox_rc "$d/RC$k.TXT"), expected 0"
done
cmp -s "$d/BAD.ERR" "$d/PLAIN.ERR" ||
  say "BAD: a NAV that cannot be loaded changed what the build says: $(cat -A "$d/BAD.ERR" 2>&1)"

held_test=dos.launch
held_allowance ' SHELL'
held_check COM ' SHELL' ' C:\NAV\MENU.CFG' MENUGEN 'while NAV.COM runs'
held_check BAT ' SHELLC' ' BAT C:\NAV\MENU.CFG' MENUGEN 'while NAV.BAT runs'
held_check TSR ' SHELLC' ' TSR' TSRGATE 'while its command runs'
# A program the stub starts returns into it; DOSBox's own COMMAND /C
# (BAT, TSR) returns to DOSBox's code.
read -r _ _ _ returns <<<"$(memtail ' C:\NAV\MENU.CFG')"
[ "${returns:-0}" = 1 ] || say "COM: DOS would not return into MENUGEN's stub when NAV ends"

# MEM's whole KB: the same bound, rounded up, and one more for where the
# figures fall between two KB.
base=$(kb "$d/BASEMEM.TXT") nav=$(kb "$d/NAVMEM.TXT") tsr=$(kb "$d/TSRMEM.TXT")
if [ -z "$base" ] || [ -z "$nav" ] || [ -z "$tsr" ]; then
  say "MEM gave no figure: $(cat "$d/BASEMEM.TXT" "$d/NAVMEM.TXT" "$d/TSRMEM.TXT" 2>&1)"
else
  allowed_kb=$(( (held_allowed * 16 + 1023) / 1024 + 1 ))
  echo "dos.launch: MEM: ${base} KB free under COMMAND /C, ${nav} KB inside NAV.BAT, ${tsr} KB inside TSRGATE's command"
  (( base - nav <= allowed_kb )) || say "MEM: MENUGEN holds $(( base - nav )) KB while NAV runs, more than $allowed_kb"
  (( base - tsr <= allowed_kb )) || say "MEM: TSRGATE holds $(( base - tsr )) KB while its command runs, more than $allowed_kb"
fi

[ $fail = 0 ] && echo "dos.launch: ok"
exit $fail
