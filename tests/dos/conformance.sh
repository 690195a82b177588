#!/usr/bin/env bash
# The conformance table of the platform interface (tests/conformance) on the
# DOS backend: CONFORM.EXE runs every case on a DOS kernel, with the
# fixture as drive C: and its variables SET, and writes one outcome a line;
# each must be the one the table gives for that kernel (the host's, or the
# kernel's own where the table names a documented reason).
#
#   conformance.sh DOS-TOOLS-FOLDER CONFORMANCE-TOOL [KERNEL]
#
# KERNEL is dosbox (the default) or freedos: the outcomes compared are that
# kernel's. The batch runs through dos_run where the sourced scripts define
# it (another kernel's runner), else through dosbox_run.
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
tools=$1 tool=$2 kernel=${3:-${DOS_KERNEL:-dosbox}}
export TZ=UTC
work=$(mktemp -d)
if [ -n "${DOS_TEST_KEEP:-}" ]; then echo "work folder: $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
c=$work/c d=$work/d
mkdir -p "$c" "$d"
"$tool" fixture "$c" || exit 1
cp "$tools/CONFORM.EXE" "$d/CONFORM.EXE"
{
  echo '@ECHO OFF'
  "$tool" variables | sed 's/^/SET /'
  echo 'D:\CONFORM.EXE D:\CONFORM.TXT'
} | dos_lines >"$d/RUN.BAT"
if declare -F dos_run >/dev/null; then dos_run "$c" "$d" 60 || exit 1
else dosbox_run "$c" "$d" 60 || exit 1
fi

[ -f "$d/CONFORM.TXT" ] || { echo "dos.conformance: CONFORM.EXE wrote no results" >&2; exit 1; }
"$tool" expect "$kernel" >"$work/want.txt"
tr -d '\r' <"$d/CONFORM.TXT" >"$work/got.txt"
if ! diff -u --label "$kernel must answer" --label "CONFORM.EXE answered" "$work/want.txt" "$work/got.txt" >&2; then
  echo "dos.conformance: $(diff "$work/want.txt" "$work/got.txt" | grep -c '^>') of $(wc -l <"$work/want.txt") cases differ on $kernel" >&2
  exit 1
fi
echo "dos.conformance: $(wc -l <"$work/want.txt") cases as $kernel must answer them"
