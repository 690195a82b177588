#!/usr/bin/env bash
# Makes what a DOS user downloads: NAME.ZIP and NAME.IMG, a 1.44 MB floppy
# image, each holding MENUGEN.EXE, TSRGATE.EXE, the sample keyword file
# MENUGEN.DAT (the example drive's), README.TXT (dist/README.TXT.txt and
# the licence, in Shift-JIS with CR LF line ends), FILE_ID.DIZ, and the
# example drive's forum logs and pad files in LOG\ with an empty NAV\,
# which a copy on C:\ turns into the drive the sample keyword file names;
# and MENUGEN.ZIP, the same files as a FreeDOS package:
#
#   APPINFO\MENUGEN.LSM          the package's description (Begin3 ... End,
#                                CR LF), the versions from builder/program.h and launcher/program.h
#   BIN\MENUGEN.EXE, TSRGATE.EXE
#   DOC\MENUGEN\                 FILE_ID.DIZ, MENUGEN.DAT, README.TXT, LOG\
#   SOURCE\MENUGEN\SOURCES.ZIP   the project's sources (below)
#
#   make-dist.sh OUT-FOLDER NAME MENUGEN.EXE TSRGATE.EXE
#
# NAME is the archive's and the image's 8.3 base name, for example NAVTL100.
# Every file is dated with the source date: SOURCE_DATE_EPOCH when it is
# set, else the date of the newest entry of cmake/changelog. Together with a
# volume serial number taken from that date, entries in sorted order and
# modes of our own choosing, two builds of the same sources give the same
# bytes. OUT-FOLDER's three files are replaced only once all three were
# made whole, and only those whose bytes differ, so that a file the same
# sources made keeps its date.
#
# The sources are the files git tracks when the project's folder is the top
# of a git checkout, else every file below it but git's own, build trees
# (folders that hold a CMakeCache.txt) and the folders the root's
# .gitignore names as /FOLDER/.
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

# The sources, one relative path a line, in sorted order.
top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) || top=
checkout=no
[ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$root" && pwd -P)" ] && checkout=yes
source_files() {
  if [ $checkout = yes ]; then
    # A file git tracks but the tree has lost is no source of this build.
    git -C "$root" ls-files -z | while IFS= read -r -d '' f; do
      [ -f "$root/$f" ] && printf '%s\n' "$f"
    done
  else
    local prune=(-name .git -o -exec test -e '{}/CMakeCache.txt' ';')
    local line
    while IFS= read -r line; do
      [[ $line =~ ^/(.+)/$ ]] && prune+=(-o -path "./${BASH_REMATCH[1]}")
    done < <(cat "$root/.gitignore" 2>/dev/null)
    (cd "$root" && find . -mindepth 1 -type d \( "${prune[@]}" \) -prune -o -type f -print | sed 's|^\./||')
  fi | LC_ALL=C sort
}
mapfile -t sources < <(source_files)
[ ${#sources[@]} -gt 0 ] || fail "found no sources in $root"

# The sources keep their names and folders (SOURCES.ZIP is for a machine
# that builds them, not for DOS), and of their modes only whether a file
# runs as a program.
src=$stage/src
mkdir "$src"
(cd "$root" && printf '%s\n' "${sources[@]}" | xargs -d '\n' cp --parents --preserve=mode -t "$src" --)
chmod -R u=rwX,go=rX "$src"
(cd "$src" && printf '%s\n' "${sources[@]}" | xargs -d '\n' touch -d "@$epoch" --)

# The package's description, in the fields FreeDOS's package tools read.
define() { sed -n "s/^#define $1 \"\(.*\)\"\$/\1/p" "$root/builder/program.h" "$root/launcher/program.h"; }
menugen_version=$(define MENUGEN_VERSION) tsrgate_version=$(define TSRGATE_VERSION)
[ -n "$menugen_version" ] && [ -n "$tsrgate_version" ] || fail "builder/program.h, launcher/program.h: no MENUGEN_VERSION or TSRGATE_VERSION"
# README.TXT and FILE_ID.DIZ name the versions in their first line, and
# README.TXT shows MENUGEN's banner: a text that names others is refused
# rather than packed.
heading="MENUGEN $menugen_version and TSRGATE $tsrgate_version for MS-DOS"
for f in README.TXT FILE_ID.DIZ; do
  [ "$(head -1 "$root/dist/$f.txt")" = "$heading" ] || fail "dist/$f.txt: its first line is not \"$heading\""
done
grep -q "MENUGEN Ver $menugen_version " "$root/dist/README.TXT.txt" ||
  fail "dist/README.TXT.txt: no banner \"MENUGEN Ver $menugen_version\""
author=$(sed -n 's/^Copyright ([cC]) [-0-9, ]* //p' "$root/LICENSE" | head -1)
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$root/cmake/changelog" | head -1)
policy=$(head -1 "$root/LICENSE")
[ -n "$author" ] && [ -n "$maintainer" ] && [ -n "$policy" ] ||
  fail "no author in LICENSE's copyright line, no maintainer in cmake/changelog, or no licence name atop LICENSE"

pkg=MENUGEN
tree=$stage/package
mkdir -p "$tree/APPINFO" "$tree/BIN" "$tree/DOC/$pkg" "$tree/SOURCE/$pkg"
lsm_field() { printf '%-16s%s\r\n' "$1:" "$2"; }
{
  printf 'Begin3\r\n'
  lsm_field Title "$pkg"
  lsm_field Version "$menugen_version"
  lsm_field Entered-date "$(date -u -d "@$epoch" +%Y-%m-%d)"
  lsm_field Description "Builds NAV menu files from KITE forum logs, with TSRGATE $tsrgate_version"
  lsm_field Keywords "menu, NAV, KITE, BBS, forum, log, resident, TSR"
  lsm_field Author "$author"
  lsm_field Maintained-by "$maintainer"
  lsm_field Platforms DOS
  lsm_field Copying-policy "$policy"
  printf 'End\r\n'
} >"$tree/APPINFO/$pkg.LSM"
cp -p "$stage/MENUGEN.EXE" "$stage/TSRGATE.EXE" "$tree/BIN/"
cp -p "$stage/FILE_ID.DIZ" "$stage/MENUGEN.DAT" "$stage/README.TXT" "$tree/DOC/$pkg/"
cp -rp "$stage/LOG" "$tree/DOC/$pkg/LOG"
# Made on Unix, so that the scripts keep the mode that runs them; -X, -D
# and the order as above.
(cd "$src" && printf '%s\n' "${sources[@]}" | zip -q -X -D -9 -nw "$tree/SOURCE/$pkg/SOURCES.ZIP" -@)
chmod 644 "$tree/APPINFO/$pkg.LSM" "$tree/SOURCE/$pkg/SOURCES.ZIP"
touch -d "@$epoch" "$tree/APPINFO/$pkg.LSM" "$tree/SOURCE/$pkg/SOURCES.ZIP"
mapfile -t entries < <(cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
(cd "$tree" && zip -q -k -X -D -9 "$stage/$pkg.ZIP" "${entries[@]}")

mkdir -p "$out"
changed=()
for f in "$name.ZIP" "$name.IMG" "$pkg.ZIP"; do
  cmp -s "$stage/$f" "$out/$f" || { mv -f "$stage/$f" "$out/$f.new"; changed+=("$f"); }
done
for f in "${changed[@]}"; do mv -f "$out/$f.new" "$out/$f"; done
