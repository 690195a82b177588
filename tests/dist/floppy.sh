#!/usr/bin/env bash
# The DOS distribution as a user gets it, as the dist target (the test
# dist.build) made it in BUILD-FOLDER/dist. The archive and the floppy
# image are listed and must hold exactly FILE_ID.DIZ, MENUGEN.DAT,
# MENUGEN.EXE, README.TXT, TSRGATE.EXE, the example drive's
# logs and pad files in LOG\ and an empty NAV\, the same bytes in both,
# dated with the changelog's date (or SOURCE_DATE_EPOCH); a second build
# made under another time zone and umask gives the same bytes. README.TXT is
# the Shift-JIS of its UTF-8 source and the licence, with CR LF line ends
# only; FILE_ID.DIZ is ASCII, at most 10 lines of 45 characters.
# Then the image is mounted as drive A: inside DOSBox, on an empty drive C:
# into which DOS itself copies A:\LOG and makes C:\NAV, as README.TXT says:
#   MENUGEN  A:\MENUGEN.EXE with the sample A:\MENUGEN.DAT beside it: a
#            real menu (the logs' titles, pad files marked present), and
#            menu file, standard output, standard error and exit code as
#            the native build's run as A:\MENUGEN.EXE on the same files
#   SELF     A:\TSRGATE.EXE finds its own path A:\TSRGATE.EXE (exit code 1)
#   ABSENT   A:\TSRGATE.EXE does not find KITE.OVL (exit code 0)
#
#   floppy.sh BUILD-FOLDER NAME DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
build=$1 name=$2
source "$(dirname "$0")/../dos/dosbox.sh"
source "$(dirname "$0")/zip.sh"
dos_example_test "$3" "$4" "$5"
fail=0
say() { echo "dist.floppy: $*" >&2; fail=1; }

zip=$build/dist/$name.ZIP img=$build/dist/$name.IMG
names=(FILE_ID.DIZ MENUGEN.DAT MENUGEN.EXE README.TXT TSRGATE.EXE)
mapfile -t logs < <(cd "$dos_root/examples/drive" && find LOG -type f | LC_ALL=C sort)
mapfile -t log_dirs < <(cd "$dos_root/examples/drive" && find LOG -mindepth 1 -type d | LC_ALL=C sort)

# What each file must be.
mkdir -p "$work/want"
cp "$dos/MENUGEN.EXE" "$dos/TSRGATE.EXE" "$work/want/"
cp "$dos_root/examples/drive/TOOLS/MENUGEN.DAT" "$work/want/"
cp -r "$dos_root/examples/drive/LOG" "$work/want/LOG"
sed 's/$/\r/' "$dos_root/dist/FILE_ID.DIZ.txt" >"$work/want/FILE_ID.DIZ"
cat "$dos_root/dist/README.TXT.txt" "$dos_root/LICENSE" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' \
  >"$work/want/README.TXT"
epoch=$(dist_epoch "$dos_root/cmake/changelog")
day=$(date -u -d "@$epoch" +%Y-%m-%d) clock=$(date -u -d "@$epoch" +%-H:%M)
stamp="$day $clock"

# The archive.
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "${names[*]} ${logs[*]} NAV/ " ] ||
  say "$name.ZIP holds $(unzip -Z1 "$zip" | tr '\n' ' '), not ${names[*]} ${logs[*]} NAV/"
for f in "${names[@]}" "${logs[@]}"; do
  unzip -p "$zip" "$f" | cmp -s - "$work/want/$f" || say "$f in $name.ZIP is not the file it should be"
done
# Entries as a DOS archiver makes them: DOS attributes, no extra fields with
# Unix owners or times.
dist_zip_plain "$zip" "$name.ZIP" MS-DOS "$epoch"

# The floppy image.
[ "$(stat -c %s "$img")" = 1474560 ] || say "$name.IMG has $(stat -c %s "$img") bytes, not 1474560"
# Total sectors (word at 13h), media byte (15h) and the boot signature.
[ "$(od -An -tx1 -j19 -N3 "$img" | tr -d ' ')" = 400bf0 ] || say "$name.IMG's boot sector is not that of a 1.44 MB disk"
[ "$(od -An -tx1 -j510 -N2 "$img" | tr -d ' ')" = 55aa ] || say "$name.IMG's boot sector has no signature"
listing=$(MTOOLSRC=/dev/null TZ=UTC mdir -i "$img" :: 2>&1)
echo "$listing" | grep -q "Volume in drive : is $name" || say "$name.IMG's volume label is not $name"
# The serial number is the source date's seconds in hexadecimal.
serial=$(printf '%08X' $((epoch & 0xFFFFFFFF)))
echo "$listing" | grep -q "Serial Number is ${serial:0:4}-${serial:4}" || say "$name.IMG's serial number is not $serial"
# Every entry of the disk, folders with a trailing slash.
want_tree=$( { printf '::/%s\n' "${names[@]}" LOG/ NAV/; printf '::/%s/\n' "${log_dirs[@]}"; printf '::/%s\n' "${logs[@]}"; } | LC_ALL=C sort)
have_tree=$(MTOOLSRC=/dev/null mdir -/ -b -i "$img" :: | LC_ALL=C sort)
[ "$have_tree" = "$want_tree" ] || say "$name.IMG holds $(echo $have_tree), not $(echo $want_tree)"
mkdir -p "$work/disk"
for f in "${names[@]}"; do
  MTOOLSRC=/dev/null mcopy -i "$img" "::$f" "$work/disk/$f" 2>/dev/null
  cmp -s "$work/disk/$f" "$work/want/$f" || say "$f on $name.IMG is not the file it should be"
  echo "$listing" | grep -E "^${f%.*} +${f#*.} " | grep -Eq " $day +$clock " || say "$f on $name.IMG is not dated $stamp"
done
MTOOLSRC=/dev/null mcopy -s -i "$img" ::LOG "$work/disk/" 2>/dev/null
for f in "${logs[@]}"; do
  cmp -s "$work/disk/$f" "$work/want/$f" || say "$f on $name.IMG is not the example's"
done
MTOOLSRC=/dev/null TZ=UTC mdir -/ -i "$img" ::LOG | grep -E '^[^ ].* [0-9]{4}-[0-9]{2}-[0-9]{2} ' | grep -v -E " $day +$clock " |
  grep -q . && say "files in LOG on $name.IMG are not dated $stamp"

# FILE_ID.DIZ: plain ASCII, at most 10 lines of at most 45 characters.
diz=$work/disk/FILE_ID.DIZ
LC_ALL=C grep -q '[^ -~'$'\r'']' "$diz" && say "FILE_ID.DIZ holds other than printable ASCII"
[ "$(wc -l <"$diz")" -le 10 ] || say "FILE_ID.DIZ has more than 10 lines"
LC_ALL=C awk '{ sub(/\r$/, "") } length($0) > 45' "$diz" | grep -q . && say "FILE_ID.DIZ has a line over 45 characters"

[ $fail = 0 ] || echo "$listing" >&2

# README.TXT as the floppy holds it (the archive's is the same): Shift-JIS,
# with CR LF line ends only.
readme=$work/disk/README.TXT
iconv -f CP932 -t UTF-8 "$readme" >/dev/null 2>&1 || say "README.TXT is not valid Shift-JIS"
# Every line ends in CR LF, the last one too, and there is no other CR.
if LC_ALL=C grep -q -v $'\r$' "$readme" || [ "$(tail -c1 "$readme" | od -An -tx1 | tr -d ' ')" != 0a ] ||
   [ "$(tr -cd '\r' <"$readme" | wc -c)" != "$(tr -cd '\n' <"$readme" | wc -c)" ]; then
  say "README.TXT has line ends other than CR LF"
fi

# Reproducible: the same bytes from a build elsewhere, in another time zone,
# under another umask.
(umask 077 && TZ=Asia/Tokyo bash "$dos_root/dist/make-dist.sh" "$work/again" "$name" "$dos/MENUGEN.EXE" "$dos/TSRGATE.EXE") ||
  say "a second build of the distribution failed"
for f in "$name.ZIP" "$name.IMG"; do
  cmp -s "$build/dist/$f" "$work/again/$f" || say "a second build gives another $f"
done

# From A: inside DOSBox, on a drive C: that holds nothing of the example:
# DOS copies the floppy's logs there as README.TXT says, so the run can only
# have read the keyword file and the logs of the floppy.
rm -rf "$c"/*
cp "$img" "$d/DIST.IMG"
{
  echo '@ECHO OFF'
  echo 'IMGMOUNT A D:\DIST.IMG -t floppy > NUL'
  dos_copy_tree "$dos_root/examples/drive/LOG" 'A:\LOG' 'C:\LOG'
  echo 'MD C:\NAV'
  dos_step MENUGEN 'A:\MENUGEN.EXE'
  echo 'IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\MENU.CFG > NUL'
  dos_step SELF 'A:\TSRGATE.EXE A:\TSRGATE.EXE'
  dos_step ABSENT 'A:\TSRGATE.EXE KITE.OVL'
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1
for f in "${logs[@]}"; do
  cmp -s "$c/$f" "$work/want/$f" || say "DOS's copy of A:\\${f//\//\\} on C: differs from the example's"
done

# The same files for the native run: the floppy's logs on an empty C:.
mkdir -p "$n/NAV"
cp -r "$work/disk/LOG" "$n/LOG"

# The native build, run as A:\MENUGEN.EXE beside the floppy's keyword file.
a=$work/a
mkdir -p "$a"
cp "$work/disk/MENUGEN.DAT" "$a/MENUGEN.DAT"
ln -s "$native" "$a/MENUGEN.EXE"
(cd "$n" && DOSDRIVE_C="$n" DOSDRIVE_A="$a" "$a/MENUGEN.EXE" >"$work/native.out" 2>"$work/native.err" </dev/null
 echo $? >"$work/native.rc")
[ -s "$n/NAV/MENU.CFG" ] || say "MENUGEN: the native build wrote no menu file"
if [ ! -f "$d/MENU.CFG" ]; then say "MENUGEN: A:\\MENUGEN.EXE wrote no C:\\NAV\\MENU.CFG"
elif ! cmp -s "$d/MENU.CFG" "$n/NAV/MENU.CFG"; then say "MENUGEN: the menu file differs from the native build's"
fi
cmp -s "$d/MENUGEN.OUT" "$work/native.out" || say "MENUGEN: standard output differs from the native build's"
cmp -s "$d/MENUGEN.ERR" "$work/native.err" || say "MENUGEN: standard error differs from the native build's"
[ "$(dosbox_rc "$d/MENUGEN.RC")" = "$(cat "$work/native.rc")" ] ||
  say "MENUGEN: exit code $(dosbox_rc "$d/MENUGEN.RC"), the native build's $(cat "$work/native.rc")"
# A real menu: every forum's title and header from its log, rooms whose pad
# file is there marked and opening it.
if [ -f "$d/MENU.CFG" ]; then
  iconv -f CP932 -t UTF-8 "$d/MENU.CFG" | tr -d '\r' >"$work/menu.txt"
  for line in 'A| FABC       ＜ＡＢＣフォーラム＞' 'X| ＸＹＺ通信 ＜ＸＹＺ通信フォーラム＞' \
              '1| FPCUG      ＜ＰＣユーザーの集まり＞'; do
    grep -qF -- "$line" "$work/menu.txt" || say "MENUGEN: the menu has no entry '$line'"
  done
  grep -q $'^1| 1 (^^) .*\t@m @s_1$' "$work/menu.txt" || say "MENUGEN: no room marked present with its viewer command"
  grep -qF 'がありません' "$d/MENUGEN.ERR" 2>/dev/null && [ "$(grep -c . "$d/MENUGEN.ERR")" -gt 3 ] &&
    say "MENUGEN: more logs missing than the sample's one: $(cat "$d/MENUGEN.ERR")"
fi

sjis() { printf '%s\n' "$1" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
sjis 'A:\TSRGATE.EXEはロードされています' | cmp -s - "$d/SELF.OUT" || say "SELF: $(cat -A "$d/SELF.OUT" 2>&1)"
[ "$(dosbox_rc "$d/SELF.RC")" = 1 ] || say "SELF: exit code $(dosbox_rc "$d/SELF.RC"), expected 1"
sjis 'KITE.OVLは見つかりません' | cmp -s - "$d/ABSENT.OUT" || say "ABSENT: $(cat -A "$d/ABSENT.OUT" 2>&1)"
[ "$(dosbox_rc "$d/ABSENT.RC")" = 0 ] || say "ABSENT: exit code $(dosbox_rc "$d/ABSENT.RC"), expected 0"

[ $fail = 0 ] && echo "dist.floppy: ok ($name.ZIP $(stat -c %s "$zip") bytes; $name.IMG dated $stamp)"
exit $fail
