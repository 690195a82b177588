#!/usr/bin/env bash
# MENUGEN.EXE /X under FreeCOM. After the full build MENUGEN starts NAV:
#   BAT    no NAV in the current folder: C:\BIN\NAV.BAT, found along PATH,
#          runs under COMSPEC /c and gets the menu file as its argument
#   COM    C:\NAV.COM in the current folder wins over the NAV.BAT along PATH,
#          and is started by EXEC itself, with the menu file as its tail
#   NONE   no NAV anywhere: the build is done and the exit code is 0
# NAV is MEMTAIL.COM (or calls it), which notes the memory free at its
# start. The same figure from the batch itself (a program started by the
# shell) and from a COMMAND /C the shell starts gives the baselines: the
# difference is what MENUGEN holds while NAV runs, which must be no more
# than its program block (PSP, code, data, stack) and its environment:
# the blocks of the run and the keyword file's records have been given back.
# MENUGEN's standard output is not redirected (see memtail.S).
#
#   launch.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER [NATIVE-MENUGEN, not used]
set -uo pipefail
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$@"
exe=$dos/MENUGEN.EXE
mkdir -p "$c/BIN"
cp "$exe" "$c/TOOLS/MENUGEN.EXE"
cp "$tools/MEMTAIL.COM" "$d/MEMTAIL.COM"
cp "$tools/MEMTAIL.COM" "$d/NAVCOM.BIN"
dos_lines >"$c/BIN/NAV.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM BAT %1
EOF2
dos_lines >"$d/BASE.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM SHELLC
EOF2
dos_lines >"$d/RUN.BAT" <<'EOF2'
@ECHO OFF
D:\MEMTAIL.COM SHELL
A:\COMMAND.COM /C D:\BASE.BAT
SET PATH=A:\;C:\BIN
C:\TOOLS\MENUGEN.EXE /X
CALL D:\RC.BAT D:\RCBAT.TXT
COPY C:\NAV\MENU.CFG D:\MENU1.CFG > NUL
COPY D:\NAVCOM.BIN C:\NAV.COM > NUL
C:\TOOLS\MENUGEN.EXE /X
CALL D:\RC.BAT D:\RCCOM.TXT
DEL C:\NAV.COM
DEL C:\NAV\MENU.CFG
SET PATH=A:\
C:\TOOLS\MENUGEN.EXE -x
CALL D:\RC.BAT D:\RCNONE.TXT
EOF2

dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "freedos.launch: $*" >&2; fail=1; }
free() { sed -n "s/^\([0-9]*\)$1\r\$/\1/p" "$d/MEMTAIL.TXT" 2>/dev/null; }
for s in BAT COM NONE; do
  [ "$(dosbox_rc "$d/RC$s.TXT")" = 0 ] || say "$s: exit code $(dosbox_rc "$d/RC$s.TXT"), expected 0"
done
[ -s "$d/MENU1.CFG" ] || say "no menu file before NAV started"
[ -s "$c/NAV/MENU.CFG" ] || say "NONE: no menu file from the run without NAV"
shell=$(free ' SHELL') shellc=$(free ' SHELLC') bat=$(free ' BAT C:\\NAV\\MENU.CFG') com=$(free ' C:\\NAV\\MENU.CFG')
[ -n "$bat" ] || say "BAT: NAV.BAT did not get the menu file as its argument: $(cat -A "$d/MEMTAIL.TXT" 2>&1)"
[ -n "$com" ] || say "COM: NAV.COM in the current folder did not get the menu file: $(cat -A "$d/MEMTAIL.TXT" 2>&1)"
[ "$(grep -c . "$d/MEMTAIL.TXT" 2>/dev/null)" = 4 ] || say "NAV ran other than once in each of the two runs: $(cat -A "$d/MEMTAIL.TXT" 2>&1)"

if [ -n "$shell" ] && [ -n "$shellc" ] && [ -n "$bat" ] && [ -n "$com" ]; then
  # The program's block as its header asks for it, and its control block;
  # its environment, a copy of the shell's strings (some 40 bytes here) and
  # the program's path, is allowed a paragraph for its control block and 10
  # more.
  program=$(( ($(dos_program_bytes "$exe") + 15) / 16 + 1 ))
  allowed=$(( program + 11 ))
  held_com=$(( shell - com )) held_bat=$(( shellc - bat ))
  echo "freedos.launch: MENUGEN holds $held_com paragraphs ($(( held_com * 16 )) bytes) while NAV.COM runs," \
    "$held_bat ($(( held_bat * 16 )) bytes) while NAV.BAT runs; its block without heap is $program paragraphs"
  (( held_com <= allowed )) || say "COM: MENUGEN holds $held_com paragraphs while NAV runs, more than $allowed"
  (( held_bat <= allowed )) || say "BAT: MENUGEN holds $held_bat paragraphs while NAV runs, more than $allowed"
fi

[ $fail = 0 ] && echo "freedos.launch: ok"
exit $fail
