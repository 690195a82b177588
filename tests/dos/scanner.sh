#!/usr/bin/env bash
# The forum log scanner of MENUGEN.EXE inside DOSBox against the native
# build's, on drives of random forum logs and companion files that
# scan_texts makes (tests/dos/scan_texts.cpp: line ends of every kind, GO,
# signboard and prompt lines, table headers and rows, katakana holding the
# markers' bytes, NUL bytes and Ctrl-Z, logs of up to a bit more than the
# 4000 bytes a scan reads). On every drive a full build and a split-mode
# build must end as the native build's do: the same exit code, standard
# output, standard error and menu file. The DOS build finds the last
# signboard line with the string instructions, from the end down; the
# native build with the C library.
#
#   scanner.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN SCAN-TEXTS [SEEDS]
#
# SEEDS (default "1 2 3") picks the drives, one DOSBox session each.
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
scan_texts=$(realpath "$4")
seeds=${5:-1 2 3}
dos_example_test "$1" "$2" "$3"
fail=0
say() { echo "dos.scanner: $*" >&2; fail=1; }

for seed in $seeds; do
  rm -rf "$c" "$n" "$d"
  mkdir -p "$c" "$d"
  cp "$tools/ERRTO.COM" "$d/ERRTO.COM"
  dosbox_rc_batch "$d"
  "$scan_texts" "$c" "$seed" || { say "seed $seed: scan_texts failed"; continue; }
  cp -a "$c" "$n"
  ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
  cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
  for run in FULL SPLIT; do
    args=() menu=MENU
    [ $run = SPLIT ] && args=(/DSPLIT) menu=SPLIT
    (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE "${args[@]}" >"$n/$run.out" 2>"$n/$run.err"
     echo $? >"$n/$run.rc")
  done
  {
    echo '@ECHO OFF'
    dos_step FULL 'C:\TOOLS\MENUGEN.EXE'
    echo 'IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\FULL.CFG > NUL'
    dos_step SPLIT 'C:\TOOLS\MENUGEN.EXE /DSPLIT'
    echo 'IF EXIST C:\NAV\SPLIT.CFG COPY C:\NAV\SPLIT.CFG D:\SPLIT.CFG > NUL'
  } | dos_lines >"$d/RUN.BAT"
  dosbox_run "$c" "$d" 120 || { say "seed $seed: DOSBox did not finish"; continue; }
  dos_compare FULL "seed $seed, full build" "$n/FULL" "$n/NAV/MENU.CFG"
  dos_compare SPLIT "seed $seed, split mode" "$n/SPLIT" "$n/NAV/SPLIT.CFG"
done

[ $fail = 0 ] && echo "dos.scanner: ok"
exit $fail
