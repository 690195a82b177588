#!/usr/bin/env bash
# MENUGEN killed at every system call of a run (strace injects SIGKILL as
# the call is entered), for a full build, a single-forum rebuild after a
# stale up-to-date test and a global log menu on the example drive, each
# replacing a menu file of an earlier run. Right after the kill the menu
# file must be the one before or the whole new one, as NAV may load it at
# that moment; a next run that fails (a disk with no room) must leave it so;
# and a next run with room must write the whole new one and leave nothing
# beside it. A rebuild's new file carries the message log's stamp.
#
#   kill_sweep.sh MENUGEN
#
# Ends with 77 (skipped) when strace is missing or cannot trace here.
set -uo pipefail
menugen=$1
if ! command -v strace >/dev/null; then
  echo "builder.kill_sweep: skipped: strace (Debian package strace) is not installed" >&2
  exit 77
fi
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "builder.kill_sweep: skipped: strace cannot trace processes here (ptrace not allowed)" >&2
  exit 77
fi
source "$(dirname "$0")/example_drive.sh"
example_drive builder.kill_sweep "$menugen"
touch -d '2024-05-06 07:08:10' LOG/FABC_
log_time=$(stat -c %Y LOG/FABC_)

old=$'the menu before\r\n'
old_sum=$(printf '%s' "$old" | md5sum)
# The menu file as the run before left it: other bytes, another stamp.
lay_out() {
  printf '%s' "$old" >"$1"
  touch -d '2020-01-02 03:04:06' "$1"
}
# A run with no room on the disk for its menu, which fails with exit 2.
full_disk_run() { ( trap '' XFSZ; ulimit -f 0; exec ./TOOLS/MENUGEN.EXE "$@" ) >/dev/null 2>&1; }

total_points=0 total_bad=0
sweep() {
  local name=$1 file=$2
  shift 2
  rm -f "$file"
  ./TOOLS/MENUGEN.EXE "$@" >/dev/null 2>&1
  lay_out "$file"
  ./TOOLS/MENUGEN.EXE "$@" >/dev/null 2>&1 || { say "$name: a clean run failed"; return; }
  local new
  new=$(md5sum <"$file")
  # The calls a clean run makes, in order, each with the number of calls
  # of its name up to it: "openat 3" is the third openat.
  lay_out "$file"
  strace -f -qq -o "$work/trace" ./TOOLS/MENUGEN.EXE "$@" >/dev/null 2>&1
  sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' "$work/trace" | grep -v '^execve$' |
    awk '{ print $1, ++seen[$1] }' >"$work/calls"
  local points=0 missing=0 torn=0 unstamped=0 undone=0 left=0 call nth got
  while read -r call nth; do
    points=$((points + 1))
    lay_out "$file"
    # strace ends itself with the signal that ended the run; the subshell
    # around it keeps the shell from reporting that.
    (strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$nth" \
      ./TOOLS/MENUGEN.EXE "$@" >/dev/null 2>&1; exit 0) 2>/dev/null
    # Right after the kill.
    if [ ! -f "$file" ]; then
      missing=$((missing + 1))
      say "$name killed at $call $nth: no $file"
    else
      got=$(md5sum <"$file")
      if [ "$got" != "$new" ] && [ "$got" != "$old_sum" ]; then
        torn=$((torn + 1))
        say "$name killed at $call $nth: $file is neither menu"
      elif [ "$got" = "$new" ] && [ "$name" = rebuild ] && [ "$(stat -c %Y "$file")" != "$log_time" ]; then
        unstamped=$((unstamped + 1))
        say "$name killed at $call $nth: the new $file lacks the log's stamp"
      fi
    fi
    # A next run that fails leaves it as it is, or puts the old one back
    # where the kill left none.
    local after_kill=$old_sum
    [ -f "$file" ] && after_kill=$(md5sum <"$file")
    full_disk_run "$@"
    got=missing
    [ -f "$file" ] && got=$(md5sum <"$file")
    if [ "$got" != "$after_kill" ]; then
      undone=$((undone + 1))
      say "$name killed at $call $nth: a failing run after it left $file otherwise"
    fi
    # A next run with room writes the new one and leaves nothing beside it.
    ./TOOLS/MENUGEN.EXE "$@" >/dev/null 2>&1
    if [ ! -f "$file" ] || [ "$(md5sum <"$file")" != "$new" ]; then
      undone=$((undone + 1))
      say "$name killed at $call $nth: the next run did not write the whole menu"
    fi
    if [ -n "$(find NAV TMP -name '*.[$~]*')" ]; then
      left=$((left + 1))
      say "$name killed at $call $nth: the next run left $(find NAV TMP -name '*.[$~]*' | tr '\n' ' ')"
      find NAV TMP -name '*.[$~]*' -delete
    fi
  done <"$work/calls"
  echo "builder.kill_sweep: $name: $points kill points: $missing left no menu file, $torn neither menu," \
       "$unstamped a new menu without its stamp; then $undone runs after them went wrong, $left left files behind"
  total_points=$((total_points + points))
  total_bad=$((total_bad + missing + torn + unstamped + undone + left))
}

sweep full NAV/MENU.CFG
# The up-to-date test finds the old file's stamp stale.
sweep rebuild TMP/FABC.CFG /FFABC '/GC:\TMP' '/LC:\LOG'
sweep glog0 NAV/GLOG0.CFG /GLOG0
echo "builder.kill_sweep: $total_points kill points, $total_bad went wrong"
exit $fail
