#!/usr/bin/env bash
# Both programs started with an environment that holds no strings, through
# EMPTYENV.COM, inside DOSBox (or on FreeDOS with DOS_KERNEL=freedos). DOS
# puts the program's path after the empty list, and argument 0 is read from
# there:
#   MENUGEN  a full build on the example drive: it finds its keyword file
#            beside itself (C:\TOOLS\MENUGEN.DAT) and writes the menu file,
#            standard output and standard error of the native build run
#            with none of its variables set
#   SELF     TSRGATE finds its own name in its block's path: 1
#   ABSENT   KITE.OVL is not found: 0
#   NOSHELL  the two-argument form with neither COMSPEC nor PATH: the
#            message, no command run, 0
#
#   emptyenv.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
cp "$dos/TSRGATE.EXE" "$c/TOOLS/TSRGATE.EXE"
cp "$tools/EMPTYENV.COM" "$d/EMPTYENV.COM"
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
printf '@ECHO OFF\r\nECHO ran> D:\\RAN.TXT\r\n' >"$c/MARK.BAT"

bare() { dos_step "$1" "D:\\EMPTYENV.COM C:\\TOOLS\\$2"; }
{
  echo '@ECHO OFF'
  bare MENUGEN MENUGEN.EXE
  bare SELF 'TSRGATE.EXE tsrgate.exe'
  bare ABSENT 'TSRGATE.EXE KITE.OVL'
  bare NOSHELL 'TSRGATE.EXE KITE.OVL MARK'
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "emptyenv: $*" >&2; fail=1; }
(cd "$n" && env -i DOSDRIVE_C="$n" TZ=UTC LC_ALL=C ./TOOLS/MENUGEN.EXE >"$work/out" 2>"$work/err" </dev/null)
[ "$(dosbox_rc "$d/MENUGEN.RC")" = 0 ] || say "MENUGEN: exit code $(dosbox_rc "$d/MENUGEN.RC"), expected 0: $(cat -A "$d/MENUGEN.ERR" 2>&1)"
cmp -s "$n/NAV/MENU.CFG" "$c/NAV/MENU.CFG" || say "MENUGEN: the menu file differs from the native build's"
cmp -s "$work/out" "$d/MENUGEN.OUT" || say "MENUGEN: standard output differs from the native build's"
cmp -s "$work/err" "$d/MENUGEN.ERR" || say "MENUGEN: standard error differs from the native build's"

sjis() { printf "$1" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
expect() {  # expect NAME CODE MESSAGE
  [ "$(dosbox_rc "$d/$1.RC")" = "$2" ] || say "$1: exit code $(dosbox_rc "$d/$1.RC"), expected $2"
  sjis "$3" | cmp -s - "$d/$1.OUT" || say "$1: standard output: $(iconv -f CP932 -t UTF-8 "$d/$1.OUT" 2>&1 | cat -A)"
}
expect SELF 1 'TSRGATE.EXEはロードされています\n'
expect ABSENT 0 'KITE.OVLは見つかりません\n'
expect NOSHELL 0 'KITE.OVLは見つかりません\n'
[ -e "$d/RAN.TXT" ] && say "NOSHELL: a command ran with no interpreter named or found"

[ $fail = 0 ] && echo "emptyenv: ok"
exit $fail
