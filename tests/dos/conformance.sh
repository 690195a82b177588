#!/usr/bin/env bash
# The conformance table of the platform interface (tests/conformance) on the
# DOS backend: CONFORM.EXE runs every case on a DOS kernel, with the
# fixture as drive C: and its variables SET, and writes one outcome a line;
# each must be the one the table gives for that kernel (the host's, or the
# kernel's own where the table names a documented reason).
#
#   conformance.sh DOS-TOOLS-FOLDER CONFORMANCE-TOOL
#
# KERNEL is DOS_KERNEL's (dosbox by default, or freedos): the batch runs on
# that kernel (dos_run) and the outcomes compared are its own. A FreeDOS
# disk is written with mtools, which takes no name with bytes 80h and up:
# there the fixture leaves those names out, and the cases that name them.
set -uo pipefail
source "$(dirname "$0")/dosbox.sh"
tools=$1 tool=$2 kernel=${DOS_KERNEL:-dosbox}
plain=
[ "$kernel" = freedos ] && plain=--plain-names
export TZ=UTC
work=$(mktemp -d)
if [ -n "${DOS_TEST_KEEP:-}" ]; then echo "work folder: $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
c=$work/c d=$work/d
mkdir -p "$c" "$d"
"$tool" fixture "$c" $plain || exit 1
cp "$tools/CONFORM.EXE" "$d/CONFORM.EXE"
{
  echo '@ECHO OFF'
  "$tool" variables | sed 's/^/SET /'
  echo 'D:\CONFORM.EXE D:\CONFORM.TXT'
} | dos_lines >"$d/RUN.BAT"
dos_run "$c" "$d" 60 || exit 1

[ -f "$d/CONFORM.TXT" ] || { echo "dos.conformance: CONFORM.EXE wrote no results" >&2; exit 1; }
"$tool" expect "$kernel" $plain >"$work/want.txt"
# The outcomes of the cases expected, in their order.
tr -d '\r' <"$d/CONFORM.TXT" |
  awk -F': ' 'NR == FNR { wanted[$1] = 1; next } $1 in wanted' "$work/want.txt" - >"$work/got.txt"
if ! diff -u --label "$kernel must answer" --label "CONFORM.EXE answered" "$work/want.txt" "$work/got.txt" >&2; then
  echo "dos.conformance: $(diff "$work/want.txt" "$work/got.txt" | grep -c '^>') of $(wc -l <"$work/want.txt") cases differ on $kernel" >&2
  exit 1
fi
echo "dos.conformance: $(wc -l <"$work/want.txt") cases as $kernel must answer them"
