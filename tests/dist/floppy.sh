#!/usr/bin/env bash
# The DOS distribution as a user gets it. The dist target is built; the
# archive and the floppy image are listed and must hold exactly MENUGEN.DAT,
# MENUGEN.EXE, README.TXT and TSRGATE.EXE, the same bytes in both, dated
# with the changelog's date (or SOURCE_DATE_EPOCH); a second build made
# under another time zone and umask gives the same bytes. README.TXT is the
# Shift-JIS of its UTF-8 source and the licence, with CR LF line ends only.
# Then the image is mounted as drive A: inside DOSBox:
#   MENUGEN  A:\MENUGEN.EXE with the sample A:\MENUGEN.DAT beside it, on a
#            drive C: made from the example drive: menu file, standard
#            output, standard error and exit code as the native build's
#            run as A:\MENUGEN.EXE on the same files
#   SELF     A:\TSRGATE.EXE finds its own path A:\TSRGATE.EXE (exit code 1)
#   ABSENT   A:\TSRGATE.EXE does not find KITE.OVL (exit code 0)
#
#   floppy.sh BUILD-FOLDER NAME DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
build=$1 name=$2
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$3" "$4" "$5"
fail=0
say() { echo "dist.floppy: $*" >&2; fail=1; }

if ! cmake --build "$build" --target dist >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "dist.floppy: the dist target failed" >&2
  exit 1
fi
zip=$build/dist/$name.ZIP img=$build/dist/$name.IMG
names=(MENUGEN.DAT MENUGEN.EXE README.TXT TSRGATE.EXE)

# What each file must be.
mkdir -p "$work/want"
cp "$dos/MENUGEN.EXE" "$dos/TSRGATE.EXE" "$work/want/"
cp "$dos_root/examples/drive/TOOLS/MENUGEN.DAT" "$work/want/"
cat "$dos_root/dist/README.TXT.txt" "$dos_root/LICENSE" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' \
  >"$work/want/README.TXT"
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$dos_root/cmake/changelog" -STimestamp)}
day=$(date -u -d "@$epoch" +%Y-%m-%d) clock=$(date -u -d "@$epoch" +%-H:%M)
stamp="$day $clock"

# The archive.
unzip -tqq "$zip" >/dev/null 2>&1 || say "$name.ZIP does not test whole: $(unzip -tq "$zip" 2>&1)"
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "${names[*]} " ] ||
  say "$name.ZIP holds $(unzip -Z1 "$zip" | tr '\n' ' '), not ${names[*]}"
for f in "${names[@]}"; do
  unzip -p "$zip" "$f" | cmp -s - "$work/want/$f" || say "$f in $name.ZIP is not the file it should be"
done
# Entries as a DOS archiver makes them: DOS attributes, no extra fields with
# Unix owners or times.
[ "$(unzip -Zv "$zip" | grep -c 'of origin: *MS-DOS')" = ${#names[@]} ] &&
  [ "$(unzip -Zv "$zip" | grep -c 'length of extra field: *0 bytes')" = ${#names[@]} ] ||
  say "$name.ZIP's entries are not plain DOS entries"
dates=$(TZ=UTC unzip -Z -T "$zip" | awk '/^-/ {print $7}' | sort -u)
[ "$dates" = "$(date -u -d "@$epoch" +%Y%m%d.%H%M%S)" ] || say "$name.ZIP's dates are $dates, not $stamp"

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
[ "$(MTOOLSRC=/dev/null mdir -b -i "$img" :: | tr '\n' ' ')" = "$(printf '::/%s ' "${names[@]}")" ] ||
  say "$name.IMG holds $(MTOOLSRC=/dev/null mdir -b -i "$img" :: | tr '\n' ' ')"
mkdir -p "$work/disk"
for f in "${names[@]}"; do
  MTOOLSRC=/dev/null mcopy -i "$img" "::$f" "$work/disk/$f" 2>/dev/null
  cmp -s "$work/disk/$f" "$work/want/$f" || say "$f on $name.IMG is not the file it should be"
  echo "$listing" | grep -E "^${f%.*} +${f#*.} " | grep -Eq " $day +$clock " || say "$f on $name.IMG is not dated $stamp"
done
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

# From A: inside DOSBox. The example drive's own keyword file goes, so the
# run can only have read the one on the floppy.
rm "$c/TOOLS/MENUGEN.DAT"
cp -a "$c" "$n"
cp "$img" "$d/DIST.IMG"
{
  echo '@ECHO OFF'
  echo 'IMGMOUNT A D:\DIST.IMG -t floppy > NUL'
  dos_step MENUGEN 'A:\MENUGEN.EXE'
  echo 'IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\MENU.CFG > NUL'
  dos_step SELF 'A:\TSRGATE.EXE A:\TSRGATE.EXE'
  dos_step ABSENT 'A:\TSRGATE.EXE KITE.OVL'
} | dos_lines >"$d/RUN.BAT"
dosbox_run "$c" "$d" 60 || exit 1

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

sjis() { printf '%s\n' "$1" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
sjis 'A:\TSRGATE.EXEはロードされています' | cmp -s - "$d/SELF.OUT" || say "SELF: $(cat -A "$d/SELF.OUT" 2>&1)"
[ "$(dosbox_rc "$d/SELF.RC")" = 1 ] || say "SELF: exit code $(dosbox_rc "$d/SELF.RC"), expected 1"
sjis 'KITE.OVLは見つかりません' | cmp -s - "$d/ABSENT.OUT" || say "ABSENT: $(cat -A "$d/ABSENT.OUT" 2>&1)"
[ "$(dosbox_rc "$d/ABSENT.RC")" = 0 ] || say "ABSENT: exit code $(dosbox_rc "$d/ABSENT.RC"), expected 0"

[ $fail = 0 ] && echo "dist.floppy: ok ($name.ZIP $(stat -c %s "$zip") bytes; $name.IMG dated $stamp)"
exit $fail
