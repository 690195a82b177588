#!/usr/bin/env bash
# Drive C: of the conformance table (conformance_tool fixture) and
# D:\VARS.BAT, which SETs the fixture's variables.
#   conformance_drive.sh [--plain-names]
set -euo pipefail
"$VAR_CONFORMANCE_TOOL" fixture "$C" "$@"
"$VAR_CONFORMANCE_TOOL" variables | sed -e 's/^/SET /' -e 's/$/\r/' >"$D/VARS.BAT"
