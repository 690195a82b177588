#!/bin/sh
# Fails when the given 16-bit objects owe a symbol that neither they
# themselves, the DOS platform layer (namespace dos, dos_main) nor the small
# DOS runtime (memcpy, memset, memmove, memcmp, strlen, memchr, memccpy)
# provide.
set -eu
defined=$(mktemp)
owed=$(mktemp)
trap 'rm -f "$defined" "$owed"' EXIT
nm --defined-only -C "$@" | awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u > "$defined"
nm -u -C "$@" | awk 'NF >= 2 && $1 == "U" { $1 = ""; sub(/^ /, ""); print }' | sort -u > "$owed"
bad=$(comm -23 "$owed" "$defined" | grep -v -E '^(memcpy|memset|memmove|memcmp|strlen|memchr|memccpy)$' \
  | grep -v -E '^dos::|^dos_main' || true)
if [ -n "$bad" ]; then
  echo "freestanding check: the core owes symbols that only a hosted library provides:" >&2
  echo "$bad" >&2
  exit 1
fi
