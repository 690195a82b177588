#!/usr/bin/env bash
# The largest configuration the keyword file's lists allow, with MENUGEN.EXE
# inside DOSBox for every run kind, byte for byte as the native build runs
# it: two drives made at test time by make_largest.sh,
#   largest  28 forums and 15 groups holding 36 members (64 entries), 22
#            @MEXEC, 22 @GEXEC, 5 @FEXEC, 24 + 24 bindings, 355 files in
#            every forum's log folder, 1000 global logs
#   room     the same lists with every record's text and every setting that
#            names no file of the run at its room
# and on each, the runs
#   FULL   full build                  SPLIT  split-mode full build
#   FORUM  single-forum rebuild (/F)   STALE  a pick whose menu file is
#                                             missing: rebuilt
#   PICK   a pick whose menu file carries the log's stamp: nothing done
#   GLOG0, GLOG1, GLOG2  the three global log menus (1000 files, a
#          pattern, a folder that does not exist)
#   X      full build, then NAV (C:\BIN\NAV.BAT, which records its argument)
# Each must end as the native build does: the same exit code, standard
# output, standard error and files.
# Then, on the "room" drive, memory that is really gone: the measuring build
# gives the full build's peak, and a second DOSBox session runs the full
# build under EATMEM.COM, which leaves it less and less memory, in steps of
# 16 paragraphs around what the peak needs. Above a threshold every run must
# write the native build's menu; below it every run must print "Fail
# malloc!!" on standard output and end with 255, its menu file empty.
#
#   largest.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
here=$(dirname "$0")
source "$here/dosbox.sh"
dos_example_test "$@"
fail=0
say() { echo "dos.largest: $*" >&2; fail=1; }

runs=(FULL SPLIT FORUM STALE PICK GLOG0 GLOG1 GLOG2 X)

# The boundary runs on the drive $c with control folder $d (see above).
boundary() {
  local sym=$dos/MENUGEN.sym top need steps=() k i first_fail=-1 last_ok=-1
  cp "$dos/probe/MENUGEN.EXE" "$c/TOOLS/PROBE.EXE"
  cp "$tools/EATMEM.COM" "$d/EATMEM.COM"
  rm -f "$c/MEMUSE.TXT"
  {
    echo '@ECHO OFF'
    while IFS='=' read -r name value; do echo "SET $name=$value"; done <"$c/TOOLS/ENV.TXT"
    echo 'C:\TOOLS\PROBE.EXE /DMENUGEN > NUL'
  } | dos_lines >"$d/RUN.BAT"
  dosbox_run "$c" "$d" 120 || { say "boundary: DOSBox did not finish"; return; }
  read -r _ _ _ _ _ _ _ top _ <"$c/MEMUSE.TXT" 2>/dev/null || { say "boundary: no MEMUSE.TXT"; return; }
  # Paragraphs from the PSP to the highest byte in use: the PSP, the code and
  # DGROUP up to its top.
  need=$(( 16 + 16#$(awk '$3 == "data_paragraph" { print $1 }' "$sym") + (top + 15) / 16 ))
  for (( k = 320; k >= -48; k -= 16 )); do steps+=($((need + k))); done
  {
    echo '@ECHO OFF'
    while IFS='=' read -r name value; do echo "SET $name=$value"; done <"$c/TOOLS/ENV.TXT"
    for i in "${!steps[@]}"; do
      dos_step "B$i" "D:\\EATMEM.COM ${steps[i]} C:\\TOOLS\\MENUGEN.EXE"
      echo "IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\B$i.CFG > NUL"
      echo 'IF EXIST C:\NAV\MENU.CFG DEL C:\NAV\MENU.CFG'
    done
  } | dos_lines >"$d/RUN.BAT"
  dosbox_run "$c" "$d" 240 || { say "boundary: DOSBox did not finish"; return; }
  printf 'Fail malloc!!\r\n' >"$work/malloc"
  for i in "${!steps[@]}"; do
    if [ "$(dosbox_rc "$d/B$i.RC")" = 0 ] && cmp -s "$d/B$i.CFG" "$n/out/FULL.CFG"; then
      last_ok=$i
      (( first_fail < 0 )) || say "boundary: ${steps[i]} paragraphs were enough, more were not"
    elif [ "$(dosbox_rc "$d/B$i.RC")" = 255 ] && cmp -s "$d/B$i.OUT" "$work/malloc" && [ ! -s "$d/B$i.CFG" ]; then
      (( first_fail >= 0 )) || first_fail=$i
    else
      say "boundary: with ${steps[i]} paragraphs free: exit code $(dosbox_rc "$d/B$i.RC"), output $(cat -A "$d/B$i.OUT" 2>&1 | head -c 80)"
    fi
  done
  if (( last_ok < 0 || first_fail < 0 )); then
    say "boundary: no threshold between ${steps[0]} and ${steps[-1]} paragraphs (the peak needs $need)"
  else
    echo "dos.largest: the full build with every text at its room needs ${steps[last_ok]} paragraphs free at most, fails with ${steps[first_fail]} (its peak: $need paragraphs from the PSP; DGROUP's top $top, $((0xFFF0 - top)) bytes free below the heap's limit FFF0h)"
  fi
}
declare -A args file
for kind in largest room; do
  c=$work/$kind-dos d=$work/$kind-control n=$work/$kind-native
  mkdir -p "$c" "$d"
  bash "$here/make_largest.sh" "$c" "$kind" || { say "$kind: the drive could not be made"; continue; }
  cp "$tools/ERRTO.COM" "$d/ERRTO.COM"
  dosbox_rc_batch "$d"
  if [ "$kind" = room ]; then f0=FR0000 f1=FR0001 f2=FR0002; else f0=F00 f1=F01 f2=F02; fi
  args=([FULL]='' [SPLIT]='/DSPLIT' [FORUM]="/F$f0" [STALE]="/F$f2 /GC:\\SPLIT\\ /LC:\\LOG"
        [PICK]="/F$f1 /GC:\\SPLIT\\ /LC:\\LOG" [GLOG0]='/GLOG0' [GLOG1]='/GLOG1' [GLOG2]='/GLOG2' [X]='/X')
  file=([FULL]=NAV/MENU.CFG [SPLIT]=NAV/SPLIT.CFG [FORUM]=SPLIT/$f0.CFG [STALE]=SPLIT/$f2.CFG
        [PICK]=SPLIT/$f1.CFG [GLOG0]=NAV/GLOG0.CFG [GLOG1]=NAV/GLOG1.CFG [GLOG2]=NAV/GLOG2.CFG [X]=NAV/MENU.CFG)
  # The pick's per-forum file carries the message log's stamp already:
  # DOSBox ignores 5701h, so that is set on the host.
  printf 'OLD\r\n' >"$c/SPLIT/$f1.CFG"
  touch -r "$c/LOG/${f1}_" "$c/SPLIT/$f1.CFG"
  cp -a "$c" "$n"
  cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
  ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
  printf '@ECHO OFF\r\nECHO %%1> D:\\NAVARG.TXT\r\n' >"$c/BIN/NAV.BAT"
  {
    echo '@ECHO OFF'
    while IFS='=' read -r name value; do echo "SET $name=$value"; done <"$c/TOOLS/ENV.TXT"
    echo 'SET PATH=Z:\;C:\BIN'
    for r in "${runs[@]}"; do
      dos_step "$r" "C:\\TOOLS\\MENUGEN.EXE ${args[$r]}"
      echo "IF EXIST C:\\${file[$r]//\//\\} COPY C:\\${file[$r]//\//\\} D:\\$r.CFG > NUL"
    done
  } | dos_lines >"$d/RUN.BAT"
  dosbox_run "$c" "$d" 240 || { say "$kind: DOSBox did not finish"; continue; }

  # The native build, the same runs in the same order on its copy.
  mkdir -p "$n/out"
  while IFS='=' read -r name value; do export "$name=$value"; done <"$c/TOOLS/ENV.TXT"
  for r in "${runs[@]}"; do
    [ "$r" = X ] && continue
    # shellcheck disable=SC2086
    (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE ${args[$r]} >"$n/out/$r.out" 2>"$n/out/$r.err" </dev/null
     echo $? >"$n/out/$r.rc")
    [ -f "$n/${file[$r]}" ] && cp "$n/${file[$r]}" "$n/out/$r.CFG"
  done
  unset X70 Y70

  for r in "${runs[@]}"; do
    ref=$r
    [ "$r" = X ] && ref=FULL
    [ "$(dosbox_rc "$d/$r.RC")" = "$(cat "$n/out/$ref.rc")" ] ||
      say "$kind $r: exit code $(dosbox_rc "$d/$r.RC"), the native build's $(cat "$n/out/$ref.rc")"
    cmp -s "$d/$r.CFG" "$n/out/$ref.CFG" || say "$kind $r: C:\\${file[$r]} differs from the native build's"
    [ "$r" = X ] && continue
    cmp -s "$d/$r.OUT" "$n/out/$r.out" || say "$kind $r: standard output differs from the native build's"
    cmp -s "$d/$r.ERR" "$n/out/$r.err" || say "$kind $r: standard error differs from the native build's"
  done
  [ "$(cat "$d/PICK.CFG" 2>/dev/null)" = $'OLD\r' ] || say "$kind PICK: the up-to-date per-forum file was written"
  [ "$(tr -d '\r\n' <"$d/NAVARG.TXT" 2>/dev/null)" = 'C:\NAV\MENU.CFG' ] || say "$kind X: NAV was not started on C:\\NAV\\MENU.CFG"
  grep -q 'Fail malloc' "$d"/*.OUT && say "$kind: a run ran out of memory"
  [ -s "$d/FULL.CFG" ] || say "$kind: no menu file from the full build"
  [ "$kind" = room ] && boundary
done
[ $fail = 0 ] && echo "dos.largest: ok (largest configuration and every text at its room, every run kind)"
exit $fail
