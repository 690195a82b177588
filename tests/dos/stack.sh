#!/usr/bin/env bash
# The stack guard inside DOSBox: STACKCHK.EXE (deep_stack.cpp, 512-byte
# stack) ends normally when it stays within its stack, and says
# "Stack overflow: ..." on standard error with exit code 255 when it ran
# over it.
#
#   stack.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
cp "$tools/STACKCHK.EXE" "$c/STACKCHK.EXE"
{
  echo '@ECHO OFF'
  for frames in 1 20; do
    dos_step "F$frames" "C:\\STACKCHK.EXE $frames"
  done
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "dos.stack: $*" >&2; fail=1; }
[ "$(dosbox_rc "$d/F1.RC")" = 0 ] || say "a shallow run ended with $(dosbox_rc "$d/F1.RC"), expected 0"
[ -s "$d/F1.ERR" ] && say "a shallow run printed: $(cat "$d/F1.ERR")"
[ "$(dosbox_rc "$d/F20.RC")" = 255 ] || say "a run over the stack ended with $(dosbox_rc "$d/F20.RC"), expected 255"
printf 'Stack overflow: the program'"'"'s data may be damaged.\r\n' >"$work/overflow"
cmp -s "$d/F20.ERR" "$work/overflow" || say "a run over the stack printed: $(cat -A "$d/F20.ERR" 2>&1)"

[ $fail = 0 ] && echo "dos.stack: ok"
exit $fail
