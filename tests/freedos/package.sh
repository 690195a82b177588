#!/usr/bin/env bash
# The FreeDOS package MENUGEN.ZIP installed and run on FreeDOS. Its files go
# onto an empty C: where FreeDOS's package tools put them, below DOSDIR,
# here C:\ itself: the package is unpacked on the host and the disk image
# written from that folder. FreeDOS then takes README.TXT's steps for the
# sample with DOSDIR=C: (COPY and MD per folder in place of XCOPY, which the
# boot floppy lacks), so that the run can only read what the package holds:
#   MENUGEN  C:\BIN\MENUGEN.EXE with the copy C:\BIN\MENUGEN.DAT of the
#            package's sample and DOS's copy of DOC\MENUGEN\LOG in C:\LOG:
#            menu file, standard output, standard error and exit code as
#            the native build's run as C:\BIN\MENUGEN.EXE on the same files,
#            which makes a whole menu (exit code 0)
#   SELF     C:\BIN\TSRGATE.EXE finds its own path (exit code 1)
# The package must hold the build's executables: one older than the build
# fails the test rather than try other programs. Without the package (the
# dist target, which the test dist.build runs, has not made it) the test
# is skipped.
#
#   package.sh MENUGEN.ZIP DOS-BUILD-FOLDER DOS-TOOLS-FOLDER NATIVE-MENUGEN
set -uo pipefail
pkg=$1
shift
DOS_KERNEL=freedos
source "$(dirname "$0")/../dos/dosbox.sh"
dos_example_test "$@"
if [ ! -f "$pkg" ]; then
  echo "freedos.package skipped: no $pkg (build the dist target)"
  exit 77
fi
fail=0
say() { echo "freedos.package: $*" >&2; fail=1; }
doc=DOC/MENUGEN

# Installed: the package's tree on a C: that holds nothing else.
find "$c" -mindepth 1 -delete
unzip -q "$pkg" -d "$c" || { echo "freedos.package: $pkg does not unpack" >&2; exit 1; }
cp -r "$c" "$work/package"
for f in MENUGEN.EXE TSRGATE.EXE; do
  cmp -s "$c/BIN/$f" "$dos/$f" || say "BIN/$f in the package is not the build's: make the dist target anew"
done
[ $fail = 0 ] || exit 1

{
  echo '@ECHO OFF'
  echo 'SET DOSDIR=C:'
  echo 'COPY %DOSDIR%\DOC\MENUGEN\MENUGEN.DAT %DOSDIR%\BIN > NUL'
  dos_copy_tree "$c/$doc/LOG" '%DOSDIR%\DOC\MENUGEN\LOG' 'C:\LOG'
  echo 'MD C:\NAV'
  dos_step MENUGEN 'C:\BIN\MENUGEN.EXE'
  echo 'IF EXIST C:\NAV\MENU.CFG COPY C:\NAV\MENU.CFG D:\MENUGEN.CFG > NUL'
  dos_step SELF 'C:\BIN\TSRGATE.EXE C:\BIN\TSRGATE.EXE'
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

# What DOS copied is what the package holds.
dos_dir() { echo "${1//\//\\}"; }
cmp -s "$c/BIN/MENUGEN.DAT" "$work/package/$doc/MENUGEN.DAT" || say "C:\\BIN\\MENUGEN.DAT is not the package's sample"
while IFS= read -r f; do
  cmp -s "$c/$f" "$work/package/$doc/$f" || say "DOS's copy of C:\\$(dos_dir "$doc/$f") in C:\\$(dos_dir "$f") differs"
done < <(cd "$work/package/$doc" && find LOG -type f | LC_ALL=C sort)

# The native build on the same files, as C:\BIN\MENUGEN.EXE.
mkdir -p "$n"
cp -r "$work/package/." "$n/"
cp "$n/$doc/MENUGEN.DAT" "$n/BIN/MENUGEN.DAT"
cp -r "$n/$doc/LOG" "$n/LOG"
mkdir "$n/NAV"
ln -sf "$native" "$n/BIN/MENUGEN.EXE"
(cd "$n" && DOSDRIVE_C="$n" ./BIN/MENUGEN.EXE >"$work/native.out" 2>"$work/native.err" </dev/null
 echo $? >"$work/native.rc")
[ "$(cat "$work/native.rc")" = 0 ] && [ -s "$n/NAV/MENU.CFG" ] ||
  say "the native build made no whole menu of the package's sample (exit code $(cat "$work/native.rc")): $(cat "$work/native.err")"
[ -f "$d/MENUGEN.CFG" ] || say "MENUGEN: C:\\BIN\\MENUGEN.EXE wrote no C:\\NAV\\MENU.CFG"
dos_compare MENUGEN MENUGEN "$work/native" "$n/NAV/MENU.CFG"

sjis() { printf '%s\n' "$1" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
sjis 'C:\BIN\TSRGATE.EXEはロードされています' | cmp -s - "$d/SELF.OUT" || say "SELF: $(cat -A "$d/SELF.OUT" 2>&1)"
[ "$(dosbox_rc "$d/SELF.RC")" = 1 ] || say "SELF: exit code $(dosbox_rc "$d/SELF.RC"), expected 1"

[ $fail = 0 ] && echo "freedos.package: ok (installed from $(basename "$pkg"), C:\\NAV\\MENU.CFG $(stat -c %s "$d/MENUGEN.CFG") bytes as the native build's)"
exit $fail
