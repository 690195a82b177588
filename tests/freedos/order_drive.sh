#!/usr/bin/env bash
# The drive of the slot order table: C:\GLOG, 25 files in a scrambled
# order, five to each of five stamps; C:\GLOGB, 300 files of one stamp in
# reverse name order; W:\order, the write order of C: (every file under
# C:\LOG in reverse name order, then those two folders as written). And the
# menus that the global log menu format's rules give for them, made here:
# W:\ties.dos and W:\cut.dos in slot order (FreeDOS), W:\ties.native and
# W:\cut.native in name order (the native build), see docs/logs.md.
set -uo pipefail
c=$C
# TIES: file k (1 to 25) is T<k>.LOG, k * 397 bytes, with stamp k % 5 (a
# day apart, even seconds); written in the order k = 7j mod 25 + 1.
mkdir -p "$c/GLOG" "$c/GLOGB"
stamp() { echo $(( 1000000000 + $1 * 86400 + 3600 )); }
ties_written=()
for ((j = 0; j < 25; j++)); do
  k=$(( 7 * j % 25 + 1 ))
  head -c $((k * 397)) /dev/zero >"$c/GLOG/T$k.LOG"
  touch -d "@$(stamp $((k % 5)))" "$c/GLOG/T$k.LOG"
  ties_written+=("T$k.LOG")
done
cut_written=()
for ((k = 300; k >= 1; k--)); do
  name=$(printf 'Z%03d' $k)
  printf '%d\n' $k >"$c/GLOGB/$name"
  touch -d "@$(stamp 9)" "$c/GLOGB/$name"
  cut_written+=("$name")
done
{
  (cd "$c" && find LOG -mindepth 1 | LC_ALL=C sort -r)
  printf 'GLOG/%s\n' "${ties_written[@]}"
  printf 'GLOGB/%s\n' "${cut_written[@]}"
} >"$W/order"

# glog_menu PATTERN FOLDER-TEXT VIEWER FOOTER < lines "NAME SIZE EPOCH" in
# listed order: the global log menu file's bytes, from its format's rules.
glog_menu() {
  local pattern=$1 folder=$2 viewer=$3 foot=$4 keys=0123456789ABCDEFGHIJ j page=1 kb
  local -a recs stamps
  mapfile -t recs
  mapfile -t stamps < <(for r in "${recs[@]}"; do echo "@${r##* }"; done | date -u -f - '+%Y %-m %-d %-H %-M %-S')
  for ((j = 0; j < ${#recs[@]}; j++)); do
    read -r name size t <<<"${recs[j]}"
    if ((j % 20 == 0)); then
      if ((j == 0)); then printf ':main\n#x\t+1\n#y\t+1\n'
      else page=$((page + 1)); printf 'N| ----▽ next -----\t:file%d\n:file%d\n#y\t+1\n' $page $page
      fi
      printf '&c\n@v\t%s\n@g\t%s\n#f\t%s\n&c\n#h\t＜ %s ＞%2d\n' "$viewer" "$folder" "$foot" "$pattern" $page
      if ((${#recs[@]} - j > 20)); then printf '#n\t:file%d\n' $((page + 1)); fi
    fi
    kb=$(( (size + 512) / 1024 )); ((kb == 0)) && kb=1
    read -r Y M D h m s <<<"${stamps[j]}"
    printf '%s| %s |%5d K %2d/%02d/%02d %02d:%02d:%02d \t@v @g%s\n' "${keys:j%20:1}" "$name" $kb \
      $((Y - 1900)) "$M" "$D" "$h" "$m" "$s" "$name"
  done | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'
}
# records FOLDER NAME...: "NAME SIZE EPOCH" of the native copy's files, newest
# first, equal stamps in the order given.
records() {
  local folder=$1
  shift
  (cd "$folder" && stat -c '%Y %s %n' "$@") | awk '{print $1, NR, $3, $2}' | sort -k1,1nr -k2,2n | awk '{print $3, $4, $1}'
}

mapfile -t by_name < <(printf '%s\n' "${ties_written[@]}" | LC_ALL=C sort)
records "$c/GLOG" "${ties_written[@]}" | glog_menu '*.LOG' 'C:\GLOG\' PEEK 'Saved logs' >"$W/ties.dos"
records "$c/GLOG" "${by_name[@]}" | glog_menu '*.LOG' 'C:\GLOG\' PEEK 'Saved logs' >"$W/ties.native"
records "$c/GLOGB" "${cut_written[@]:0:255}" | glog_menu 'Z*.*' 'C:\GLOGB\' LESS '' >"$W/cut.dos"
mapfile -t by_name < <(printf '%s\n' "${cut_written[@]}" | LC_ALL=C sort | head -255)
records "$c/GLOGB" "${by_name[@]}" | glog_menu 'Z*.*' 'C:\GLOGB\' LESS '' >"$W/cut.native"
