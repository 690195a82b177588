#!/usr/bin/env bash
# Writes a drive C: with the largest configuration the keyword file's lists
# allow, for tests/dos/largest.sh:
#
#   make_largest.sh FOLDER largest|room
#
#   largest  28 forums F00..F27 and 15 groups holding 36 members M00..M35
#            (64 entries, the whole log slot list); 22 @MEXEC, 22 @GEXEC,
#            5 @FEXEC; 24 @MAINF and 24 @SUBF bindings; every forum's log
#            folder holding 355 files that match NAME??.; 1000 global logs
#   room     the same lists with every record's text at its room (names of
#            6 bytes, titles, comments, labels and commands cut at their
#            rooms) and every setting that names no file the run opens at
#            its room as well
#
# C:\TOOLS\MENUGEN.DAT (full build), SPLIT.DAT (split mode), C:\LOG with the
# message log, library log and companion file of every entry (Shift-JIS
# markers, CR LF lines), C:\GLOG\L0000.LOG..L0999.LOG, and the empty folders
# C:\NAV and C:\SPLIT.
set -euo pipefail
dir=$1 kind=$2
mkdir -p "$dir"/{TOOLS,LOG,NAV,SPLIT,GLOG,BIN}

# Shift-JIS bytes of the log markers.
lt=$'\x81\x83' gt=$'\x81\x84' number=$'\x94\xd4\x8d\x86'
keys=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ
long=$(printf 'L%.0s' $(seq 1 200))
room() { printf '%s' "${2:0:$1}"; }   # the first $1 bytes of $2
# The values of X70 and Y70 for the "room" drive.
x70=$(printf 'X%.0s' $(seq 1 70)) y70=$(printf 'Y%.0s' $(seq 1 70))

entries=()
if [ "$kind" = room ]; then
  for i in $(seq 0 63); do entries+=("$(printf 'FR%04d' "$i")"); done
else
  for i in $(seq 0 27); do entries+=("$(printf 'F%02d' "$i")"); done
  for i in $(seq 0 35); do entries+=("$(printf 'M%02d' "$i")"); done
fi

# The endings of one folder's 355 names: the 60 pad files, the companion
# file and 294 others.
endings=()
for r in 1 2 3 4 5 6 7 8 9 A; do endings+=("_$r" "%$r" "#$r" "~$r" "&$r" "\$$r"); done
for c1 in {B..Z}; do endings+=("$c1"); done
for c1 in {B..Z}; do for c2 in {B..L}; do
  (( ${#endings[@]} < 354 )) || break 2
  endings+=("$c1$c2")
done; done

for name in "${entries[@]}"; do
  {
    printf 'GO %s\r\n%sForum %s signboard%s    %s\r\n1:Notices  *:Board  3:Conference\r\n' "$name" "$lt" "$name" "$gt" "$name"
    printf '%s  Messages (New)  Latest  Room\r\n' "$number"
    for r in $(seq 1 20); do printf '%4d   %3d  (  %2d)  95/03/%02d  Room %d of %s\r\n' "$r" $((r * 7)) $((r % 5)) "$r" "$r" "$name"; done
    printf '%s\r\nEnter a room number.\r\n' "$gt"
  } >"$dir/LOG/${name}_"
  {
    printf 'GO %s\r\n%sForum %s signboard%s    %s\r\n' "$name" "$lt" "$name" "$gt" "$name"
    printf '%s  Files  Registered  Latest  Library\r\n' "$number"
    for r in $(seq 1 20); do printf '%4d   %3d    %3d  95/04/%02d  Library %d of %s\r\n' "$r" $((r * 3)) $((r * 2)) "$r" "$r" "$name"; done
    printf '%s\r\n' "$gt"
  } >"$dir/LOG/${name}#"
  mkdir -p "$dir/LOG/$name"
  printf '%sNotices of %s%s\r\n' "$lt" "$name" "$gt" >"$dir/LOG/$name/$name~O"
  (cd "$dir/LOG/$name" && touch "${endings[@]/#/$name}")
  touch -d '1995-06-01 10:00:00' "$dir/LOG/${name}_" "$dir/LOG/${name}#"
done

for n in $(seq 0 999); do
  head -c $(( (n * 7919) % 10000 )) /dev/zero >"$dir/GLOG/L$(printf %04d "$n").LOG"
done
(cd "$dir/GLOG" && for n in $(seq 0 999); do
  touch -d "@$(( 757382400 + (n * 104729 % 1000) * 250000 + n * 2 ))" "L$(printf %04d "$n").LOG"
done)

# text ROOM WORD: WORD, or in the "room" drive WORD and 140 more bytes, cut
# at ROOM: a keyword line holds only 89 bytes, so the long part comes from
# the environment variables X70 and Y70 (70 bytes each), which the runs of
# largest.sh set.
text() {
  # The byte behind a variable's closing '%' is copied as it stands, so a
  # dash parts the two.
  if [ "$kind" = room ]; then printf '%s%%X70%%-%%Y70%%' "${2// /}"; else printf '%s' "$2"; fi
}
{
  echo '@OUTFILE = C:\NAV\MENU.CFG'
  echo '@LOGDIR = C:\LOG'
  echo '@SPLITCFG = C:\SPLIT'
  echo '@GLOGDIR0 = C:\GLOG'
  echo '@GLOGPTN0 = *.LOG'
  echo '@GLOGCFG0 = C:\NAV\GLOG0.CFG'
  echo '@GLOGVIEW0 = PEEK'
  echo '@GLOGDIR1 = C:\GLOG'
  echo '@GLOGPTN1 = L00*.LOG'
  echo '@GLOGCFG1 = C:\NAV\GLOG1.CFG'
  echo "@GLOGVIEW1 = $(text 79 View1)"
  echo "@GLOGFOOT1 = $(text 79 Foot1)"
  echo '@GLOGDIR2 = C:\NOGLOG'
  echo '@GLOGPTN2 = *.*'
  echo '@GLOGCFG2 = C:\NAV\GLOG2.CFG'
  echo '@GLOGVIEW2 = PEEK'
  if [ "$kind" = room ]; then
    for k in EDITOR:29 NAVCFG:99 PADDIR:99 DOWNDIR:99 MESVIEW:49 RTNVIEW:49 LIBVIEW:49 MAINNAME:19 CFGTYPE:9 \
      PAGER:49 TMPDIR:49 FILER:49 GLOGFOOT0:79; do
      echo "@${k%%:*} = $(text "${k#*:}" "${k%%:*}")"
    done
    # The marks and footers take the line as written, unexpanded.
    for k in NXMARK EXMARK MEXMARK REXMARK BEXMARK FEXMARK; do echo "@$k =$(room 12 "<$k>$long")"; done
    echo "@MAINFOOT =$(room 78 " Main$long")"
    for k in MESFOOT RTNFOOT LIBFOOT; do echo "@$k =$(room 78 " $k$long")"; done
    echo '@FUNCKEY = 4+4+4 layout'
    for k in MAINWP MESWP RTNWP LIBWP; do echo "@$k = 123,456"; done
    for k in MAINCOLOR MESCOLOR RTNCOLOR LIBCOLOR CURSOR; do echo "@$k = 7"; done
  fi
  n=0
  for (( f = 0; f < 28; f++ )); do
    echo "@FORUM = ${keys:f:1}X,${entries[n]},$(text 12 "Title ${entries[n]} "),$(text 40 "Comment on ${entries[n]} ")"
    n=$((n + 1))
  done
  g=0
  for size in 3 3 3 3 3 3 2 2 2 2 2 2 2 2 2; do
    echo "@GROUPE = ${keys:g+10:1},$(text 39 "Group $g ")"
    for (( i = 0; i < size; i++ )); do
      echo "@MEMBER = ${keys:i:1},${entries[n]},$(text 12 "Title ${entries[n]} "),$(text 40 "Comment on ${entries[n]} ")"
      n=$((n + 1))
    done
    g=$((g + 1))
  done
  for k in $(seq 1 22); do
    echo "@MEXEC = ${keys:k+9:1},$(text 40 "Main command $k "),$(text 128 "COMMAND /C MAIN$k.BAT ")"
    echo "@GEXEC = ${keys:k+9:1},$(text 40 "Group command $k "),$(text 128 "COMMAND /C GROUP$k.BAT ")"
  done
  for k in 1 2 3 4; do echo "@FEXEC = ${keys:k+20:1},$(text 40 "Forum command $k "),$(text 128 "PEEK @s_$k ")"; done
  echo "@FEXEC = Z,$(text 40 "Notices "),PEEK (@s~O)"
  for k in $(seq 1 24); do
    echo "@MAINF = $(text 6 "M$k"),$(text 127 "COMMAND /C MAINKEY$k.BAT ")"
    echo "@SUBF = $(text 6 "S$k"),$(text 127 "COMMAND /C SUBKEY$k.BAT ")"
  done
} | sed 's/$/\r/' >"$dir/TOOLS/MENUGEN.DAT"
{ cat "$dir/TOOLS/MENUGEN.DAT"; printf '@OUTFILE = C:\\NAV\\SPLIT.CFG\r\n@CFGSTYL = SPLIT\r\n'; } >"$dir/TOOLS/SPLIT.DAT"
printf 'X70=%s\nY70=%s\n' "$x70" "$y70" >"$dir/TOOLS/ENV.TXT"
