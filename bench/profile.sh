#!/usr/bin/env bash
# bench/profile.sh: where a MENUGEN.EXE run inside DOSBox spends its time.
#
#   bench/profile.sh [ARGUMENTS...]     (MENUGEN's arguments; none: full build)
#
# Runs build/dos/MENUGEN.EXE once on the drive C: of bench/run.sh (generated
# by `bench/run.sh 1` when missing) under PROFILE.COM, a sampling profiler
# of the benchmark's own (bench/profile.S: about 1221 samples a second of
# emulated time at cycles=fixed 3000, one for every 2457 cycles), and prints
# the functions of the program's link that the samples fell in, most first.
# Samples outside the program's code segment are DOS's and the BIOS's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/bench/out
export TZ=UTC LC_ALL=C
source tests/dos/dosbox.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j8 --target menugen_dos dos_tool_PROFILE >/dev/null
dos=$root/build/dos
[ -f "$out/drive/TOOLS/MENUGEN.DAT" ] || bash bench/run.sh 1 >/dev/null
drive=$out/profile-drive ctl=$out/profile-control
rm -rf "$drive" "$ctl"
cp -a "$out/drive" "$drive"
mkdir -p "$ctl"
rm -f "$drive/TOOLS/MENUGEN.EXE"
cp "$dos/MENUGEN.EXE" "$drive/TOOLS/MENUGEN.EXE"
cp "$dos/bench/PROFILE.COM" "$ctl/"
{
  echo '@ECHO OFF'
  echo 'D:\PROFILE.COM'
  echo "C:\\TOOLS\\MENUGEN.EXE $* > NUL"
  echo 'D:\PROFILE.COM D:\SAMPLES.BIN'
} | dos_lines >"$ctl/RUN.BAT"
DOSBOX_CPU=$'core=normal\ncputype=pentium_slow\ncycles=fixed 3000' dosbox_run "$drive" "$ctl" 600

nm -n "$dos/MENUGEN.elf" | awk '$2 ~ /^[tTW]$/ { print $1, $3 }' | c++filt |
  while read -r hex rest; do echo "$((16#$hex)) $rest"; done >"$out/profile-symbols.txt"
od -An -tu2 -v -w4 "$ctl/SAMPLES.BIN" | awk -v symbols="$out/profile-symbols.txt" '
  BEGIN {
    while ((getline line < symbols) > 0) {
      n++; addr[n] = substr(line, 1, index(line, " ") - 1) + 0; name[n] = substr(line, index(line, " ") + 1)
    }
  }
  { ip[NR] = $1; cs[NR] = $2; seen[$2]++ }
  END {
    best = -1; for (c in seen) if (seen[c] > best) { best = seen[c]; code = c }
    for (k = 1; k <= NR; k++) {
      if (cs[k] != code) { outside++; continue }
      lo = 1; hi = n
      while (lo < hi) { mid = int((lo + hi + 1) / 2); if (addr[mid] <= ip[k]) lo = mid; else hi = mid - 1 }
      hits[name[lo]]++
    }
    printf "%d samples (about %d cycles each), %d in the program, %d outside it (DOS, BIOS)\n", NR, 2457, NR - outside, outside
    for (f in hits) printf "%6d %5.1f%%  %s\n", hits[f], 100 * hits[f] / NR, f | "sort -rn | head -40"
  }'
