#!/usr/bin/env bash
# Builds the programs (MENUGEN, TSRGATE, the host tools and the DOS
# executables) and runs a full build on the example setup. The folder examples/drive stands for drive C: (copied to
# build/example-drive first, so the example itself stays as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target menugen tsrgate menugen-init menugen-view menugen_dos tsrgate_dos >/dev/null
work=build/example-drive
rm -rf "$work"
cp -r examples/drive "$work"
mkdir -p "$work/TOOLS" "$work/NAV"
ln -sf "$PWD/build/menugen" "$work/TOOLS/MENUGEN.EXE"
(cd "$work" && DOSDRIVE_C="$PWD" ./TOOLS/MENUGEN.EXE)
echo
echo "C:\\LOG\\FXYZ# is missing on purpose: forum FXYZ shows the stand-in listing of libraries"
echo "that a forum has before its libraries are visited (see examples/drive/TOOLS/MENUGEN.DAT)."
echo "The menu file is $work/NAV/MENU.CFG, which MENUGEN wrote as C:\\NAV\\MENU.CFG."
echo "To see its menus here: DOSDRIVE_C=$PWD/$work build/menugen-view $work/NAV/MENU.CFG"
echo "The DOS programs are build/dos/MENUGEN.EXE and build/dos/TSRGATE.EXE."
