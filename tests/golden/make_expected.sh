#!/usr/bin/env bash
# Turns the UTF-8 sources of the golden cases (and of the example drive)
# into the exact bytes MENUGEN reads and writes: Shift-JIS (code page 932)
# with CR LF line ends.
#
#   make_expected.sh                 regenerate every generated file
#   make_expected.sh --check [DIR..] only compare: fail when a committed
#                                    file differs from what its source gives
#
# Source -> generated file, per case directory C:
#   C/drive-src/P.txt        -> C/drive/P           (keyword file, logs, companion files)
#   C/expected-src/P.txt     -> C/expected/P        (menu files)
#   C/expected.stdout.txt    -> C/expected.stdout
#   C/expected.stderr.txt    -> C/expected.stderr
# and for the bundled example: tests/golden/example-src/P.txt -> examples/drive/P.
#
# Conversion: iconv -f UTF-8 -t CP932, then every LF becomes CR LF, and the
# marker {CR} becomes a lone carriage return (for the missing-log message,
# which ends in CR alone). A source without a final line feed gives a file
# without a final CR LF. Tabs are real tab characters in the sources.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi

convert() {  # convert SRC DEST
  iconv -f UTF-8 -t CP932 <"$1" | perl -pe 's/\n/\r\n/g; s/\{CR\}/\r/g' >"$2"
}

status=0
one() {  # one SRC DEST
  local src=$1 dest=$2
  if [ $check = 1 ]; then
    local tmp
    tmp=$(mktemp)
    if ! convert "$src" "$tmp"; then
      echo "cannot convert $src" >&2; status=1
    elif [ ! -e "$dest" ]; then
      echo "missing generated file $dest (from $src)" >&2; status=1
    elif ! cmp -s "$tmp" "$dest"; then
      echo "stale generated file $dest (from $src); run tests/golden/make_expected.sh" >&2; status=1
    fi
    rm -f "$tmp"
  else
    mkdir -p "$(dirname "$dest")"
    convert "$src" "$dest"
  fi
}

tree() {  # tree SRCDIR DESTDIR
  [ -d "$1" ] || return 0
  local src rel
  while IFS= read -r -d '' src; do
    rel=${src#"$1"/}
    one "$src" "$2/${rel%.txt}"
  done < <(find "$1" -type f -name '*.txt' -print0 | sort -z)
}

do_case() {
  local c=$1
  tree "$c/drive-src" "$c/drive"
  tree "$c/expected-src" "$c/expected"
  for s in stdout stderr; do
    if [ -f "$c/expected.$s.txt" ]; then one "$c/expected.$s.txt" "$c/expected.$s"; fi
  done
}

if [ $# -gt 0 ]; then
  for c in "$@"; do
    c=$(cd "$c" && pwd)
    if [ "$c" = "$here/example-src" ]; then tree "$c" "$root/examples/drive"; else do_case "$c"; fi
  done
else
  for c in "$here"/cases/*/; do do_case "${c%/}"; done
  tree "$here/example-src" "$root/examples/drive"
fi
exit $status
