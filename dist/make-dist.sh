#!/usr/bin/env bash
# Makes what a DOS user downloads: NAME.ZIP and NAME.IMG, a 1.44 MB floppy
# image, each holding MENUGEN.EXE, TSRGATE.EXE, the sample keyword file
# MENUGEN.DAT (the example drive's), README.TXT (dist/README.TXT.txt and
# the licence, in Shift-JIS with CR LF line ends), FILE_ID.DIZ, and the
# example drive's forum logs and pad files in LOG\ with an empty NAV\,
# which a copy on C:\ turns into the drive the sample keyword file names.
#
#   make-dist.sh OUT-FOLDER NAME MENUGEN.EXE TSRGATE.EXE
#
# NAME is the archive's and the image's 8.3 base name, for example NAVTL100.
# Every file is dated with the source date: SOURCE_DATE_EPOCH when it is
# set, else the date of the newest entry of cmake/changelog. Together with a
# volume serial number taken from that date, two builds of the same sources
# give the same bytes. OUT-FOLDER/NAME.ZIP and NAME.IMG are replaced only
# once both were made whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/need-packages.sh" dist

if [ $# != 4 ]; then
  echo "usage: make-dist.sh OUT-FOLDER NAME MENUGEN.EXE TSRGATE.EXE" >&2
  exit 2
fi
out=$1 name=$2 menugen=$3 tsrgate=$4
fail() { echo "make-dist.sh: $*" >&2; exit 1; }
[[ $name =~ ^[A-Z0-9_]{1,8}$ ]] || fail "'$name' is no DOS file name of at most 8 characters"

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  epoch=$SOURCE_DATE_EPOCH
else
  stamp=$(sed -n 's/^ -- .*>  //p' "$root/cmake/changelog" | head -1)
  epoch=$(date -d "$stamp" +%s) || fail "cmake/changelog: no date in its newest entry"
fi
[[ $epoch =~ ^[0-9]+$ ]] || fail "the source date '$epoch' is no number of seconds"
# A DOS date word holds the years 1980 to 2107.
(( epoch >= 315532800 && epoch < 4354819200 )) || fail "the source date $epoch lies outside the years DOS can date"

# Dates in the archive and on the disk are local time without a zone; UTC
# makes them the source date's on every build machine.
export TZ=UTC SOURCE_DATE_EPOCH=$epoch
# Only the system's mtools settings, not those of whoever builds.
export MTOOLSRC=/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
files=(FILE_ID.DIZ MENUGEN.DAT MENUGEN.EXE README.TXT TSRGATE.EXE)
cp "$menugen" "$stage/MENUGEN.EXE"
cp "$tsrgate" "$stage/TSRGATE.EXE"
cp "$root/examples/drive/TOOLS/MENUGEN.DAT" "$stage/MENUGEN.DAT"
cat "$root/dist/README.TXT.txt" "$root/LICENSE" >"$stage/readme.utf8"
bash "$root/tools/menugen-sjis.in" to-sjis "$stage/readme.utf8" "$stage/README.TXT"
sed 's/$/\r/' "$root/dist/FILE_ID.DIZ.txt" >"$stage/FILE_ID.DIZ"
chmod 644 "${files[@]/#/$stage/}"
# The example's logs and pad files, and the folder for the menu file.
cp -r "$root/examples/drive/LOG" "$stage/LOG"
mkdir "$stage/NAV"
mapfile -t logs < <(cd "$stage" && find LOG -type f | LC_ALL=C sort)
chmod -R u=rwX,go=rX "$stage/LOG" "$stage/NAV"
touch -d "@$epoch" "${files[@]/#/$stage/}" "${logs[@]/#/$stage/}"
find "$stage/LOG" "$stage/NAV" -type d -exec touch -d "@$epoch" {} +

# -k marks every entry as made on DOS with DOS attributes only, -X leaves
# out the extra fields that hold Unix times and owners, -D directory entries.
# NAV goes in as a folder entry of its own, since it holds no file.
(cd "$stage" && zip -q -k -X -D -9 "$name.ZIP" "${files[@]}" "${logs[@]}" && zip -q -k -X -9 "$name.ZIP" NAV)

# The serial number is the source date's seconds, in hexadecimal.
serial=$(printf '%08X' $((epoch & 0xFFFFFFFF)))
mformat -i "$stage/$name.IMG" -C -f 1440 -N "$serial" -v "$name" ::
# Folders and files go on one by one in sorted order, so that the
# directory entries do not follow the order of the build machine's folders.
(cd "$stage" && mcopy -i "$name.IMG" -m "${files[@]}" :: &&
  find LOG NAV -type d | LC_ALL=C sort | while read -r dir; do mmd -i "$name.IMG" "::$dir"; done &&
  for f in "${logs[@]}"; do mcopy -i "$name.IMG" -m "$f" "::$f" || exit 1; done)

mkdir -p "$out"
mv -f "$stage/$name.ZIP" "$out/$name.ZIP.new"
mv -f "$stage/$name.IMG" "$out/$name.IMG.new"
mv -f "$out/$name.ZIP.new" "$out/$name.ZIP"
mv -f "$out/$name.IMG.new" "$out/$name.IMG"
