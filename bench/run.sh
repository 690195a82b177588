#!/usr/bin/env bash
# bench/run.sh: the benchmark of MENUGEN's and TSRGATE's runs.
#
#   bench/run.sh [runs]        (runs: timed runs per case, default 50)
#
# 1. Builds MENUGEN and TSRGATE (Release) in build-bench/ with one job per core
#    (BENCH_JOBS overrides) and generates, under bench/out/drive (drive C:), the largest
#    configuration MENUGEN handles:
#      C:\TOOLS\MENUGEN.EXE   a symbolic link to build-bench/menugen
#      C:\TOOLS\MENUGEN.DAT   28 forums F00..F27 and 15 groups holding 36 members
#                             (M00..M35): 64 entries, the most the log slot list holds;
#                             22 @MEXEC, 22 @GEXEC, 5 @FEXEC, 24 @MAINF and 24 @SUBF;
#                             @OUTFILE C:\NAV\MENU.CFG, @LOGDIR C:\LOG, @SPLITCFG
#                             C:\SPLIT, global log menu 0 on C:\GLOG (*.LOG)
#      C:\TOOLS\G2.DAT        the same with the 36 members in 2 groups of 18
#      C:\TOOLS\SPLIT.DAT     the same with @CFGSTYL = SPLIT (split build, via /DSPLIT)
#      C:\TOOLS\E16.DAT, E32.DAT   the same with the first 16 and 32 entries
#      C:\TOOLS\R0.DAT, R10.DAT    the same on C:\LOGR0 and C:\LOGR10
#      C:\LOG\NAME_, NAME#    message and library log of every entry, and its companion
#      C:\LOG\NAME\NAME~O     file: 4000 bytes each of Shift-JIS CR LF forum capture
#      C:\LOG\NAME\NAME??     the 60 pad files of every entry's 20 rooms and libraries
#                             (split log style); every folder holds 355 files matching
#                             NAME??., and 77 names of every length DOS allows that no
#                             search matches (C:\GLOG holds them too)
#      C:\LOGR0, C:\LOGR10    the same logs with 0 and 10 rooms and libraries (and 0 and
#                             30 pad files a forum)
#      C:\GLOG\*.LOG          1000 global logs of varied sizes and dates
# 2. Times each case as a whole process beside its baseline, in the same hyperfine run
#    (hyperfine is installed with apt-get when the script runs as root; without it a
#    loop of `date +%s%N` takes the median), and prints the medians and their ratio:
#      full    full build                  MENUGEN.EXE                  vs cat
#      split   full build in split mode    MENUGEN.EXE /DSPLIT          vs cat
#      pick    up-to-date split-mode pick  MENUGEN.EXE /FF01 /GC:\SPLIT\ /LC:\LOG
#                                                                       vs /bin/true
#      forum   single-forum rebuild        MENUGEN.EXE /FF00            vs cat
#      glog    global log menu             MENUGEN.EXE /GLOG0           vs cat
#      tsrgate live process table          build-bench/tsrgate KITE.OVL vs pgrep -f KITE.OVL
#    "cat" is a cat of the files the run reads to /dev/null and a head -c of its
#    output's size into a file. glog is also shown against cat and a stat of every
#    C:\GLOG\*.LOG, and pick against a stat of its three files. full, split, forum
#    and glog are also shown against iobase (build-bench/iobase, bench/iobase.cpp):
#    one process making the same reads, folder listings and writes through the same
#    host backend (the plans of bench/plans.sh, in C:\PLANS), and against rawio
#    (build-bench/rawio, bench/rawio.cpp): the same plans made as bare system calls that
#    read the inputs, list the folders with getdents64 and write the output. Against
#    rawio are the goals: full build at most 1.15x, split-mode full build 1.0x (against
#    the full build's plan, the drive's raw I/O: the logs read and the folders listed),
#    single-forum rebuild 1.15x, global log menu 1.3x, and the pick at most 1.1x
#    /bin/true; each with the user-space instructions of one run of either side under
#    callgrind (when valgrind is there), and the full build's directory search in
#    instructions per name listed. The goals' rows are timed once more in pairs
#    (build-bench/pairs, bench/pairs.cpp): the run and its baseline in turns, the
#    median of the pairs' ratios deciding, as a load that comes and goes moves it least.
#    A goal missed prints MISSED; it fails nothing. Three
#    rows without goals follow: the split build against the raw I/O of its own plan,
#    the global log menu against rawio -s, which also looks up the stamp and size
#    of each entry the menu shows, and the full build against rawio -r, which puts
#    its output in place as the menu file is replaced: written beside, renamed over.
#    BENCH_MENUGEN runs another build of MENUGEN in place of build-bench/menugen.
#    Then the growth of a full build: with 16, 32 and 64 entries, and with 0, 10 and 20
#    rooms a forum.
# 3. Under strace: the system calls of each kind per run of each case, beside those of
#    rawio for the same plan, per forum (the growth from 16 to 64 entries, divided by 48)
#    and per room, and checks that print
#    PASS or FAIL (the script exits 1 on any FAIL):
#      - the second pick stamps C:\SPLIT\F01.CFG with the time of C:\LOG\F01_;
#      - the up-to-date pick opens only F01.CFG, F01_ and F01# under the drive and reads
#        no byte of any of them;
#      - a full build opens at most 8 files under the drive per forum;
#      - a full build makes at most 25 system calls per forum, and as many with 0, 10 or
#        20 rooms a forum (a spread of at most 2 a forum, for the menu text written).
# Every run has its current folder inside the drive, DOSDRIVE_C set and TZ=UTC.
# No timing is asserted anywhere; this is not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-50}
out=$root/bench/out
drive=$out/drive
jobs=${BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}
export TZ=UTC LC_ALL=C

# ---------------------------------------------------------------- build
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j"$jobs" --target menugen tsrgate iobase rawio pairs >/dev/null
# BENCH_MENUGEN times another build of MENUGEN on the same drive (an earlier
# version, say) with everything else alike.
bin=${BENCH_MENUGEN:-$root/build-bench/menugen}
tsrgate=$root/build-bench/tsrgate
iobase=$root/build-bench/iobase
rawio=$root/build-bench/rawio
pairs=$root/build-bench/pairs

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

message_log() { # NAME ROOMS: a capture of entering the forum and its conference room table
  local name=$1 rooms=$2 i
  printf 'GO %s\n' "$name"
  printf 'ようこそ。フォーラムへ移動しています。\n'
  printf '＜ベンチマーク用フォーラム %s＞    %s\n' "$name" "$name"
  printf '1:お知らせ            *:掲示板      3:電子会議\n'
  printf '番号　発言 (未読) 　最新　　会議室名\n'
  for (( i = 1; i <= rooms; i++ )); do
    printf '%4d   %3d  (  %2d)  95/03/%02d  会議室その%d の話題\n' "$i" $((i * 7)) $((i % 5)) "$i" "$i"
  done
  printf '＞\n'
  printf '会議室の番号を入力してください。\n'
}

library_log() { # NAME ROOMS: a capture of the forum's library table
  local name=$1 rooms=$2 i
  printf 'GO %s\n' "$name"
  printf '＜ベンチマーク用フォーラム %s＞    %s\n' "$name" "$name"
  printf '番号　総数　登録済　最新　　ライブラリ名\n'
  for (( i = 1; i <= rooms; i++ )); do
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

# pad_suffixes ROOMS: the pad file endings of rooms and libraries 1..ROOMS.
pad_suffixes() {
  local rooms=$1 r d
  for (( r = 1; r <= rooms; r++ )); do
    if (( r < 10 )); then d=$r; elif (( r == 10 )); then d=A; elif (( r < 20 )); then d=$((r - 10)); else d=A; fi
    if (( r <= 10 )); then printf '%s\n' "_$d" "%$d" "#$d"; else printf '%s\n' "~$d" "&$d" "\$$d"; fi
  done
}

# The extra names of a folder, beyond its 60 pad files and its companion file:
# one-character endings and other two-character endings, up to 355 names matching
# NAME??. (the same endings in every folder of C:\LOG).
f00_extras=()
{
  mapfile -t all_pads < <(pad_suffixes 20)
  declare -A taken=(['~O']=1)
  for s in "${all_pads[@]}"; do taken[$s]=1; done
  have=61
  for c1 in {A..Z}; do (( have < 355 )) || break; f00_extras+=("$c1"); have=$((have + 1)); done
  for c1 in {A..Z} {0..9} ! - @ ^; do
    for c2 in {B..Z} {0..9} _ ! - @; do
      (( have < 355 )) || break 2
      [ -n "${taken[$c1$c2]:-}" ] && continue
      f00_extras+=("$c1$c2"); have=$((have + 1))
    done
  done
}

# Names of every length DOS allows beside them, in every folder that is searched (none
# matches NAME??. or *.LOG): a name part of 1 to 8 characters with no extension and
# with one of 1 to 3, in upper and lower case; names of a device's length that begin
# like one (COM5, CLOCKS); and host names no search shows (longer than 8.3, a leading
# dot, a blank).
length_names=()
{
  for b in 1 2 3 4 5 6 7 8; do
    for e in '' .T .TX .TXT; do
      part=QABCDEFG; length_names+=("${part:0:b}$e")
      part=qrstuvwx; length_names+=("${part:0:b}${e,,}")
    done
  done
  length_names+=(NUX AUXI PRNT CON1 COM5 COM0 LPT4 CLOCKS CLOCK NULX.TXT longname.text .hidden 'SP ACE')
}

# generate_logs FOLDER ROOMS [extras]: logs, companion files and pad files of every
# entry; with "extras", every entry's folder holds 355 names matching NAME??. and
# the names of every length.
generate_logs() {
  local dir=$1 rooms=$2 extras=${3:-} name
  local -a pads
  mapfile -t pads < <(pad_suffixes "$rooms")
  mkdir -p "$dir"
  for name in "${entries[@]}"; do
    message_log "$name" "$rooms" | sjis "$dir/${name}_"
    library_log "$name" "$rooms" | sjis "$dir/${name}#"
    mkdir "$dir/$name"
    companion "$name" | sjis "$dir/$name/${name}~O"
    if (( ${#pads[@]} )); then (cd "$dir/$name" && touch "${pads[@]/#/$name}"); fi
    if [ -n "$extras" ]; then (cd "$dir/$name" && touch "${f00_extras[@]/#/$name}" "${length_names[@]}"); fi
    touch -d '1995-06-01 10:00:00' "$dir/${name}_" "$dir/${name}#"
  done
}

# The members' groups: 15 groups holding the 36 members, six of three and nine of two
# (GROUPS=15), or two groups of 18 (GROUPS=2, G2.DAT).
group_sizes() { if [ "$1" = 2 ]; then echo 18 18; else echo 3 3 3 3 3 3 2 2 2 2 2 2 2 2 2; fi; }

# keyword_file FILE ENTRIES LOGDIR GROUPS [extra lines...]: forums first, then members
# in GROUPS groups, as many entries in all as asked for; 22 @MEXEC, 22 @GEXEC and 5
# @FEXEC entries, 24 @MAINF and 24 @SUBF bindings.
keyword_file() {
  local file=$1 count=$2 logdir=$3 groups=$4 i g n=0 m=0 size k
  shift 4
  {
    echo "; MENUGEN benchmark: $count forums and group members"
    echo '@OUTFILE = C:\NAV\MENU.CFG'
    echo "@LOGDIR = $logdir"
    echo '@SPLITCFG = C:\SPLIT'
    echo '@GLOGDIR0 = C:\GLOG'
    echo '@GLOGPTN0 = *.LOG'
    echo '@GLOGCFG0 = C:\NAV\GLOG0.CFG'
    echo '@GLOGVIEW0 = PEEK'
    for i in "${!forums[@]}"; do
      (( n < count )) || break
      echo "@FORUM = ${keys:i:1},${forums[i]}"; n=$((n + 1))
    done
    g=0
    for size in $(group_sizes "$groups"); do
      (( n < count )) || break
      echo "@GROUPE = ${keys:g+10:1},Group $g"
      for (( i = 0; i < size; i++ )); do
        (( n < count )) || break
        echo "@MEMBER = ${keys:i:1},${members[m]}"; n=$((n + 1)) m=$((m + 1))
      done
      g=$((g + 1))
    done
    for k in $(seq 1 22); do
      echo "@MEXEC = ${keys:k+9:1},Main command $k,COMMAND /C MAIN$k.BAT"
      echo "@GEXEC = ${keys:k+9:1},Group command $k,COMMAND /C GROUP$k.BAT"
    done
    for k in 1 2 3 4; do echo "@FEXEC = ${keys:k+20:1},Forum command $k,PEEK @s_$k"; done
    echo '@FEXEC = Z,Notices,PEEK (@s~O)'
    for k in $(seq 1 24); do
      echo "@MAINF = M$k,COMMAND /C MAINKEY$k.BAT"
      echo "@SUBF = S$k,COMMAND /C SUBKEY$k.BAT"
    done
    local line
    for line in "$@"; do echo "$line"; done
  } >"$file"
}

generate() {
  rm -rf "$drive"
  mkdir -p "$drive"/{TOOLS,NAV,SPLIT,GLOG}
  ln -s "$bin" "$drive/TOOLS/MENUGEN.EXE"
  keyword_file "$drive/TOOLS/MENUGEN.DAT" 64 'C:\LOG' 15
  keyword_file "$drive/TOOLS/SPLIT.DAT" 64 'C:\LOG' 15 '@OUTFILE = C:\NAV\SPLIT.CFG' '@CFGSTYL = SPLIT'
  keyword_file "$drive/TOOLS/G2.DAT" 64 'C:\LOG' 2
  keyword_file "$drive/TOOLS/E16.DAT" 16 'C:\LOG' 15
  keyword_file "$drive/TOOLS/E32.DAT" 32 'C:\LOG' 15
  keyword_file "$drive/TOOLS/R0.DAT" 64 'C:\LOGR0' 15
  keyword_file "$drive/TOOLS/R10.DAT" 64 'C:\LOGR10' 15
  generate_logs "$drive/LOG" 20 extras
  generate_logs "$drive/LOGR0" 0
  generate_logs "$drive/LOGR10" 10

  # 1000 global logs: sizes 0 to 9999 bytes, dates spread over 1994..2001
  local n size
  for n in $(seq 0 999); do
    size=$(( (n * 7919) % 10000 ))
    printf '%*s' "$size" '' >"$drive/GLOG/L$(printf %04d "$n").LOG"
  done
  (cd "$drive/GLOG" && for n in $(seq 0 999); do
    touch -d "@$(( 757382400 + (n * 104729 % 1000) * 250000 + n ))" "L$(printf %04d "$n").LOG"
  done; touch "${length_names[@]}")
}

generate
echo "Generated the drive C: in $drive (64 entries in 28 forums and 15 groups, 355 files matching NAME??. and ${#length_names[@]} others in every folder of C:\\LOG, 1000 global logs)."

export DOSDRIVE_C=$drive
cd "$drive"
fails=0
pass() { echo "PASS  $*"; }
fail() { echo "FAIL  $*"; fails=$((fails + 1)); }

# ---------------------------------------------------------------- cases
q() { printf '%q ' "$@"; }
# all_inputs LOGDIR COUNT [split]: the logs and companion files a build of COUNT
# entries reads.
all_inputs() {
  local dir=$1 count=$2 n
  for n in "${entries[@]:0:count}"; do
    printf '%s/%s/%s~O %s/%s_ ' "$dir" "$n" "$n" "$dir" "$n"
    [ "${3:-}" = split ] || printf '%s/%s# ' "$dir" "$n"
  done
}
cases=(full split pick forum glog tsrgate)
series=(e16 e32 full r0 r10)
declare -A what cmd inputs output base shell many
what[full]='full build';                  cmd[full]='./TOOLS/MENUGEN.EXE'
what[split]='full build, split mode';     cmd[split]='./TOOLS/MENUGEN.EXE /DSPLIT'
what[pick]='split pick, up to date';      cmd[pick]="./TOOLS/MENUGEN.EXE $(q '/FF01' '/GC:\SPLIT\' '/LC:\LOG')"
what[forum]='single-forum rebuild (F00)'; cmd[forum]='./TOOLS/MENUGEN.EXE /FF00'
what[glog]='global log menu 0';           cmd[glog]='./TOOLS/MENUGEN.EXE /GLOG0'
what[tsrgate]='TSRGATE, live processes';  cmd[tsrgate]="$tsrgate KITE.OVL"
what[e16]='full build, 16 entries';       cmd[e16]='./TOOLS/MENUGEN.EXE /DE16'
what[e32]='full build, 32 entries';       cmd[e32]='./TOOLS/MENUGEN.EXE /DE32'
what[r0]='full build, 0 rooms a forum';   cmd[r0]='./TOOLS/MENUGEN.EXE /DR0'
what[r10]='full build, 10 rooms a forum'; cmd[r10]='./TOOLS/MENUGEN.EXE /DR10'
inputs[full]="TOOLS/MENUGEN.DAT $(all_inputs LOG 64)";         output[full]=NAV/MENU.CFG
inputs[split]="TOOLS/SPLIT.DAT $(all_inputs LOG 64 split)";    output[split]=NAV/SPLIT.CFG
inputs[forum]="TOOLS/MENUGEN.DAT $(q LOG/F00/F00~O LOG/F00_ LOG/F00#)"; output[forum]=SPLIT/F00.CFG
inputs[glog]='TOOLS/MENUGEN.DAT';                              output[glog]=NAV/GLOG0.CFG
inputs[e16]="TOOLS/E16.DAT $(all_inputs LOG 16)";              output[e16]=NAV/MENU.CFG
inputs[e32]="TOOLS/E32.DAT $(all_inputs LOG 32)";              output[e32]=NAV/MENU.CFG
inputs[r0]="TOOLS/R0.DAT $(all_inputs LOGR0 64)";              output[r0]=NAV/MENU.CFG
inputs[r10]="TOOLS/R10.DAT $(all_inputs LOGR10 64)";           output[r10]=NAV/MENU.CFG

# The pick must find F01.CFG stamped: the first pick writes it, the second stamps it.
./TOOLS/MENUGEN.EXE '/FF01' '/GC:\SPLIT\' '/LC:\LOG'
./TOOLS/MENUGEN.EXE '/FF01' '/GC:\SPLIT\' '/LC:\LOG'
if [ "$(stat -c %Y SPLIT/F01.CFG)" = "$(stat -c %Y LOG/F01_)" ]; then
  pass "the second pick stamped C:\\SPLIT\\F01.CFG with the time of C:\\LOG\\F01_"
else
  fail "C:\\SPLIT\\F01.CFG does not carry the time of C:\\LOG\\F01_ after two picks"
fi

# The baselines. A command of one program runs without a shell (shell[c]=none), so
# that the comparison with /bin/true sees no shell at all.
cat_baseline() { echo "cat ${inputs[$1]} >/dev/null; head -c $(stat -c %s "${output[$1]}") /dev/zero >$out/baseline.out"; }
# The series first: it writes C:\NAV\MENU.CFG too, which the plans below take the full
# build's size from.
for c in "${series[@]}" "${cases[@]}"; do
  [ "$c" = tsrgate ] && continue
  rc=0; sh -c "${cmd[$c]}" >/dev/null 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "$c: MENUGEN ended with exit code $rc"
  [ -n "${output[$c]:-}" ] && base[$c]=$(cat_baseline "$c")
done
base[pick]=/bin/true;                  shell[pick]=none;     many[pick]=1
base[tsrgate]='pgrep -f KITE.OVL';     shell[tsrgate]=none;  many[tsrgate]=1
# The second baselines of the glog and pick rows.
extra_cases=(glog-stat pick-stat full-io split-io forum-io glog-io)
what[glog-stat]='global log menu 0';   cmd[glog-stat]=${cmd[glog]}
base[glog-stat]="stat -c '%n %s %Y' GLOG/*.LOG >/dev/null; ${base[glog]}"
what[pick-stat]='split pick, up to date'; cmd[pick-stat]=${cmd[pick]}
base[pick-stat]='stat -c %Y SPLIT/F01.CFG LOG/F01_ LOG/F01#';   shell[pick-stat]=none; many[pick-stat]=1
# IOBASE (bench/iobase.cpp) in one process makes the reads, listings and
# writes of each run (bench/plans.sh), through the same host backend.
source "$root/bench/plans.sh"
mkdir -p PLANS
write_plans PLANS "$drive"
# RAWIO (bench/rawio.cpp) takes the same plans and makes only the system calls that
# read the inputs, list the folders with getdents64 and write the output, on the
# host paths straight: the floor every goal below is set against. The split-mode full
# build is held to the drive's raw I/O, the full build's plan (its inputs read, the
# folders it lists listed): reading the same logs and searching no pad folder, it must
# cost no more. Two more rows tell where the floor of a run of its own lies: the split
# build against the raw I/O of its own plan, and the global log menu against the raw
# I/O with the look-up of each entry's stamp and size that a DOS search reads from the
# directory (rawio -s); and the full build against the raw I/O that writes its output
# beside the menu file and renames it over it, as the menu file is replaced (rawio
# -r): on ext4 the rename starts the new file's write-back at once.
raw_cases=(full-raw split-raw forum-raw glog-raw)
declare -A plan_of=([full]=FULL [split]=FULL [forum]=FORUM [glog]=GLOG)
for c in full split forum glog; do
  what[$c-io]=${what[$c]}; cmd[$c-io]=${cmd[$c]}; shell[$c-io]=none
  base[$c-io]="$iobase $(q "C:\\PLANS\\$(echo "$c" | tr a-z A-Z).PLN")"
  what[$c-raw]=${what[$c]}; cmd[$c-raw]=${cmd[$c]}; shell[$c-raw]=none
  base[$c-raw]="$rawio PLANS/${plan_of[$c]}.PLN"
done
raw_info=(split-own glog-stamps full-replace)
what[split-own]=${what[split]}; cmd[split-own]=${cmd[split]}; shell[split-own]=none
base[split-own]="$rawio PLANS/SPLIT.PLN"
what[glog-stamps]=${what[glog]}; cmd[glog-stamps]=${cmd[glog]}; shell[glog-stamps]=none
base[glog-stamps]="$rawio -s PLANS/GLOG.PLN"
what[full-replace]=${what[full]}; cmd[full-replace]=${cmd[full]}; shell[full-replace]=none
base[full-replace]="$rawio -r PLANS/FULL.PLN"
declare -A goal=([full-raw]=1.15 [split-raw]=1.0 [forum-raw]=1.15 [glog-raw]=1.3 [pick]=1.1)

# ---------------------------------------------------------------- timing
if ! command -v hyperfine >/dev/null && [ "$(id -u)" = 0 ] && [ -z "${BENCH_NO_HYPERFINE:-}" ]; then
  { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine; }; } >/dev/null 2>&1 || true
fi
now_ns() { if [ -n "${EPOCHREALTIME:-}" ]; then echo $(( ${EPOCHREALTIME/./} * 1000 )); else date +%s%N; fi; }
median_ms() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m / 1e6 }'; }

declare -A t_run t_base p_run p_base
use_hyperfine=
command -v hyperfine >/dev/null && [ -z "${BENCH_NO_HYPERFINE:-}" ] && use_hyperfine=1
# time_pair NAME: the medians of the case and its baseline, measured side by side.
time_pair() {
  local c=$1 i t0 t1 t2
  if [ -n "$use_hyperfine" ]; then
    local n=$runs warm=3
    # The pick and TSRGATE take a millisecond or so, where a scheduler's
    # hiccup weighs as much as the run itself: they get twenty times the
    # runs, to steady their medians.
    [ -n "${many[$c]:-}" ] && n=$((runs * 20)) warm=20
    local -a opts=(--style none --warmup "$warm" --runs "$n" --export-json "$out/hyperfine-$c.json")
    # Both sides of the pick and TSRGATE rows are single programs: no shell at all
    # (hyperfine discards their output).
    # TSRGATE and pgrep end with 1 when they find nothing or something; that is no
    # failure here.
    [ "${shell[$c]:-}" = none ] && opts+=(-N)
    [ "$c" = tsrgate ] && opts+=(-i)
    hyperfine "${opts[@]}" "${cmd[$c]}" "${base[$c]}" >/dev/null 2>&1
    local -a meds
    meds=($(grep -o '"median": *[0-9.e-]*' "$out/hyperfine-$c.json" | awk '{ printf "%.3f\n", $2 * 1000 }'))
    t_run[$c]=${meds[0]}; t_base[$c]=${meds[1]}
  else
    for i in 1 2 3; do sh -c "${cmd[$c]}" >/dev/null 2>&1; sh -c "${base[$c]}" >/dev/null 2>&1; done
    : >"$out/times-$c-m"; : >"$out/times-$c-b"
    for i in $(seq "$runs"); do
      t0=$(now_ns); sh -c "${cmd[$c]}" >/dev/null 2>&1 || :; t1=$(now_ns)
      sh -c "${base[$c]}" >/dev/null 2>&1 || :; t2=$(now_ns)
      echo $((t1 - t0)) >>"$out/times-$c-m"; echo $((t2 - t1)) >>"$out/times-$c-b"
    done
    t_run[$c]=$(median_ms <"$out/times-$c-m"); t_base[$c]=$(median_ms <"$out/times-$c-b")
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
base_name() {
  case $1 in
    pick) echo /bin/true ;; tsrgate) echo 'pgrep -f' ;; glog-stat) echo 'cat + stat' ;; pick-stat) echo stat ;;
    *-io) echo iobase ;; *) echo cat ;;
  esac
}

if [ -n "$use_hyperfine" ]; then
  how="hyperfine $(hyperfine --version | awk '{print $2}'), medians of $runs runs after 3 warm-up runs; shell start-up subtracted; pick and tsrgate without a shell, $((runs * 20)) runs after 20"
else
  how="bash loop, median of $runs runs after 3 warm-up runs, each command under sh -c"
fi
for c in "${cases[@]}" "${raw_cases[@]}" "${raw_info[@]}" "${extra_cases[@]}" "${series[@]}"; do
  [ "$c" = full ] && [ -n "${t_run[full]:-}" ] && continue
  time_pair "$c"
done
# The goals' rows once more, each run and its baseline in turns (bench/pairs.cpp):
# the median of the pairs' ratios, which a load that comes and goes moves least.
declare -A r_pair
goal_rows=("${raw_cases[@]}" "${raw_info[@]}" pick)
for c in "${goal_rows[@]}"; do
  n=$runs; [ -n "${many[$c]:-}" ] && n=$((runs * 20))
  eval "set -- ${cmd[$c]} -- ${base[$c]}"
  read -r pr pb pq < <("$pairs" "$n" "$@" || echo '- - -')
  p_run[$c]=$pr; p_base[$c]=$pb; r_pair[$c]=$pq
done

# ---------------------------------------------------------------- instructions
# callgrind_total OUT COMMAND...: the user-space instructions of one run (start-up
# included), which do not move with the machine's load as the milliseconds do.
declare -A ir_run ir_base
callgrind_total() {
  local file=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$file" "$@" >/dev/null 2>"$file.log" || :
  awk '/Collected :/ { print $NF }' "$file.log"
}
have_valgrind=
command -v valgrind >/dev/null && have_valgrind=1
if [ -n "$have_valgrind" ]; then
  for c in full split forum glog pick; do
    eval "set -- ${cmd[$c]}"
    ir_run[$c]=$(callgrind_total "$out/callgrind-$c.out" "$@")
  done
  for c in full split forum glog; do
    ir_base[$c-raw]=$(callgrind_total "$out/callgrind-$c-raw.out" $rawio "PLANS/${plan_of[$c]}.PLN")
    ir_run[$c-raw]=${ir_run[$c]}
  done
  ir_base[split-own]=$(callgrind_total "$out/callgrind-split-own.out" $rawio PLANS/SPLIT.PLN)
  ir_base[glog-stamps]=$(callgrind_total "$out/callgrind-glog-stamps.out" $rawio -s PLANS/GLOG.PLN)
  ir_base[full-replace]=$(callgrind_total "$out/callgrind-full-replace.out" $rawio -r PLANS/FULL.PLN)
  ir_run[split-own]=${ir_run[split]}; ir_run[glog-stamps]=${ir_run[glog]}; ir_run[full-replace]=${ir_run[full]}
  ir_base[pick]=$(callgrind_total "$out/callgrind-true.out" /bin/true)
  # The full build's directory search per name it listed: find-first and find-next
  # with all they call, over the entries (. and .. among them) of the 64 folders.
  search_ir=$(callgrind_annotate --inclusive=yes "$out/callgrind-full.out" 2>/dev/null | awk '
    { gsub(",", "", $1) }
    /dos::find_first\(char const\*, unsigned short, dos::FindData&, dos::FindFields\)/ { if ($1 + 0 > f) f = $1 + 0 }
    /dos::find_next\(dos::FindData&\)/ { if ($1 + 0 > n) n = $1 + 0 }
    END { print f + n }')
  listed=0
  for n in "${entries[@]}"; do listed=$((listed + $(ls -a "LOG/$n" | wc -l))); done
fi
mega() { awk -v n="${1:-}" 'BEGIN { if (n == "") print "-"; else if (n >= 1e6) printf "%.2f M", n / 1e6; else printf "%.1f K", n / 1e3 }'; }

echo
echo "Timing ($how; TZ=UTC, current folder C:\\):"
printf '%-38s %10s %12s %12s %7s\n' case 'run ms' baseline 'baseline ms' ratio
for c in "${cases[@]}" "${extra_cases[@]}"; do
  name=${c%-stat}; name=${name%-io}
  printf '%-38s %10s %12s %12s %7s\n' "$name: ${what[$c]}" "${t_run[$c]}" "$(base_name "$c")" "${t_base[$c]}" \
    "$(ratio "${t_run[$c]}" "${t_base[$c]}")"
done
echo "cat: cat of the files MENUGEN reads to /dev/null, then head -c of its output's size to a"
echo "file; cat + stat: also a stat of every file in C:\\GLOG; stat: a stat of the pick's three files;"
echo "iobase: one process that makes the run's DOS calls through the same host backend (bench/iobase.cpp)."
echo
echo "Goals, each against its baseline in the same run (raw: bench/rawio.cpp reads the inputs,"
echo "lists the folders with getdents64 and writes the output, and nothing else; the split-mode"
echo "full build against the full build's raw I/O, the drive's, as it reads the same logs and"
echo "searches no folder); instructions by callgrind, start-up included:"
raw_label() {
  case $1 in
    pick) echo /bin/true ;; split-raw) echo 'raw, full' ;; split-own) echo 'raw, own' ;; glog-stamps) echo 'raw + stamps' ;;
    full-replace) echo 'raw, renamed' ;;
    *) echo raw ;;
  esac
}
echo "Milliseconds as hyperfine took them (one side's runs, then the other's), then in pairs: the"
echo "median of $runs runs of each ($((runs * 20)) for the pick) taken in turns, and the median of the"
echo "pairs' ratios, by which a goal is met or missed:"
printf '%-38s %9s %12s %9s %7s  %9s %9s %7s %6s  %s\n' case 'run ms' baseline 'base ms' ratio 'pair run' 'pair base' ratio goal \
  'instructions: run, baseline'
goal_row() {  # CASE GOAL
  local c=$1 g=$2 r verdict=
  r=$(ratio "${t_run[$c]}" "${t_base[$c]}")
  [ "$g" != - ] && verdict=$(awk -v r="${r_pair[$c]}" -v g="$g" 'BEGIN { print (r != "-" && r <= g) ? "met" : "MISSED" }')
  printf '%-38s %9s %12s %9s %7s  %9s %9s %7s %6s  %s, %s  %s\n' "${c%-*}: ${what[$c]}" "${t_run[$c]}" \
    "$(raw_label "$c")" "${t_base[$c]}" "$r" "${p_run[$c]}" "${p_base[$c]}" "${r_pair[$c]}" "$g" \
    "$(mega "${ir_run[$c]:-}")" "$(mega "${ir_base[$c]:-}")" "$verdict"
}
for c in "${raw_cases[@]}" pick; do goal_row "$c" "${goal[$c]}"; done
echo "For comparison, no goals: the split build against the raw I/O of its own plan (the logs"
echo "it reads, no folder listed), and the global log menu against the raw I/O with an fstatat"
echo "of each of the 255 entries whose stamp and size it shows (rawio -s), and the full build"
echo "against the raw I/O that writes the menu file beside it and renames it over it (rawio -r):"
for c in "${raw_info[@]}"; do goal_row "$c" -; done
if [ -n "$have_valgrind" ] && [ "$listed" -gt 0 ]; then
  awk -v i="$search_ir" -v n="$listed" \
    'BEGIN { printf "full: directory search %.2f M instructions for %d names listed: %.0f a name\n", i / 1e6, n, i / n }'
fi
echo
echo "Growth of the full build (MENUGEN ms, and the same against its own cat baseline):"
printf '%-38s %10s %12s %7s\n' case 'run ms' 'baseline ms' ratio
for c in e16 e32 full r0 r10; do
  label=${what[$c]}; [ "$c" = full ] && label='full build, 64 entries, 20 rooms'
  printf '%-38s %10s %12s %7s\n' "$label" "${t_run[$c]}" "${t_base[$c]}" "$(ratio "${t_run[$c]}" "${t_base[$c]}")"
done
awk -v a="${t_run[e16]}" -v b="${t_run[full]}" \
  'BEGIN { printf "per entry, from 16 to 64 entries: %.3f ms\n", (b - a) / 48 }'
awk -v a="${t_run[r0]}" -v b="${t_run[full]}" \
  'BEGIN { printf "per forum, from 0 to 20 rooms: %.3f ms\n", (b - a) / 64 }'

# ---------------------------------------------------------------- system calls
# drive_calls TRACE: what the traced run did with files under the drive folder, from
# `strace -f -s 512 -e trace=openat,read,close,getdents64,newfstatat,statx,fstat`;
# prints "files folders reads bytes getdents stats read_files" (read_files: the files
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
    /^fstat\(/ { f = fdof($0); if (f in open_) stats++; next }
    END {
      list = ""; for (p in seen) list = list (list == "" ? "" : "|") substr(p, length(root) + 1)
      printf "%d %d %d %d %d %d %s\n", files, dirs, reads, bytes, getd, stats, (list == "" ? "-" : list)
    }' "$1"
}

# The stat-like calls of a strace -c summary.
stat_like() { awk '/^-----/ { body = !body; next } body && $NF ~ /^(newfstatat|statx|fstat|lstat|stat|access)$/ { s += $4 } END { print s + 0 }' "$1"; }

echo
if ! command -v strace >/dev/null; then
  echo "strace is not installed: no system call counts."
else
  echo "System calls per run (strace -f -c; 'under C:' counts only files and folders in the drive):"
  declare -A opened_files total stats_of
  for c in "${cases[@]}" e16 e32 r0 r10; do
    eval "strace -f -c -o \"\$out/strace-$c-summary.txt\" ${cmd[$c]}" >/dev/null 2>&1 || :
    eval "strace -f -s 512 -e trace=openat,read,close,getdents64,newfstatat,statx,fstat \
      -o \"\$out/strace-$c-trace.txt\" ${cmd[$c]}" >/dev/null 2>&1 || :
    total[$c]=$(awk '$NF == "total" { print $4 }' "$out/strace-$c-summary.txt")
    stats_of[$c]=$(stat_like "$out/strace-$c-summary.txt")
    case " ${cases[*]} " in *" $c "*) ;; *) continue ;; esac
    kinds=$(awk '/^-----/ { body = !body; next } body && NF >= 5 { print $NF, $4 }' "$out/strace-$c-summary.txt" |
      sort -k2,2nr | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
    read -r files dirs reads bytes getd stats readfiles < <(drive_calls "$out/strace-$c-trace.txt")
    opened_files[$c]=$(awk -v root="$drive/" '/^[0-9]+ +openat\(/ && index($0, "\"" root) && !/O_DIRECTORY/ && !/= -1/ {
      match($0, /"[^"]*"/); print substr($0, RSTART + 1 + length(root), RLENGTH - 2 - length(root)) }' \
      "$out/strace-$c-trace.txt" | sort | tr '\n' ' ')
    inbytes=0; for f in ${inputs[$c]:-}; do f=${f//\\/}; inbytes=$((inbytes + $(stat -c %s "$f"))); done
    echo "$c: ${what[$c]}: ${total[$c]} calls, ${stats_of[$c]} of them stat-like"
    echo "    by kind: $kinds"
    [ "$c" = tsrgate ] && continue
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
  total[full]=$(awk '$NF == "total" { print $4 }' "$out/strace-full-summary.txt")
  echo
  echo "System calls against the raw I/O (strace -f -c of one run of either, start-up included):"
  printf '%-38s %8s %13s %8s\n' case MENUGEN baseline calls
  raw_calls() {  # NAME ARGS...: the system calls of one rawio run
    local name=$1; shift
    strace -f -c -o "$out/strace-$name-summary.txt" "$rawio" "$@" >/dev/null 2>&1 || :
    awk '$NF == "total" { print $4 }' "$out/strace-$name-summary.txt"
  }
  for c in full split forum glog; do
    printf '%-38s %8s %13s %8s\n' "$c: ${what[$c]}" "${total[$c]}" "$(raw_label "$c-raw")" \
      "$(raw_calls "$c-raw" "PLANS/${plan_of[$c]}.PLN")"
  done
  printf '%-38s %8s %13s %8s\n' "split: ${what[split]}" "${total[split]}" "$(raw_label split-own)" \
    "$(raw_calls split-own PLANS/SPLIT.PLN)"
  printf '%-38s %8s %13s %8s\n' "glog: ${what[glog]}" "${total[glog]}" "$(raw_label glog-stamps)" \
    "$(raw_calls glog-stamps -s PLANS/GLOG.PLN)"
  echo
  echo "System calls of the full build as it grows:"
  printf '%-38s %8s %8s\n' case calls stat-like
  for c in e16 e32 full r0 r10; do
    label=${what[$c]}; [ "$c" = full ] && label='full build, 64 entries, 20 rooms'
    printf '%-38s %8s %8s\n' "$label" "${total[$c]}" "${stats_of[$c]}"
  done
  per_forum=$(awk -v a="${total[e16]}" -v b="${total[full]}" 'BEGIN { printf "%.2f", (b - a) / 48 }')
  per_forum_stats=$(awk -v a="${stats_of[e16]}" -v b="${stats_of[full]}" 'BEGIN { printf "%.2f", (b - a) / 48 }')
  echo "per forum, from 16 to 64 entries: $per_forum calls, $per_forum_stats of them stat-like"
  spread=$(awk -v a="${total[r0]}" -v b="${total[r10]}" -v c="${total[full]}" 'BEGIN {
    lo = a; hi = a; if (b < lo) lo = b; if (c < lo) lo = c; if (b > hi) hi = b; if (c > hi) hi = c
    printf "%.2f", (hi - lo) / 64 }')
  echo "per forum, between 0, 10 and 20 rooms a forum: a spread of $spread calls"
  if awk -v p="$per_forum" 'BEGIN { exit !(p <= 25) }'; then
    pass "full: $per_forum system calls per forum, at most 25"
  else
    fail "full: $per_forum system calls per forum, more than 25"
  fi
  if awk -v s="$spread" 'BEGIN { exit !(s <= 2) }'; then
    pass "full: flat in rooms, a spread of $spread calls a forum between 0 and 20 rooms"
  else
    fail "full: grows with rooms, a spread of $spread calls a forum between 0 and 20 rooms"
  fi
  echo "Traces and summaries: $out/strace-*.txt"
fi

# The series and the baselines write C:\NAV\MENU.CFG too: the drive is left with the
# full build's, whose size the plans of bench/plans.sh take.
sh -c "${cmd[full]}" >/dev/null 2>&1 || :

echo
if [ "$fails" = 0 ]; then echo "All checks passed."; else echo "$fails check(s) failed."; exit 1; fi
