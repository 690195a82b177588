#!/usr/bin/env bash
# Writes C:\TOOLS\BIG.DAT for the faults table: the example's keyword file
# with 15 groups of 22 members and 49 command entries, more than the 64
# entries of the log slot list.
set -euo pipefail
{
  cat "$C/TOOLS/MENUGEN.DAT"
  for g in $(seq 1 15); do
    printf '@GROUPE = G,Group %s\r\n' "$g"
    for m in $(seq 1 22); do printf '@MEMBER = %s,G%02d%02d\r\n' "$((m % 10))" "$g" "$m"; done
  done
  for k in $(seq 1 22); do
    printf '@MEXEC = %s,Extra %s,COMMAND %s\r\n@GEXEC = %s,Extra %s,COMMAND %s\r\n' $((k % 10)) $k $k $((k % 10)) $k $k
  done
  for k in $(seq 1 5); do printf '@FEXEC = %s,Extra %s,COMMAND %s\r\n' $k $k $k; done
} >"$C/TOOLS/BIG.DAT"
