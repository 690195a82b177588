#!/usr/bin/env bash
# The boundary case of the memory table, after its boot, on its drives C:
# and D:: the measuring build's figures in C:\MEMUSE.TXT, the native build's
# menu in ND:\PEAK.CFG. One more boot through the adapter runs the full
# build under EATMEM.COM at each step. Failures on standard output, the
# threshold found on standard error.
set -uo pipefail
c=$C d=$D
adapter=$VAR_ADAPTER
rc() { if [ -f "$1" ]; then tr -d ' \r\n[]' <"$1"; else echo none; fi; }
sets() { while IFS='=' read -r name value; do printf 'SET %s=%s\r\n' "$name" "$value"; done <"$c/TOOLS/ENV.TXT"; }
read -r _ _ _ _ _ _ _ top _ <"$c/MEMUSE.TXT" 2>/dev/null || { echo "no MEMUSE.TXT"; exit 0; }
# Paragraphs from the PSP to the highest byte in use: the PSP, the code and
# DGROUP up to its top.
need=$(( 16 + 16#$(awk '$3 == "data_paragraph" { print $1 }' "$DOS/MENUGEN.sym") + (top + 15) / 16 ))
steps=()
for (( k = 320; k >= -48; k -= 16 )); do steps+=($((need + k))); done
{
  printf '@ECHO OFF\r\n'
  sets
  for i in "${!steps[@]}"; do
    printf 'D:\\ERRTO.COM D:\\B%d.ERR D:\\EATMEM.COM %d C:\\TOOLS\\MENUGEN.EXE > D:\\B%d.OUT\r\n' "$i" "${steps[i]}" "$i"
    printf 'CALL D:\\RC.BAT D:\\B%d.RC\r\n' "$i"
    printf 'IF EXIST C:\\NAV\\MENU.CFG COPY C:\\NAV\\MENU.CFG D:\\B%d.CFG > NUL\r\n' "$i"
    printf 'IF EXIST C:\\NAV\\MENU.CFG DEL C:\\NAV\\MENU.CFG\r\n'
  done
} >"$d/RUN.BAT"
bash "$adapter" dosbox "$c" "$d" 240 || { echo "the boot of the steps did not finish"; exit 0; }
printf 'Fail malloc!!\r\n' >"$W/malloc"
first_fail=-1 last_ok=-1
for i in "${!steps[@]}"; do
  if [ "$(rc "$d/B$i.RC")" = 0 ] && cmp -s "$d/B$i.CFG" "$ND/PEAK.CFG"; then
    last_ok=$i
    (( first_fail < 0 )) || echo "${steps[i]} paragraphs were enough, more were not"
  elif [ "$(rc "$d/B$i.RC")" = 255 ] && cmp -s "$d/B$i.OUT" "$W/malloc" && [ ! -s "$d/B$i.CFG" ]; then
    (( first_fail >= 0 )) || first_fail=$i
  else
    echo "with ${steps[i]} paragraphs free: exit code $(rc "$d/B$i.RC"), output $(cat -A "$d/B$i.OUT" 2>&1 | head -c 80)"
  fi
done
if (( last_ok < 0 || first_fail < 0 )); then
  echo "no threshold between ${steps[0]} and ${steps[-1]} paragraphs (the peak needs $need)"
else
  echo "the full build with every text at its room needs ${steps[last_ok]} paragraphs free at most, fails with ${steps[first_fail]} (its peak: $need paragraphs from the PSP; DGROUP's top $top, $((0xFFF0 - top)) bytes free below the heap's limit FFF0h)" >&2
fi
