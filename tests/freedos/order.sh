#!/usr/bin/env bash
# Directory slot order on FreeDOS, whose searches return entries in the
# order they were written (DOSBox and the native build return them sorted
# by name). The disk images are written out of name order:
#   PADS   every file under C:\LOG in reverse name order: the full build's
#          menu file is the native build's, byte for byte, since each pad
#          file is looked up in the forum's listing whatever its place.
#   TIES   C:\GLOG, 25 files in a scrambled order, five to each of five
#          stamps: the global log menu lists them newest first and files of
#          equal stamp in the order the search found them, slot order here.
#   CUT    C:\GLOGB, 300 files of one stamp written in reverse name order:
#          the first 255 found are listed, Z300 down to Z046, in that order.
# The expected menus are made here from the format's rules; the native
# build, which lists in name order, must give the same rules' menus with
# name order in place of slot order (docs/logs.md).
#
#   order.sh DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$@"
dos_keyword_file ORDER '@GLOGDIR0 = C:\GLOG' '@GLOGPTN0 = *.LOG' '@GLOGCFG0 = C:\NAV\GLOG0.CFG' '@GLOGVIEW0 = PEEK' \
  '@GLOGFOOT0 = Saved logs' '@GLOGDIR1 = C:\GLOGB\' '@GLOGPTN1 = Z*.*' '@GLOGCFG1 = C:\NAV\GLOG1.CFG' '@GLOGVIEW1 = LESS'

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
cp -a "$c" "$n"
cp "$dos/MENUGEN.EXE" "$c/TOOLS/MENUGEN.EXE"
ln -s "$native" "$n/TOOLS/MENUGEN.EXE"
{
  (cd "$c" && find LOG -mindepth 1 | LC_ALL=C sort -r)
  printf 'GLOG/%s\n' "${ties_written[@]}"
  printf 'GLOGB/%s\n' "${cut_written[@]}"
} >"$work/order"
fd_order=$work/order

{
  echo '@ECHO OFF'
  dos_step PADS 'C:\TOOLS\MENUGEN.EXE'
  dos_step TIES 'C:\TOOLS\MENUGEN.EXE /DC:\TOOLS\ORDER.DAT /GLOG0'
  dos_step CUT 'C:\TOOLS\MENUGEN.EXE /DC:\TOOLS\ORDER.DAT /GLOG1'
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

fail=0
say() { echo "freedos.order: $*" >&2; fail=1; }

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

[ "$(dosbox_rc "$d/PADS.RC")" = 0 ] || say "PADS: exit code $(dosbox_rc "$d/PADS.RC"), expected 0"
(cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE >"$work/pads.out" 2>"$work/pads.err" </dev/null)
cmp -s "$n/NAV/MENU.CFG" "$c/NAV/MENU.CFG" || say "PADS: the menu file differs from the native build's"
cmp -s "$work/pads.out" "$d/PADS.OUT" || say "PADS: standard output differs from the native build's"
[ "$(fd_slots "$c.img" /LOG/FABC | head -1)" = 'FABC~O' ] || say "PADS: the pad files were not written in reverse name order"
[ "$(fd_slots "$c.img" /GLOG | tr '\n' ' ')" = "${ties_written[*]} " ] || say "TIES: C:\\GLOG's slots are not in the order written"

for run in TIES CUT; do
  [ "$(dosbox_rc "$d/$run.RC")" = 0 ] || say "$run: exit code $(dosbox_rc "$d/$run.RC"), expected 0"
  [ -s "$d/$run.ERR" ] && say "$run: standard error: $(cat "$d/$run.ERR")"
done
mapfile -t by_name < <(printf '%s\n' "${ties_written[@]}" | LC_ALL=C sort)
records "$n/GLOG" "${ties_written[@]}" | glog_menu '*.LOG' 'C:\GLOG\' PEEK 'Saved logs' >"$work/ties.dos"
records "$n/GLOG" "${by_name[@]}" | glog_menu '*.LOG' 'C:\GLOG\' PEEK 'Saved logs' >"$work/ties.native"
records "$n/GLOGB" "${cut_written[@]:0:255}" | glog_menu 'Z*.*' 'C:\GLOGB\' LESS '' >"$work/cut.dos"
mapfile -t by_name < <(printf '%s\n' "${cut_written[@]}" | LC_ALL=C sort | head -255)
records "$n/GLOGB" "${by_name[@]}" | glog_menu 'Z*.*' 'C:\GLOGB\' LESS '' >"$work/cut.native"
cmp -s "$work/ties.dos" "$c/NAV/GLOG0.CFG" || say "TIES: the menu does not list equal stamps in slot order"
cmp -s "$work/cut.dos" "$c/NAV/GLOG1.CFG" || say "CUT: the menu does not hold the first 255 files in slot order"
for g in 0 1; do
  (cd "$n" && DOSDRIVE_C="$n" ./TOOLS/MENUGEN.EXE '/DC:\TOOLS\ORDER.DAT' "/GLOG$g" >/dev/null 2>&1 </dev/null)
done
cmp -s "$work/ties.native" "$n/NAV/GLOG0.CFG" || say "TIES: the native build does not list equal stamps in name order"
cmp -s "$work/cut.native" "$n/NAV/GLOG1.CFG" || say "CUT: the native build does not keep the first 255 names"

[ $fail = 0 ] && echo "freedos.order: ok"
exit $fail
