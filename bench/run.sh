#!/usr/bin/env bash
# bench/run.sh: the benchmark of MENUGEN's runs.
#
#   bench/run.sh [runs]        (runs: timed runs per case, default 50)
#
# 1. Builds MENUGEN in build-bench/ and generates, under bench/out/drive (drive C:),
#    the largest configuration MENUGEN handles:
#      C:\TOOLS\MENUGEN.EXE   a symbolic link to build-bench/menugen
#      C:\TOOLS\MENUGEN.DAT   28 forums F00..F27 and 2 groups of 18 members
#                             (M00..M35): 64 entries, the most the log slot list holds;
#                             @OUTFILE C:\NAV\MENU.CFG, @LOGDIR C:\LOG, @SPLITCFG
#                             C:\SPLIT, global log menu 0 on C:\GLOG (*.LOG)
#      C:\TOOLS\SPLIT.DAT     the same with @CFGSTYL = SPLIT (split build, via /DSPLIT)
#      C:\LOG\NAME_, NAME#    message and library log of every entry, and its companion
#      C:\LOG\NAME\NAME~O     file: 4000 bytes each of Shift-JIS CR LF forum capture
#      C:\LOG\NAME\NAME??     the 60 pad files of every entry (split log style);
#                             F00's folder holds 355 files matching F00??.
#      C:\GLOG\*.LOG          1000 global logs of varied sizes and dates
# 2. Times five whole-process runs (hyperfine when installed, installed when root;
#    otherwise a loop of `date +%s%N` taking the median), each beside a baseline that
#    reads the same input bytes and writes the same number of output bytes with cat and
#    head (glog: stat of every C:\GLOG\*.LOG; pick: stat of its three files), and prints
#    the medians and their ratio:
#      full    full build                      MENUGEN.EXE
#      split   full build in split mode        MENUGEN.EXE /DSPLIT
#      pick    up-to-date split-mode pick      MENUGEN.EXE /FF01 /GC:\SPLIT\ /LC:\LOG
#      forum   single-forum rebuild            MENUGEN.EXE /FF00
#      glog    global log menu                 MENUGEN.EXE /GLOG0
# 3. Under strace: the system calls of each kind per run of each case, and checks that
#    print PASS or FAIL (the script exits 1 on any FAIL):
#      - the up-to-date pick opens only F01.CFG, F01_ and F01# under the drive and reads
#        no byte of any of them;
#      - a full build opens at most 8 files under the drive per forum.
# Every run has its current folder inside the drive, DOSDRIVE_C set and TZ=UTC.
# No timing is asserted anywhere; this is not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-50}
out=$root/bench/out
drive=$out/drive
export TZ=UTC LC_ALL=C

# ---------------------------------------------------------------- build
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j8 --target menugen >/dev/null
bin=$root/build-bench/menugen

# ---------------------------------------------------------------- generate
forums=() members=()
for i in $(seq 0 27); do forums+=("$(printf F%02d "$i")"); done
for i in $(seq 0 35); do members+=("$(printf M%02d "$i")"); done
entries=("${forums[@]}" "${members[@]}")
keys=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ

# sjis FILE: converts UTF-8 text on stdin to Shift-JIS CR LF lines and pads the file
# with further ASCII lines to exactly 4000 bytes.
sjis() {
  local file=$1 size line n
  sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$file"
  size=$(stat -c %s "$file")
  n=1
  {
    while :; do
      printf -v line 'Padding line %03d of the captured screen text.' "$n"
      if (( size + ${#line} + 2 + 10 <= 4000 )); then
        printf '%s\r\n' "$line"
        size=$((size + ${#line} + 2))
      else
        printf -v line '%*s' $((4000 - size - 2)) ''
        printf '%s\r\n' "${line// /-}"
        break
      fi
      n=$((n + 1))
    done
  } >>"$file"
}

message_log() { # NAME: a capture of entering the forum and its conference room table
  local name=$1 i
  printf 'GO %s\n' "$name"
  printf 'ようこそ。フォーラムへ移動しています。\n'
  printf '＜ベンチマーク用フォーラム %s＞    %s\n' "$name" "$name"
  printf '1:お知らせ            *:掲示板      3:電子会議\n'
  printf '番号　発言 (未読) 　最新　　会議室名\n'
  for i in $(seq 1 20); do
    printf '%4d   %3d  (  %2d)  95/03/%02d  会議室その%d の話題\n' "$i" $((i * 7)) $((i % 5)) "$i" "$i"
  done
  printf '＞\n'
  printf '会議室の番号を入力してください。\n'
}

library_log() { # NAME: a capture of the forum's library table
  local name=$1 i
  printf 'GO %s\n' "$name"
  printf '＜ベンチマーク用フォーラム %s＞    %s\n' "$name" "$name"
  printf '番号　総数　登録済　最新　　ライブラリ名\n'
  for i in $(seq 1 20); do
    printf '%4d   %3d    %3d  95/04/%02d  ライブラリその%d\n' "$i" $((i * 3)) $((i * 2)) "$i" "$i"
  done
  printf '＞\n'
  printf 'ライブラリの番号を入力してください。\n'
}

companion() { # NAME: the forum's notice screen, captured beside the logs
  local name=$1 i
  printf '＜お知らせ＞    %s\n' "$name"
  printf '番号　日付　　　件名\n'
  for i in $(seq 1 20); do
    printf '%4d  95/02/%02d  お知らせその%d\n' "$i" "$i" "$i"
  done
  printf '＞\n'
}

pads=()
for s in _ % '#' '~' '&' '$'; do for d in 1 2 3 4 5 6 7 8 9 A; do pads+=("$s$d"); done; done

generate() {
  rm -rf "$drive"
  mkdir -p "$drive"/{TOOLS,NAV,LOG,SPLIT,GLOG}
  ln -s "$bin" "$drive/TOOLS/MENUGEN.EXE"
  {
    echo '; MENUGEN benchmark: 28 forums and 36 group members'
    echo '@OUTFILE = C:\NAV\MENU.CFG'
    echo '@LOGDIR = C:\LOG'
    echo '@SPLITCFG = C:\SPLIT'
    echo '@GLOGDIR0 = C:\GLOG'
    echo '@GLOGPTN0 = *.LOG'
    echo '@GLOGCFG0 = C:\NAV\GLOG0.CFG'
    echo '@GLOGVIEW0 = PEEK'
    local i g
    for i in "${!forums[@]}"; do echo "@FORUM = ${keys:i:1},${forums[i]}"; done
    for g in 0 1; do
      echo "@GROUPE = ${keys:28+g:1},Group $g"
      for i in $(seq 0 17); do echo "@MEMBER = ${keys:i:1},${members[g * 18 + i]}"; done
    done
  } >"$drive/TOOLS/MENUGEN.DAT"
  { cat "$drive/TOOLS/MENUGEN.DAT"; echo '@OUTFILE = C:\NAV\SPLIT.CFG'; echo '@CFGSTYL = SPLIT'; } \
    >"$drive/TOOLS/SPLIT.DAT"

  local name
  for name in "${entries[@]}"; do
    message_log "$name" | sjis "$drive/LOG/${name}_"
    library_log "$name" | sjis "$drive/LOG/${name}#"
    mkdir "$drive/LOG/$name"
    companion "$name" | sjis "$drive/LOG/$name/${name}~O"
    (cd "$drive/LOG/$name" && touch "${pads[@]/#/$name}")
    touch -d '1995-06-01 10:00:00' "$drive/LOG/${name}_" "$drive/LOG/${name}#"
  done

  # F00's folder: 355 names matching F00??. (61 pad and companion files so far), then
  # one-character endings and other two-character endings.
  local dir=$drive/LOG/F00 have c1 c2
  have=$(ls "$dir" | wc -l)
  for c1 in {A..Z}; do
    (( have < 355 )) || break
    touch "$dir/F00$c1"; have=$((have + 1))
  done
  for c1 in {A..Z} {0..9} ! - @ ^; do
    for c2 in {B..Z} {0..9} _ ! - @; do
      (( have < 355 )) || break 2
      [ -e "$dir/F00$c1$c2" ] && continue
      touch "$dir/F00$c1$c2"; have=$((have + 1))
    done
  done

  # 1000 global logs: sizes 0 to 9999 bytes, dates spread over 1994..2001
  local n size
  for n in $(seq 0 999); do
    size=$(( (n * 7919) % 10000 ))
    printf '%*s' "$size" '' >"$drive/GLOG/L$(printf %04d "$n").LOG"
  done
  (cd "$drive/GLOG" && for n in $(seq 0 999); do
    touch -d "@$(( 757382400 + (n * 104729 % 1000) * 250000 + n ))" "L$(printf %04d "$n").LOG"
  done)
}

generate
echo "Generated the drive C: in $drive (64 entries, 355 files in C:\LOG\F00, 1000 global logs)."

export DOSDRIVE_C=$drive
cd "$drive"
fails=0
pass() { echo "PASS  $*"; }
fail() { echo "FAIL  $*"; fails=$((fails + 1)); }

# ---------------------------------------------------------------- cases
# name | MENUGEN arguments | files MENUGEN reads | file MENUGEN writes
q() { printf '%q ' "$@"; }
all_inputs() { local n; for n in "${entries[@]}"; do printf 'LOG/%s/%s~O LOG/%s_ ' "$n" "$n" "$n"; [ "${1:-}" = split ] || printf 'LOG/%s# ' "$n"; done; }
cases=(full split pick forum glog)
declare -A what args inputs output
what[full]='full build';                  args[full]=''
what[split]='full build, split mode';     args[split]='/DSPLIT'
what[pick]='split pick, up to date';      args[pick]="$(q '/FF01' '/GC:\SPLIT\' '/LC:\LOG')"
what[forum]='single-forum rebuild (F00)'; args[forum]='/FF00'
what[glog]='global log menu 0';           args[glog]='/GLOG0'
inputs[full]="TOOLS/MENUGEN.DAT $(all_inputs)";            output[full]=NAV/MENU.CFG
inputs[split]="TOOLS/SPLIT.DAT $(all_inputs split)";             output[split]=NAV/SPLIT.CFG
inputs[pick]='';                                           output[pick]=''
inputs[forum]="TOOLS/MENUGEN.DAT $(q LOG/F00/F00~O LOG/F00_ LOG/F00#)"; output[forum]=SPLIT/F00.CFG
inputs[glog]='TOOLS/MENUGEN.DAT';                          output[glog]=NAV/GLOG0.CFG

# The pick must find F01.CFG stamped: the first pick writes it, the second stamps it.
./TOOLS/MENUGEN.EXE '/FF01' '/GC:\SPLIT\' '/LC:\LOG'
./TOOLS/MENUGEN.EXE '/FF01' '/GC:\SPLIT\' '/LC:\LOG'
if [ "$(stat -c %Y SPLIT/F01.CFG)" = "$(stat -c %Y LOG/F01_)" ]; then
  pass "the second pick stamped C:\\SPLIT\\F01.CFG with the time of C:\\LOG\\F01_"
else
  fail "C:\\SPLIT\\F01.CFG does not carry the time of C:\\LOG\\F01_ after two picks"
fi

declare -A cmd base
for c in "${cases[@]}"; do
  cmd[$c]="./TOOLS/MENUGEN.EXE ${args[$c]}"
  rc=0; sh -c "${cmd[$c]}" >/dev/null 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "$c: MENUGEN ended with exit code $rc"
  if [ -n "${output[$c]}" ]; then
    base[$c]="cat ${inputs[$c]} >/dev/null; head -c $(stat -c %s "${output[$c]}") /dev/zero >$out/baseline.out"
  else
    base[$c]='stat -c %Y SPLIT/F01.CFG LOG/F01_ LOG/F01# >/dev/null'
  fi
  [ "$c" = glog ] && base[$c]="stat -c '%n %s %Y' GLOG/*.LOG >/dev/null; ${base[$c]}"
done

# ---------------------------------------------------------------- timing
if ! command -v hyperfine >/dev/null && [ "$(id -u)" = 0 ] && [ -z "${BENCH_NO_HYPERFINE:-}" ]; then
  { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine; }; } >/dev/null 2>&1 || true
fi
now_ns() { if [ -n "${EPOCHREALTIME:-}" ]; then echo $(( ${EPOCHREALTIME/./} * 1000 )); else date +%s%N; fi; }
median_ms() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m / 1e6 }'; }

declare -A t_menugen t_base
if command -v hyperfine >/dev/null && [ -z "${BENCH_NO_HYPERFINE:-}" ]; then
  how="hyperfine $(hyperfine --version | awk '{print $2}'), $runs runs after 3 warm-up runs, shell start-up subtracted"
  for c in "${cases[@]}"; do
    hyperfine --style none --warmup 3 --runs "$runs" --export-json "$out/hyperfine-$c.json" \
      "${cmd[$c]}" "${base[$c]}" >/dev/null 2>&1
    meds=($(grep -o '"median": *[0-9.e-]*' "$out/hyperfine-$c.json" | awk '{ printf "%.3f\n", $2 * 1000 }'))
    t_menugen[$c]=${meds[0]}; t_base[$c]=${meds[1]}
  done
else
  how="bash loop, median of $runs runs after 3 warm-up runs, each command under sh -c"
  for c in "${cases[@]}"; do
    for i in 1 2 3; do sh -c "${cmd[$c]}" >/dev/null 2>&1; sh -c "${base[$c]}" >/dev/null 2>&1; done
    : >"$out/times-$c-m"; : >"$out/times-$c-b"
    for i in $(seq "$runs"); do
      t0=$(now_ns); sh -c "${cmd[$c]}" >/dev/null 2>&1; t1=$(now_ns)
      sh -c "${base[$c]}" >/dev/null 2>&1; t2=$(now_ns)
      echo $((t1 - t0)) >>"$out/times-$c-m"; echo $((t2 - t1)) >>"$out/times-$c-b"
    done
    t_menugen[$c]=$(median_ms <"$out/times-$c-m"); t_base[$c]=$(median_ms <"$out/times-$c-b")
  done
fi

echo
echo "Timing ($how; TZ=UTC, current folder C:\\):"
printf '%-34s %12s %12s %7s\n' case 'MENUGEN ms' 'baseline ms' ratio
for c in "${cases[@]}"; do
  printf '%-34s %12s %12s %7s\n' "$c: ${what[$c]}" "${t_menugen[$c]}" "${t_base[$c]}" \
    "$(awk -v a="${t_menugen[$c]}" -v b="${t_base[$c]}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done
echo "Baseline: cat of the files MENUGEN reads to /dev/null, then head -c of its output's size"
echo "to a file (glog: also a stat of every file in C:\\GLOG; pick: stat of its three files)."

# ---------------------------------------------------------------- system calls
# drive_calls TRACE: what the traced run did with files under the drive folder, from
# `strace -f -s 512 -e trace=openat,read,close,getdents64,newfstatat,statx`; prints
# "files folders reads bytes getdents stats read_files" (read_files: the files
# whose fd saw a read(), joined by '|').
drive_calls() {
  awk -v root="$drive/" '
    function path(s) { if (match(s, /"[^"]*"/)) return substr(s, RSTART + 1, RLENGTH - 2); return "" }
    function ret(s) { sub(/.*= /, "", s); sub(/ .*/, "", s); return s + 0 }
    function fdof(s) { sub(/^[^(]*\(/, "", s); sub(/[,)].*/, "", s); return s }
    { sub(/^[0-9]+ +/, "") }
    /^openat\(/ {
      p = path($0); r = ret($0)
      if (r >= 0 && index(p, root) == 1) {
        open_[r] = p
        if ($0 ~ /O_DIRECTORY/) dirs++; else files++
      }
      next
    }
    /^read\(/ { f = fdof($0); if (f in open_) { reads++; bytes += ret($0); seen[open_[f]] = 1 }; next }
    /^getdents64\(/ { f = fdof($0); if (f in open_) getd++; next }
    /^close\(/ { delete open_[fdof($0)]; next }
    /^(newfstatat|statx)\(/ { if (index(path($0), root) == 1) stats++; next }
    END {
      list = ""; for (p in seen) list = list (list == "" ? "" : "|") substr(p, length(root) + 1)
      printf "%d %d %d %d %d %d %s\n", files, dirs, reads, bytes, getd, stats, (list == "" ? "-" : list)
    }' "$1"
}

echo
if ! command -v strace >/dev/null; then
  echo "strace is not installed: no system call counts."
else
  echo "System calls per run (strace -f -c; 'under C:' counts only files and folders in the drive):"
  declare -A opened_files
  for c in "${cases[@]}"; do
    eval "strace -f -c -o \"\$out/strace-$c-summary.txt\" ${cmd[$c]}" >/dev/null 2>&1
    eval "strace -f -s 512 -e trace=openat,read,close,getdents64,newfstatat,statx \
      -o \"\$out/strace-$c-trace.txt\" ${cmd[$c]}" >/dev/null 2>&1
    kinds=$(awk '/^-----/ { body = !body; next } body && NF >= 5 { print $NF, $4 }' "$out/strace-$c-summary.txt" |
      sort -k2,2nr | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
    total=$(awk '$NF == "total" { print $4 }' "$out/strace-$c-summary.txt")
    read -r files dirs reads bytes getd stats readfiles < <(drive_calls "$out/strace-$c-trace.txt")
    opened_files[$c]=$(awk -v root="$drive/" '/^[0-9]+ +openat\(/ && index($0, "\"" root) && !/O_DIRECTORY/ && !/= -1/ {
      match($0, /"[^"]*"/); print substr($0, RSTART + 1 + length(root), RLENGTH - 2 - length(root)) }' \
      "$out/strace-$c-trace.txt" | sort | tr '\n' ' ')
    inbytes=0; for f in ${inputs[$c]}; do f=${f//\\/}; inbytes=$((inbytes + $(stat -c %s "$f"))); done
    echo "$c: ${what[$c]}: $total calls"
    echo "    by kind: $kinds"
    echo "    under C:\\: $files files and $dirs folders opened, $reads reads ($bytes bytes; the baseline cats $inbytes), $getd getdents64, $stats stats"
    if [ "$c" = full ] || [ "$c" = split ]; then
      awk -v n="${#entries[@]}" -v o="$((files + dirs))" -v r="$reads" -v g="$getd" -v s="$stats" \
        'BEGIN { printf "    per entry (%d forums and members): %.2f opens, %.2f reads, %.2f getdents64, %.2f stats\n", n, o / n, r / n, g / n, s / n }'
      if (( files + dirs <= 8 * ${#entries[@]} )); then
        pass "$c: $((files + dirs)) opens under C:\\ for ${#entries[@]} entries, at most 8 per entry"
      else
        fail "$c: $((files + dirs)) opens under C:\\ for ${#entries[@]} entries, more than 8 per entry"
      fi
    fi
    if [ "$c" = pick ]; then
      expect='LOG/F01# LOG/F01_ SPLIT/F01.CFG '
      if [ "${opened_files[$c]}" = "$expect" ] && [ "$dirs" = 0 ]; then
        pass "pick: opens only SPLIT/F01.CFG, LOG/F01_ and LOG/F01# under C:\\"
      else
        fail "pick: opens under C:\\ ${opened_files[$c]:-nothing} and $dirs folders, expected $expect"
      fi
      if [ "$reads" = 0 ] && [ "$getd" = 0 ]; then
        pass "pick: reads no file's content (no read() or getdents64 on a file under C:\\)"
      else
        fail "pick: $reads reads ($readfiles) and $getd getdents64 under C:\\"
      fi
    fi
  done
  echo "Traces and summaries: $out/strace-*.txt"
fi

echo
if [ "$fails" = 0 ]; then echo "All checks passed."; else echo "$fails check(s) failed."; exit 1; fi
