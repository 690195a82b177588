#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets (fuzz/seeds/<target>/) from
# the example drive and the golden cases, plus a few hand-made listings and
# memory images. The seeds are committed; run this again when those inputs
# change.
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/seeds
rm -rf "$out"
mkdir -p "$out"/{keyword_file_fuzz,log_scanner_fuzz,global_log_fuzz,chain_fuzz}

# Keyword files: the example's and every golden case's.
cp examples/drive/TOOLS/MENUGEN.DAT "$out/keyword_file_fuzz/example"
for dat in tests/golden/cases/*/drive/TOOLS/MENUGEN.DAT; do
  case_name=$(basename "$(dirname "$(dirname "$(dirname "$dat")")")")
  cp "$dat" "$out/keyword_file_fuzz/$case_name"
done

# Forum logs: flag byte, message log, library log, companion, pad names,
# split at "\n%%%%\n". The flag byte says where the pad files lie (1: in
# the forum's folder) and turns @RTNOPT (2) and @FEXEC (64) on.
sep=$'\n%%%%\n'
forum_seed() {  # forum_seed NAME FLAGS LOGDIR FORUM PADDIR
  local name=$1 flags=$2 dir=$3 forum=$4 pads=$5
  {
    printf "\\x$(printf %02x "$flags")"
    cat "$dir/${forum}_"; printf '%s' "$sep"
    if [ -f "$dir/${forum}#" ]; then cat "$dir/${forum}#"; fi; printf '%s' "$sep"
    if [ -f "$pads/${forum}~O" ]; then cat "$pads/${forum}~O"; fi; printf '%s' "$sep"
    for f in "$pads"/"$forum"??; do if [ -e "$f" ]; then printf "%s\n" "FABC${f##*/$forum}"; fi; done
  } >"$out/log_scanner_fuzz/$name"
}
forum_seed example_fabc 65 examples/drive/LOG FABC examples/drive/LOG/FABC
forum_seed example_fpcug 1 examples/drive/LOG FPCUG examples/drive/LOG/FPCUG
forum_seed example_fxyz 3 examples/drive/LOG FXYZ examples/drive/LOG/FXYZ
forum_seed logstyle_flat 0 tests/golden/cases/logstyle_flat/drive/LOG FABC tests/golden/cases/logstyle_flat/drive/LOG
forum_seed rtnopt 2 tests/golden/cases/rtnopt/drive/LOG FABC tests/golden/cases/rtnopt/drive/LOG
forum_seed title_comment 16 tests/golden/cases/title_comment/drive/LOG FDEF tests/golden/cases/title_comment/drive/LOG

# Directory listings: flag byte, then 20 bytes a file (name padded to 12
# bytes with NULs, date, time, size; low bytes first).
record() {  # record NAME DATE TIME SIZE
  local name=$1
  printf '%s' "$name"
  head -c $((12 - ${#name})) /dev/zero
  printf "\\x$(printf %02x $(($2 & 255)))\\x$(printf %02x $(($2 >> 8)))"
  printf "\\x$(printf %02x $(($3 & 255)))\\x$(printf %02x $(($3 >> 8)))"
  local s=$4
  for _ in 1 2 3 4; do printf "\\x$(printf %02x $((s & 255)))"; s=$((s >> 8)); done
}
# 5 March 1994 12:34:56 and neighbours.
d=$(((14 << 9) | (3 << 5) | 5)); t=$(((12 << 11) | (34 << 5) | 28))
{ printf '\x00'; record ABC.LOG $d $t 1536; record B.LOG $d $((t + 1)) 0; record C.LOG $((d + 1)) 0 511; } \
  >"$out/global_log_fuzz/three"
{ printf '\x05'; record BIG.LOG $d $t 4294967295; record HALF.LOG $d $t 4294966784; } >"$out/global_log_fuzz/sizes"
{ printf '\x00'; for i in $(seq 1 21); do record "F$i.LOG" $((d + i)) $t $((i * 1000)); done; } \
  >"$out/global_log_fuzz/two_pages"
printf '\x02' >"$out/global_log_fuzz/empty"

# Memory images: search length byte (n % 9; odd n adds a command), the
# search text, then the image, whose first word is the first control
# block's segment. Blocks: an environment (owner 5) at segment 1, the
# program's block with its PSP at segment 5, and the last block.
image() {  # image PATH-IN-ENVIRONMENT
  local path=$1
  printf '\x01\x00'; head -c 14 /dev/zero                       # 00h: first MCB at 0001h
  printf 'M\x05\x00\x02\x00'; head -c 11 /dev/zero              # 10h: environment's MCB
  { printf 'A=B\x00\x00\x01\x00%s\x00' "$path"; head -c 32 /dev/zero; } | head -c 32  # 20h: environment
  printf 'M\x05\x00\x10\x00\x00\x00\x00KITE\x00\x00\x00\x00'     # 40h: program's MCB
  { printf '\xcd\x20'; head -c 42 /dev/zero; printf '\x02\x00'; head -c 256 /dev/zero; } | head -c 256  # 50h: PSP
  printf 'Z\x00\x00\x00\x00'; head -c 11 /dev/zero              # 150h: last block
}
{ printf '\x04KITE'; image 'C:\KITE.OVL'; } >"$out/chain_fuzz/found"
{ printf '\x0dNONE'; image 'C:\KITE.OVL'; } >"$out/chain_fuzz/not_found_command"
{ printf '\x00'; image 'C:\A.EXE'; } >"$out/chain_fuzz/empty_search"
