#!/usr/bin/env bash
# The FreeDOS package MENUGEN.ZIP, as the dist target (the test dist.build)
# made it in DIST-FOLDER, read back:
#   - it holds exactly APPINFO/MENUGEN.LSM, BIN/MENUGEN.EXE, BIN/TSRGATE.EXE,
#     DOC/MENUGEN/ with FILE_ID.DIZ, MENUGEN.DAT, README.TXT and the example
#     drive's logs and pad files in LOG/, and SOURCE/MENUGEN/SOURCES.ZIP, in
#     that (sorted) order, every part of every name a DOS 8.3 name, with no
#     folder entries; plain DOS entries dated with the source date;
#   - the executables are the build's, byte for byte, and DOC/MENUGEN's
#     files those of the archive NAME.ZIP (whose bytes dist.floppy checks);
#   - MENUGEN.LSM is ASCII with CR LF line ends, Begin3 first and End last,
#     and every field FreeDOS's package tools read once: Version is
#     MENUGEN's of builder/program.h, Description names TSRGATE's,
#     Entered-date is the source date, Copying-policy the licence's name;
#   - SOURCES.ZIP holds the files git tracks (when the project is a git
#     checkout) with their bytes, rwxr-xr-x where git marks them runnable
#     and rw-r--r-- elsewhere, in entries made on Unix without extra fields
#     and dated with the source date; its files, configured and built anew
#     elsewhere, give the package's two executables byte for byte;
#   - a second build under another time zone and umask gives the same bytes.
#
#   package.sh DIST-FOLDER NAME DOS-BUILD-FOLDER
set -uo pipefail
dist=$1 name=$2 dos=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/zip.sh"
fail=0
say() { echo "dist.package: $*" >&2; fail=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pkg=$dist/MENUGEN.ZIP archive=$dist/$name.ZIP
[ -f "$pkg" ] || { echo "dist.package: no $pkg: the dist target did not make it" >&2; exit 1; }
epoch=$(dist_epoch "$root/cmake/changelog")

# The names.
mapfile -t logs < <(cd "$root/examples/drive" && find LOG -type f | LC_ALL=C sort)
want=$( { printf '%s\n' APPINFO/MENUGEN.LSM BIN/MENUGEN.EXE BIN/TSRGATE.EXE SOURCE/MENUGEN/SOURCES.ZIP \
            DOC/MENUGEN/{FILE_ID.DIZ,MENUGEN.DAT,README.TXT}; printf 'DOC/MENUGEN/%s\n' "${logs[@]}"; } | LC_ALL=C sort)
have=$(unzip -Z1 "$pkg")
[ "$have" = "$want" ] || say "MENUGEN.ZIP holds $(echo $have), not $(echo $want)"
# A DOS name: one to eight characters of those DOS allows, and an extension
# of one to three.
part="[A-Z0-9!#\$%&'()@^_\`{}~-]"
while IFS= read -r entry; do
  IFS=/ read -r -a parts <<<"$entry"
  for p in "${parts[@]}"; do
    [[ $p =~ ^$part{1,8}(\.$part{1,3})?$ ]] || say "MENUGEN.ZIP: '$p' in $entry is no 8.3 name"
  done
done <<<"$have"
dist_zip_plain "$pkg" MENUGEN.ZIP MS-DOS "$epoch"

# The bytes.
unzip -q "$pkg" -d "$work/pkg" || say "MENUGEN.ZIP does not unpack"
unzip -q "$archive" -d "$work/archive" || say "$name.ZIP does not unpack"
for f in MENUGEN.EXE TSRGATE.EXE; do
  cmp -s "$work/pkg/BIN/$f" "$dos/$f" || say "BIN/$f is not the build's $f"
done
for f in FILE_ID.DIZ MENUGEN.DAT README.TXT "${logs[@]}"; do
  cmp -s "$work/pkg/DOC/MENUGEN/$f" "$work/archive/$f" || say "DOC/MENUGEN/$f is not $name.ZIP's $f"
done

# The package's description.
lsm=$work/pkg/APPINFO/MENUGEN.LSM
define() { sed -n "s/^#define $1 \"\(.*\)\"\$/\1/p" "$root/builder/program.h" "$root/launcher/program.h"; }
if [ -f "$lsm" ]; then
  LC_ALL=C grep -q '[^ -~'$'\r'']' "$lsm" && say "MENUGEN.LSM holds other than printable ASCII"
  if LC_ALL=C grep -q -v $'\r$' "$lsm" || [ "$(tr -cd '\r' <"$lsm" | wc -c)" != "$(tr -cd '\n' <"$lsm" | wc -c)" ]; then
    say "MENUGEN.LSM has line ends other than CR LF"
  fi
  tr -d '\r' <"$lsm" >"$work/lsm.txt"
  [ "$(head -1 "$work/lsm.txt")" = Begin3 ] || say "MENUGEN.LSM does not begin with Begin3"
  [ "$(tail -1 "$work/lsm.txt")" = End ] || say "MENUGEN.LSM does not end with End"
  field() { sed -n "s/^$1: *//p" "$work/lsm.txt"; }
  for key in Title Version Entered-date Description Keywords Author Maintained-by Platforms Copying-policy; do
    [ "$(grep -c "^$key: *[^ ]" "$work/lsm.txt")" = 1 ] || say "MENUGEN.LSM has not one field $key with a value"
  done
  [ "$(field Title)" = MENUGEN ] || say "MENUGEN.LSM: Title is '$(field Title)', not MENUGEN"
  [ "$(field Version)" = "$(define MENUGEN_VERSION)" ] ||
    say "MENUGEN.LSM: Version is '$(field Version)', MENUGEN's is $(define MENUGEN_VERSION)"
  [[ "$(field Description)" == *"TSRGATE $(define TSRGATE_VERSION)"* ]] ||
    say "MENUGEN.LSM: the description '$(field Description)' does not name TSRGATE $(define TSRGATE_VERSION)"
  [ "$(field Entered-date)" = "$(date -u -d "@$epoch" +%Y-%m-%d)" ] ||
    say "MENUGEN.LSM: Entered-date is '$(field Entered-date)', not the source date $(date -u -d "@$epoch" +%Y-%m-%d)"
  [ "$(field Platforms)" = DOS ] || say "MENUGEN.LSM: Platforms is '$(field Platforms)', not DOS"
  [ "$(field Copying-policy)" = "$(head -1 "$root/LICENSE")" ] ||
    say "MENUGEN.LSM: Copying-policy is '$(field Copying-policy)', not the licence's $(head -1 "$root/LICENSE")"
  [[ "$(field Maintained-by)" == *@* ]] || say "MENUGEN.LSM: Maintained-by gives no address"
  [ $fail = 0 ] || cat -A "$lsm" >&2
fi

# The sources.
sources=$work/pkg/SOURCE/MENUGEN/SOURCES.ZIP
if [ -f "$sources" ]; then
  dist_zip_plain "$sources" SOURCES.ZIP Unix "$epoch"
  unzip -q "$sources" -d "$work/src" || say "SOURCES.ZIP does not unpack"
  if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1 &&
     [ "$(cd "$(git -C "$root" rev-parse --show-toplevel)" && pwd -P)" = "$(cd "$root" && pwd -P)" ]; then
    # Every tracked file with the mode git gives it, in name order.
    want_src=$(git -C "$root" ls-files -s | awk '{print $4, ($1 == 100755 ? "-rwxr-xr-x" : "-rw-r--r--")}' | LC_ALL=C sort)
    have_src=$(unzip -Zl "$sources" | awk '/^[-d]/ {print $NF, $1}' | LC_ALL=C sort)
    [ "$have_src" = "$want_src" ] ||
      say "SOURCES.ZIP does not hold the files git tracks with their modes: $(diff <(echo "$have_src") <(echo "$want_src") | grep '^[<>]' | head -5 | tr '\n' ' ')"
  else
    echo "dist.package: not a git checkout: which files SOURCES.ZIP holds is not checked"
  fi
  while IFS= read -r f; do
    cmp -s "$work/src/$f" "$root/$f" || say "SOURCES.ZIP: $f is not the project's"
  done < <(unzip -Z1 "$sources")
  # The DOS executables alone, from the unpacked sources in a folder of
  # their own: no tests, so nothing but a compiler and cmake is needed.
  if (cd "$work/src" && cmake -S . -B build -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 &&
      cmake --build build -j2 --target menugen_dos tsrgate_dos >"$work/make.log" 2>&1); then
    for f in MENUGEN.EXE TSRGATE.EXE; do
      cmp -s "$work/src/build/dos/$f" "$work/pkg/BIN/$f" || say "SOURCES.ZIP builds another $f than BIN/$f"
    done
  else
    cat "$work/configure.log" "$work/make.log" 2>/dev/null | tail -20 >&2
    say "SOURCES.ZIP does not build MENUGEN.EXE and TSRGATE.EXE"
  fi
fi

# Reproducible: the same bytes from a build elsewhere, in another time zone,
# under another umask.
(umask 077 && TZ=Asia/Tokyo bash "$root/dist/make-dist.sh" "$work/again" "$name" "$dos/MENUGEN.EXE" "$dos/TSRGATE.EXE") ||
  say "a second build of the distribution failed"
cmp -s "$pkg" "$work/again/MENUGEN.ZIP" || say "a second build gives another MENUGEN.ZIP"

[ $fail = 0 ] && echo "dist.package: ok (MENUGEN.ZIP $(stat -c %s "$pkg") bytes, $(unzip -Z1 "$pkg" | wc -l) entries;" \
  "SOURCES.ZIP $(unzip -Z1 "$sources" | wc -l) files, $(stat -c %s "$sources") bytes)"
exit $fail
