#!/usr/bin/env bash
# The native build's copy of the package table's C: as D:\INSTALL.BAT leaves
# it: the sample keyword file in C:\BIN, the sample logs in C:\LOG, C:\NAV.
set -euo pipefail
doc=$N/DOC/MENUGEN
cp "$doc/MENUGEN.DAT" "$N/BIN/MENUGEN.DAT"
cp -r "$doc/LOG" "$N/LOG"
mkdir "$N/NAV"
