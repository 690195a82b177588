#!/usr/bin/env bash
# TSRGATE.EXE inside DOSBox (or on FreeDOS, DOS_KERNEL=freedos, where the
# shell's own block is in the chain), against real DOS memory: a resident program of
# the tests' own (RESIDNT.COM, loaded with function 31h from C:\TSR) is
# found by a part of its path in any letter case and reported absent before
# it is loaded; TSRGATE's own name is always found; the command of the
# two-argument form runs only when nothing is found, and one quoted argument
# gives the same command as two words; with COMSPEC naming no program,
# COMMAND.COM is found along PATH. The usage text and both messages are
# compared byte for byte (Shift-JIS, CR LF), the exit codes through
# ERRORLEVEL.
#
#   tsrgate.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER
set -uo pipefail
exe=$1/TSRGATE.EXE
tools=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dosbox.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c=$work/c d=$work/d
mkdir -p "$c/TSR" "$d"
cp "$exe" "$c/TSRGATE.EXE"
cp "$tools/RESIDNT.COM" "$c/TSR/RESIDNT.COM"
cp "$tools/ERRTO.COM" "$d/ERRTO.COM"
dosbox_rc_batch "$d"
# The commands TSRGATE runs: each leaves a mark on D: named by its argument.
# A copy, not an ECHO into a file: FreeCOM loses the output of the
# redirections inside a COMMAND /C whose own output goes to a file.
printf 'mark\r\n' >"$c/MARK.TXT"
printf '@ECHO OFF\nCOPY C:\\MARK.TXT D:\\%%1.TXT > NUL\n' | dos_lines >"$c/MARK.BAT"

# Each step: NAME|TSRGATE's arguments; its standard output goes to
# D:\NAME.OUT, the exit code to D:\NAME.RC.
steps=(
  "USAGE|"
  "BEFORE|RESIDNT"
  "RUN1|residnt MARK RAN1"
  "LOAD|"
  "PART|sidnt.c"
  "PATH|c:\\tsr\\"
  "SKIP|RESIDNT MARK SKIPPED"
  "SELF|tsrgate.exe"
  "ABSENT|KITE.OVL"
  "RUN2|KITE.OVL MARK RAN2"
  "QUOTED|KITE.OVL \"MARK RAN3\""
  "NOSPEC|KITE.OVL MARK RAN4"
)
{
  echo '@ECHO OFF'
  for step in "${steps[@]}"; do
    name=${step%%|*} args=${step#*|}
    case $name in
      USAGE) dos_step USAGE 'C:\TSRGATE.EXE'; continue ;;
      LOAD) echo 'C:\TSR\RESIDNT.COM' ;;
      # COMSPEC names no interpreter: COMMAND.COM is found along PATH (the
      # shell's folder).
      NOSPEC) echo 'SET COMSPEC=C:\NONE.COM'; echo "C:\\TSRGATE.EXE $args > D:\\$name.OUT"
              echo "SET COMSPEC=$dos_comspec" ;;
      *) echo "C:\\TSRGATE.EXE $args > D:\\$name.OUT" ;;
    esac
    echo "CALL D:\\RC.BAT D:\\$name.RC"
  done
} | dos_lines >"$d/RUN.BAT"

dos_run "$c" "$d" 60 || exit 1

fail=0
sjis() { printf "$1" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
expect_file() {  # expect_file WHAT FILE EXPECTED-BYTES-FILE
  if [ ! -f "$2" ]; then
    echo "dos.tsrgate: $1: no output" >&2; fail=1
  elif ! cmp -s "$2" "$3"; then
    echo "dos.tsrgate: $1 differs:" >&2
    diff <(iconv -f CP932 -t UTF-8 "$3" | cat -A) <(iconv -f CP932 -t UTF-8 "$2" | cat -A) >&2
    fail=1
  fi
}
expect_rc() {  # expect_rc NAME CODE
  local got
  got=$(dosbox_rc "$d/$1.RC")
  if [ "$got" != "$2" ]; then echo "dos.tsrgate: $1: exit code $got, expected $2" >&2; fail=1; fi
}
found() { sjis "$1はロードされています\n"; }
missing() { sjis "$1は見つかりません\n"; }

printf ' TSRGATE.EXE Ver 0.10\r\n usage  :TSRGATE.EXE "string" "cmd" \r\n example:TSRGATE.EXE "KITE.OVL" "KITE CRAFT" \r\n' \
  >"$work/usage"
expect_file "usage text" "$d/USAGE.ERR" "$work/usage"
: >"$work/empty"
expect_file "usage run's standard output" "$d/USAGE.OUT" "$work/empty"
expect_rc USAGE 0

missing RESIDNT >"$work/x"; expect_file "before loading" "$d/BEFORE.OUT" "$work/x"; expect_rc BEFORE 0
missing RESIDNT >"$work/x"; expect_file "command when absent" "$d/RUN1.OUT" "$work/x"; expect_rc RUN1 0
found SIDNT.C >"$work/x"; expect_file "part of the path" "$d/PART.OUT" "$work/x"; expect_rc PART 1
found 'C:\\TSR\\' >"$work/x"; expect_file "folder of the path" "$d/PATH.OUT" "$work/x"; expect_rc PATH 1
found RESIDNT >"$work/x"; expect_file "command when found" "$d/SKIP.OUT" "$work/x"; expect_rc SKIP 0
found TSRGATE.EXE >"$work/x"; expect_file "own name" "$d/SELF.OUT" "$work/x"; expect_rc SELF 1
missing KITE.OVL >"$work/x"; expect_file "absent program" "$d/ABSENT.OUT" "$work/x"; expect_rc ABSENT 0
missing KITE.OVL >"$work/x"; expect_file "two words" "$d/RUN2.OUT" "$work/x"; expect_rc RUN2 0
missing KITE.OVL >"$work/x"; expect_file "one quoted argument" "$d/QUOTED.OUT" "$work/x"; expect_rc QUOTED 0
missing KITE.OVL >"$work/x"; expect_file "no interpreter in COMSPEC" "$d/NOSPEC.OUT" "$work/x"; expect_rc NOSPEC 0

# The marks: the command ran when the program was absent, and not when it
# was found.
for mark in RAN1 RAN2 RAN3 RAN4; do
  expect_file "mark $mark" "$d/$mark.TXT" "$c/MARK.TXT"
done
if [ -e "$d/SKIPPED.TXT" ]; then echo "dos.tsrgate: the command ran although the program was found" >&2; fail=1; fi

[ $fail = 0 ] && echo "dos.tsrgate: ok"
exit $fail
