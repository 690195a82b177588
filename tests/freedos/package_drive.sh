#!/usr/bin/env bash
# Drive C: of the package table: the package's tree unpacked on a C: that
# holds nothing else, where FreeDOS's package tools put it (below DOSDIR,
# here C:\ itself); W:\package keeps it as unpacked. D:\INSTALL.BAT takes
# README.TXT's steps for the sample with DOSDIR=C: (COPY and MD per folder in
# place of XCOPY, which the boot floppy lacks). The package must hold the
# build's executables: one older than the build fails rather than try other
# programs. Without the package the table is skipped.
#   package_drive.sh MENUGEN.ZIP
set -uo pipefail
pkg=$1
if [ ! -f "$pkg" ]; then
  echo "freedos.package skipped: no $pkg (build the dist target)"
  exit 77
fi
source "$ROOT/tests/dos/dosbox.sh"
unzip -q "$pkg" -d "$C" || { echo "$pkg does not unpack"; exit 1; }
cp -r "$C" "$W/package"
for f in MENUGEN.EXE TSRGATE.EXE; do
  cmp -s "$C/BIN/$f" "$DOS/$f" || { echo "BIN/$f in the package is not the build's: make the dist target anew"; exit 1; }
done
{
  echo '@ECHO OFF'
  echo 'SET DOSDIR=C:'
  echo 'COPY %DOSDIR%\DOC\MENUGEN\MENUGEN.DAT %DOSDIR%\BIN > NUL'
  dos_copy_tree "$C/DOC/MENUGEN/LOG" '%DOSDIR%\DOC\MENUGEN\LOG' 'C:\LOG'
  echo 'MD C:\NAV'
} | dos_lines >"$D/INSTALL.BAT"
