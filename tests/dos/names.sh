#!/usr/bin/env bash
# Names as a DOS kernel reads them, end to end: MENUGEN.EXE inside DOSBox
# and the native build on the example drive, with a path whose component
# ends in one dot (read without it), in two or three dots, starts with a
# dot, holds a second dot, or is a folder on the way ending in two dots
# (all refused by the kernel):
#   O1-O6  as @OUTFILE: MENU. writes C:\NAV\MENU; the refused names leave
#          the menu on standard output
#   D1-D6  as the D switch's file: KEYS. reads C:\TOOLS\KEYS; the refused
#          names give "can't open" and exit code 1
#   L1-L5  as @LOGDIR: LOG. reads the logs of C:\LOG; the refused names
#          give the missing-log lines
# Each must give the same exit code, standard output, standard error and
# files on both. DOSBox differs from the kernel in one form, a name with
# nothing before its dot, which it creates (.MENU as .MEN): in DOSBox, O4
# holds the native build to the kernel's rule instead (the menu on
# standard output, as for O2); on FreeDOS (DOS_KERNEL=freedos) O4 is
# compared as the others are.
#
#   names.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
dos_example_test "$@"
mkdir -p "$work/out"
cp "$c/TOOLS/MENUGEN.DAT" "$c/TOOLS/KEYS"

declare -A args
outs=(O1 'C:\NAV\MENU.' O2 'C:\NAV\MENU..' O3 'C:\NAV\MENU...' O4 'C:\NAV\.MENU' O5 'C:\NAV\MENU.C.FG'
      O6 'C:\NAV..\MENU.CFG')
for ((i = 0; i < ${#outs[@]}; i += 2)); do
  dos_keyword_file "${outs[i]}" "@OUTFILE = ${outs[i + 1]}"
  args[${outs[i]}]="/DC:\\TOOLS\\${outs[i]}.DAT"
done
dats=(D1 'KEYS.' D2 'KEYS..' D3 'KEYS...' D4 '.KEYS' D5 'KEYS.DA.T' D6 'C:\TOOLS..\KEYS.DAT')
for ((i = 0; i < ${#dats[@]}; i += 2)); do
  name=${dats[i + 1]}
  [[ $name == *\\* ]] || name="C:\\TOOLS\\$name"
  args[${dats[i]}]="/D$name"
done
logs=(L1 'C:\LOG.' L2 'C:\LOG..' L3 'C:\LOG...' L4 'C:\.LOG' L5 'C:\LO.G.X')
for ((i = 0; i < ${#logs[@]}; i += 2)); do
  dos_keyword_file "${logs[i]}" "@LOGDIR = ${logs[i + 1]}"
  args[${logs[i]}]="/DC:\\TOOLS\\${logs[i]}.DAT"
done
cases=(O1 O2 O3 O4 O5 O6 D1 D2 D3 D4 D5 D6 L1 L2 L3 L4 L5)

cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
{
  echo '@ECHO OFF'
  for k in "${cases[@]}"; do
    dos_step "$k" "C:\\TOOLS\\MENUGEN.EXE ${args[$k]}"
    echo "IF EXIST C:\\NAV\\MENU.CFG COPY C:\\NAV\\MENU.CFG D:\\$k.CFG > NUL"
    echo "IF EXIST C:\\NAV\\MENU.CFG DEL C:\\NAV\\MENU.CFG"
  done
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1
dosbox=
[ "${DOS_KERNEL:-dosbox}" = dosbox ] && dosbox=1

fail=0
say() { echo "dos.names: $*" >&2; fail=1; }
for k in "${cases[@]}"; do
  rm -f "$n/NAV/MENU.CFG"
  (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "${args[$k]}" >"$work/out/$k.out" 2>"$work/out/$k.err" </dev/null
   echo $? >"$work/out/$k.rc")
  [ -f "$n/NAV/MENU.CFG" ] && mv "$n/NAV/MENU.CFG" "$work/out/$k.CFG"
  [ "$k" = O4 ] && [ -n "$dosbox" ] && continue
  dos_compare "$k" "$k (${args[$k]})" "$work/out/$k" "$work/out/$k.CFG"
done

# What each form must do, beyond agreeing.
[ -s "$n/NAV/MENU" ] || say "O1: the native build wrote no C:\\NAV\\MENU for C:\\NAV\\MENU."
cmp -s "$c/NAV/MENU" "$n/NAV/MENU" || say "O1: C:\\NAV\\MENU differs from the native build's"
for k in O2 O3 O5 O6; do
  [ -s "$work/out/$k.out" ] || say "$k (${args[$k]}): the native build put no menu on standard output"
done
[ "$(cat "$work/out/O4.rc")" = 0 ] && [ -s "$work/out/O4.out" ] ||
  say "O4 (${args[O4]}): the native build did not leave the menu on standard output"
# The names on the host: the menu file of O1 and nothing of the refused ones.
[ "$(ls -A "$n/NAV")" = MENU ] || say "the native build left $(ls -A "$n/NAV" | tr '\n' ' ')in C:\\NAV, expected MENU alone"
[ "$(cat "$work/out/D1.rc")" = 0 ] || say "D1 (${args[D1]}): exit code $(cat "$work/out/D1.rc"), expected 0"
for k in D2 D3 D4 D5 D6; do
  [ "$(cat "$work/out/$k.rc")" = 1 ] || say "$k (${args[$k]}): exit code $(cat "$work/out/$k.rc"), expected 1"
done
# Each missing log is a line ending in "!!" and a CR on standard error:
# C:\LOG. misses what C:\LOG misses, the refused folders miss every log.
missing() { grep -ao '!! *'$'\r' "$work/out/$1.err" | wc -l; }
[ "$(missing L1)" = "$(missing D1)" ] || say "L1 (C:\LOG.): $(missing L1) logs missing, with C:\LOG $(missing D1)"
for k in L2 L3 L4 L5; do
  (( $(missing $k) > $(missing D1) )) || say "$k (${args[$k]}): the logs were found"
done

if [ $fail = 0 ]; then
  if [ -n "$dosbox" ]; then echo "dos.names: ok (${#cases[@]} names; O4 held to the kernel's rule natively)"
  else echo "dos.names: ok (${#cases[@]} names on ${DOS_KERNEL:-dosbox})"
  fi
fi
exit $fail
