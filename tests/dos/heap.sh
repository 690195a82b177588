#!/usr/bin/env bash
# The DOS heap inside DOSBox with a block header written over (HEAPCHK.EXE,
# heap_check.cpp): an allocation that meets a damaged header fails as memory
# that is gone, and giving a block back returns, where a walk over a header
# of length 0 would go round for ever. A sound heap still gives the block.
#
#   heap.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
cp "$tools/HEAPCHK.EXE" "$c/HEAPCHK.EXE"
cases=(free0 used0 freeing sound)
{
  echo '@ECHO OFF'
  for mode in "${cases[@]}"; do
    dos_step "${mode^^}" "C:\\HEAPCHK.EXE $mode"
  done
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "dos.heap: $*" >&2; fail=1; }
expect() {  # expect MODE OUTPUT
  local name=${1^^}
  [ "$(dosbox_rc "$d/$name.RC")" = 0 ] || say "$1: exit code $(dosbox_rc "$d/$name.RC"), expected 0"
  printf '%s\r\n' "$2" >"$work/expected"
  cmp -s "$d/$name.OUT" "$work/expected" || say "$1: printed $(cat -A "$d/$name.OUT" 2>&1), expected $2"
}
expect free0 "no block"
expect used0 "no block"
expect freeing "given back"
expect sound "a block"

[ $fail = 0 ] && echo "dos.heap: ok"
exit $fail
