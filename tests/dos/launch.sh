#!/usr/bin/env bash
# MENUGEN.EXE /X inside DOSBox: after the full build it starts NAV, found
# along PATH as C:\BIN\NAV.BAT and so run under COMSPEC /c. NAV.BAT records
# its argument and the free memory DOSBox's MEM reports while MENUGEN waits
# for it. That is compared with what MEM reports under a COMMAND /C started
# from the shell: the difference is what MENUGEN holds while NAV runs. It
# must be no more than the program's own block (PSP, code, data, stack) and
# its environment: the blocks of the run, some 16 KB, and the keyword file's
# records have been given back.
# Then the same without any NAV: the build is done and the exit code is 0.
# Last, PATH longer than the 127 bytes the search holds: an entry that fits
# is used (C:\LONG, first), and the entry the cut runs into (C:\LONGER, cut
# to C:\LONG) is not tried, so no NAV of the shorter name is started.
#
#   launch.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER [NATIVE-MENUGEN, not used]
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
exe=$dos/MENUGEN.EXE
mkdir -p "$c/BIN"
cp "$exe" "$c/TOOLS/MENUGEN.EXE"
dos_lines >"$c/BIN/NAV.BAT" <<'EOF'
@ECHO OFF
ECHO %1> D:\NAVARG.TXT
MEM > D:\NAVMEM.TXT
EOF
dos_lines >"$d/BASE.BAT" <<'EOF'
@ECHO OFF
MEM > D:\BASEMEM.TXT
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
Z:\COMMAND.COM /C D:\BASE.BAT
SET PATH=Z:\;C:\BIN
C:\TOOLS\MENUGEN.EXE /X > D:\OUT1.TXT
CALL D:\RC.BAT D:\RC1.TXT
COPY C:\NAV\MENU.CFG D:\MENU1.CFG > NUL
DEL C:\NAV\MENU.CFG
SET PATH=Z:\
C:\TOOLS\MENUGEN.EXE -x > D:\OUT2.TXT
CALL D:\RC.BAT D:\RC2.TXT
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

base=$(kb "$d/BASEMEM.TXT") nav=$(kb "$d/NAVMEM.TXT")
if [ -z "$base" ] || [ -z "$nav" ]; then
  say "MEM gave no figure: $(cat "$d/BASEMEM.TXT" "$d/NAVMEM.TXT" 2>&1)"
else
  held=$((base - nav))
  # The program's block as its header asks for it; then 1 KB for the
  # environment and 1 KB for MEM's rounding.
  program=$(dos_program_bytes "$exe")
  allowed=$(( (program + 1023) / 1024 + 2 ))
  echo "dos.launch: free memory ${base} KB under COMMAND /C, ${nav} KB inside NAV: MENUGEN holds ${held} KB" \
    "(its block without heap: $(( (program + 1023) / 1024 )) KB)"
  (( held <= allowed )) || say "MENUGEN holds ${held} KB while NAV runs, more than ${allowed} KB: its blocks were not given back"
  (( held <= 64 )) || say "MENUGEN holds ${held} KB while NAV runs, more than 64 KB"
fi

[ $fail = 0 ] && echo "dos.launch: ok"
exit $fail
