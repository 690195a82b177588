#!/usr/bin/env bash
# The Debian package as a user gets it: configured from the source without
# tests and with GoogleTest out of reach, built, packed with cpack, listed,
# unpacked into a scratch root and run from there, and checked by lintian.
# Also: a configuration with the tests on needs no GoogleTest either.
#
#   check_deb.sh [SOURCE-DIR]
# Exit code 77 (skipped) when lintian is not installed and everything else
# passed.
set -uo pipefail
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}

build=$work/build
if ! cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DHOST_STATIC=OFF \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "FAIL: configuring without tests and without GoogleTest" >&2
  exit 1
fi
if ! cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "FAIL: building" >&2
  exit 1
fi
if ! (cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
deb=$(ls "$build"/navtools_*_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no navtools_*.deb" >&2; exit 1; }
echo "package: $(basename "$deb")" >&2

# examples/run.sh configures with the tests on; without GoogleTest that
# works too, with the unit suites left out.
if ! cmake -S "$src" -B "$work/example" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/example.log" 2>&1; then
  cat "$work/example.log" >&2
  fail "configuring with the tests on but without GoogleTest"
fi
# That default build links the programs statically, which a package may
# not: cpack there refuses before it builds anything, and says how to make
# the package.
if (cd "$work/example" && cpack) >"$work/refused.log" 2>&1; then
  fail "cpack from the default build made a package"
fi
grep -q 'HOST_STATIC=OFF' "$work/refused.log" || fail "cpack from the default build says: $(cat "$work/refused.log")"
! ls "$work/example"/navtools_*.deb >/dev/null 2>&1 || fail "cpack from the default build left a package"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = navtools ] || fail "Package is '$(field Package)'"
version=$(sed -n 's/^project(navtools VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] && [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', project says '$version'"
field Depends | grep -q 'libc6' || fail "Depends does not name libc6: $(field Depends)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# The contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | sort >"$work/contents"
for path in /usr/bin/menugen /usr/bin/tsrgate /usr/bin/menugen-sjis /usr/bin/menugen-init /usr/bin/menugen-view \
            /usr/share/man/man1/menugen.1.gz /usr/share/man/man1/tsrgate.1.gz \
            /usr/share/man/man1/menugen-sjis.1.gz /usr/share/man/man1/menugen-init.1.gz \
            /usr/share/man/man1/menugen-view.1.gz /usr/share/doc/navtools/docs/view.md \
            /usr/share/doc/navtools/copyright /usr/share/doc/navtools/changelog.gz \
            /usr/share/doc/navtools/README.md /usr/share/doc/navtools/docs/keywords.md \
            /usr/share/doc/navtools/examples/drive/TOOLS/MENUGEN.DAT; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
grep -v -E '^/usr/(bin/.*|share/man/man1/.*|share/doc/navtools/.*|share/man/|share/doc/|share/|)$' \
  "$work/contents" >"$work/stray"
[ ! -s "$work/stray" ] || fail "files outside bin, man1 and the doc folder: $(tr '\n' ' ' <"$work/stray")"

# Unpacked into a scratch root, the programs run from there.
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
# One version story: the package's version is the project's and the
# changelog's; the DOS programs show theirs beside it, the host tools carry
# the package's.
zcat "$root/usr/share/doc/navtools/changelog.gz" | head -1 | grep -q "^navtools ($version) " ||
  fail "the changelog's newest entry is not version $version"
for expected in "menugen (navtools $version) 1.00" "tsrgate (navtools $version) 0.10" \
                "menugen-sjis (navtools) $version" "menugen-init (navtools) $version" \
                "menugen-view (navtools) $version"; do
  program=${expected%% *}
  shown=$("$root/usr/bin/$program" --version 2>&1 | head -1)
  [ "$shown" = "$expected" ] || fail "installed $program --version says '$shown', not '$expected'"
done
printf '日本\n' | "$root/usr/bin/menugen-sjis" to-sjis | cmp -s - <(printf '\x93\xfa\x96\x7b\r\n') ||
  fail "installed menugen-sjis does not convert"
for program in menugen tsrgate menugen-init menugen-view; do
  nm "$root/usr/bin/$program" 2>&1 | grep -q 'no symbols' || fail "$program is not stripped"
done
# The pages name the documentation folder of the prefix they are installed
# under, which holds what they point to, and carry the package's version.
# pages_installed PREFIX-IN-THE-PAGES MAN-FOLDER DOC-FOLDER
pages_installed() {
  local docdir=$1 man=$2 doc=$3 page
  for page in menugen tsrgate menugen-sjis menugen-init menugen-view; do
    sed -e "s|^\.ds docdir .*|.ds docdir $docdir|" \
        -e "/^\.TH /s|\"navtools [^\"]*\"|\"navtools $version\"|" "$src/docs/man/$page.1" >"$work/expected.1"
    zcat "$man/$page.1.gz" | cmp -s - "$work/expected.1" ||
      fail "$man/$page.1.gz is not docs/man/$page.1 with the documentation folder $docdir"
  done
  zcat "$man/menugen.1.gz" | grep -qx "\.ds docdir $docdir" || fail "menugen.1 under $man names no documentation folder"
  for path in README.md docs/host.md docs/keywords.md examples/drive/TOOLS/MENUGEN.DAT; do
    [ -e "$doc/$path" ] || fail "the pages name $docdir/$path, which $doc lacks"
  done
}
pages_installed /usr/share/doc/navtools "$root/usr/share/man/man1" "$root/usr/share/doc/navtools"
prefix=$work/prefix
if cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  pages_installed "$prefix/share/doc/navtools" "$prefix/share/man/man1" "$prefix/share/doc/navtools"
else
  cat "$work/install.log" >&2
  fail "cmake --install --prefix"
fi

# The examples of the pages that are marked to run as written, on that
# install: a fresh HOME and the installed programs along PATH. The viewer's
# screen and the pager want a terminal, so before them along PATH stand a
# menugen-view that prints its screens (--dump) and a less that copies.
stand_ins=$work/stand-ins
mkdir -p "$stand_ins" "$work/home"
printf '#!/bin/sh\nexec %q --dump "$@"\n' "$prefix/bin/menugen-view" >"$stand_ins/menugen-view"
printf '#!/bin/sh\nexec cat\n' >"$stand_ins/less"
chmod +x "$stand_ins/menugen-view" "$stand_ins/less"
examples=0
for page in menugen menugen-init menugen-view; do
  block=$(awk '/^\.\\" This block runs as written/ { marked = 1; next }
               marked && /^\.EX/ { on = 1; next }
               on && /^\.EE/ { exit }
               on { print }' "$src/docs/man/$page.1" |
    DOCDIR="$prefix/share/doc/navtools" perl -pe 'BEGIN { %m = ("e" => "\\", "-" => "-", "&" => "", "(ti" => "~", "(aq" => "\x27",
                            "*[docdir]" => $ENV{DOCDIR}) }
              s/\\(e|-|&|\(ti|\(aq|\*\[docdir\])/$m{$1}/g')
  [ -n "$block" ] || { fail "$page.1 has no example marked to run as written"; continue; }
  examples=$((examples + 1))
  if ! (cd "$work/home" && HOME=$work/home PATH="$stand_ins:$prefix/bin:$PATH" bash -e -c "$block") \
       >"$work/example.out" 2>&1; then
    fail "the example of $page.1 does not run as written: $(tail -5 "$work/example.out")"
  fi
done
[ -s "$work/home/dos/NAV/MENU.CFG" ] || fail "menugen.1's example made no menu file"
[ -s "$work/home/kite/MENU.CFG" ] || fail "menugen-init.1's example made no menu file"
cmp -s "$root/usr/share/doc/navtools/copyright" "$src/LICENSE" || fail "copyright is not LICENSE"

# The installed example runs as the README's does.
drive=$work/drive
cp -r "$root/usr/share/doc/navtools/examples/drive" "$drive"
mkdir -p "$drive/NAV"
ln -s "$root/usr/bin/menugen" "$drive/TOOLS/MENUGEN.EXE"
(cd "$drive" && DOSDRIVE_C="$drive" ./TOOLS/MENUGEN.EXE >/dev/null 2>&1) || fail "the installed menugen on the example drive"
[ -s "$drive/NAV/MENU.CFG" ] || fail "the example gave no menu file"
LC_ALL=C.UTF-8 "$root/usr/bin/menugen-view" --check "$drive/NAV/MENU.CFG" >/dev/null ||
  fail "the installed menugen-view --check on the example's menu"
# From the example's logs alone: the installed menugen-init, then menugen.
kite=$work/kite
mkdir -p "$kite"
cp -r "$drive/LOG" "$kite/LOG"
"$root/usr/bin/menugen-init" "$kite/LOG" >/dev/null 2>&1 || fail "the installed menugen-init on the example's logs"
(cd "$kite" && PATH="$root/usr/bin:$PATH" DOSDRIVE_C="$kite" menugen >/dev/null 2>&1) || fail "menugen on menugen-init's keyword file"
[ -s "$kite/MENU.CFG" ] || fail "menugen-init's keyword file gave no menu file"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: its check is skipped (scripts/need-packages.sh installs it when run as root)"
  exit 77
fi
# Errors fail; warnings are shown.
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$work/lintian.log" >&2
  echo "FAIL: lintian finds errors" >&2
  exit 1
fi
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "package: ok"
