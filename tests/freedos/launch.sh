#!/usr/bin/env bash
# MENUGEN.EXE /X under FreeCOM, and TSRGATE.EXE running its command. After
# the full build MENUGEN starts NAV:
#   BAT    no NAV in the current folder: C:\BIN\NAV.BAT, found along PATH,
#          runs under COMSPEC /c and gets the menu file as its argument
#   COM    C:\NAV.COM in the current folder wins over the NAV.BAT along PATH,
#          and is started by EXEC itself, with the menu file as its tail
#   BAD    C:\NAV.EXE in the current folder, whose header gives a load
#          image of 1 MB: EXEC refuses it (not enough memory), and the build
#          still ends with 0 and says nothing more than the build itself
#   NONE   no NAV anywhere: the build is done and the exit code is 0
#   TSR    TSRGATE.EXE finds nothing and runs D:\TSRMEM.BAT through COMSPEC
# NAV and TSRGATE's command are MEMTAIL.COM (or call it), which notes the
# memory free at its start, its environment block, the interrupt vectors
# that point into free memory or into its own, and whether DOS returns into
# its parent's block when it ends. The same from the batch itself (a program
# started by the shell) and from a COMMAND /C the shell starts give the
# baselines: the difference is what MENUGEN or TSRGATE holds while its
# program runs. That may be one copy of its environment (DOS made it before
# the program started) and at most 1 KB more: the stub that makes the EXEC,
# to which DOS returns. No vector may point into the memory given back.
# The case of NAV.COM, started by EXEC itself, runs before any COMMAND /C:
# FreeCOM's COMMAND /C leaves the divide error vector pointing into its own
# memory when it ends.
# MENUGEN's standard output is not redirected in the runs that start NAV
# through COMSPEC (see memtail.S).
#
#   launch.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER [NATIVE-MENUGEN, not used]
set -uo pipefail
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
source "$(dirname "$0")/../dos/held.sh"
dos_example_test "$@"
exe=$dos/MENUGEN.EXE
mkdir -p "$c/BIN"
cp "$exe" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/TSRGATE.EXE" "$c/TOOLS/TSRGATE.EXE"
cp "$tools/MEMTAIL.COM" "$d/MEMTAIL.COM"
cp "$tools/MEMTAIL.COM" "$d/NAVCOM.BIN"
# An MZ header alone, 32 bytes, that gives the file 2047 pages of 512 bytes.
printf 'MZ\x00\x00\xff\x07\x00\x00\x02\x00\x00\x00\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x00' \
  >"$d/NAVBAD.BIN"
dos_lines >"$c/BIN/NAV.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM BAT %1
EOF2
dos_lines >"$d/BASE.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM SHELLC
EOF2
dos_lines >"$d/TSRMEM.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM TSR
EOF2
dos_lines >"$d/RUN.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM SHELL
SET PATH=A:\;C:\BIN
COPY D:\NAVCOM.BIN C:\NAV.COM > NUL
C:\TOOLS\MENUGEN.EXE /X
CALL D:\RC.BAT D:\RCCOM.TXT
COPY C:\NAV\MENU.CFG D:\MENU1.CFG > NUL
DEL C:\NAV.COM
A:\COMMAND.COM /C D:\BASE.BAT
C:\TOOLS\MENUGEN.EXE /X
CALL D:\RC.BAT D:\RCBAT.TXT
COPY D:\NAVBAD.BIN C:\NAV.EXE > NUL
D:\ERRTO.COM D:\BAD.ERR C:\TOOLS\MENUGEN.EXE /X > D:\BAD.OUT
CALL D:\RC.BAT D:\RCBAD.TXT
DEL C:\NAV.EXE
D:\ERRTO.COM D:\PLAIN.ERR C:\TOOLS\MENUGEN.EXE > D:\PLAIN.OUT
DEL C:\NAV\MENU.CFG
SET PATH=A:\
C:\TOOLS\MENUGEN.EXE -x
CALL D:\RC.BAT D:\RCNONE.TXT
C:\TOOLS\TSRGATE.EXE NOSUCH.OVL D:\TSRMEM.BAT
CALL D:\RC.BAT D:\RCTSR.TXT
EOF2

dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "freedos.launch: $*" >&2; fail=1; }
for s in BAT COM BAD NONE TSR; do
  [ "$(dosbox_rc "$d/RC$s.TXT")" = 0 ] || say "$s: exit code $(dosbox_rc "$d/RC$s.TXT"), expected 0"
done
[ -s "$d/MENU1.CFG" ] || say "no menu file before NAV started"
[ -s "$c/NAV/MENU.CFG" ] || say "NONE: no menu file from the run without NAV"
cmp -s "$d/BAD.ERR" "$d/PLAIN.ERR" ||
  say "BAD: a NAV that cannot be loaded changed what the build says: $(cat -A "$d/BAD.ERR" 2>&1)"
[ "$(grep -c . "$d/MEMTAIL.TXT" 2>/dev/null)" = 5 ] ||
  say "NAV or the command ran other than once in each run: $(cat -A "$d/MEMTAIL.TXT" 2>&1)"
# NAV.COM gets the menu file as its tail, NAV.BAT as its argument, or
# MEMTAIL wrote no line with it.
held_test=freedos.launch
held_allowance ' SHELL'
held_check COM ' SHELL' ' C:\NAV\MENU.CFG' MENUGEN 'while NAV.COM runs'
held_check BAT ' SHELLC' ' BAT C:\NAV\MENU.CFG' MENUGEN 'while NAV.BAT runs'
held_check TSR ' SHELLC' ' TSR' TSRGATE 'while its command runs'
for k in "COM  C:\NAV\MENU.CFG" "BAT  BAT C:\NAV\MENU.CFG" "TSR  TSR"; do
  read -r _ _ _ returns <<<"$(memtail "${k#* }")"
  [ "${returns:-0}" = 1 ] || say "${k%% *}: DOS would not return into the block of the program's parent"
done

[ $fail = 0 ] && echo "freedos.launch: ok"
exit $fail
