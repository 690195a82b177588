#!/usr/bin/env bash
# menugen-sjis, as the build makes it: conversions checked against bytes written out by hand
# (printf escapes) and against the committed example drive, whose bytes the
# golden sources' own route makes.
#
#   sjis_test.sh TOOL
set -uo pipefail
tool=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# same NAME EXPECTED-FILE ACTUAL-FILE
same() {
  if ! cmp -s "$2" "$3"; then
    fail "$1"
    echo "  expected: $(od -An -tx1 "$2" | tr -s ' \n' ' ')" >&2
    echo "  actual:   $(od -An -tx1 "$3" | tr -s ' \n' ' ')" >&2
  fi
}

# Conversions of standard input: direction, input bytes, expected bytes.
cases=(
  "to-sjis|日本語\n|\x93\xfa\x96\x7b\x8c\xea\r\n"
  "to-sjis|ASCII and a tab\there\n|ASCII and a tab\there\r\n"
  "to-sjis|CR LF kept single\r\nnext\n|CR LF kept single\r\nnext\r\n"
  "to-sjis|last line without a line feed\nend|last line without a line feed\r\nend"
  "to-sjis|\xef\xbb\xbf＠byte order mark dropped\n|\x81\x97byte order mark dropped\r\n"
  "to-sjis|ideographic space　and ＜＞\n|ideographic space\x81\x40and \x81\x83\x81\x84\r\n"
  "to-sjis|half-width ｶﾅ\n|half-width \xb6\xc5\r\n"
  "to-utf8|\x93\xfa\x96\x7b\x8c\xea\r\n|日本語\n"
  "to-utf8|a lone CR stays\r|a lone CR stays\r"
  "to-utf8|\x83\x5c\x83\x74\x83\x67 (trail byte 5Ch)\r\n|ソフト (trail byte 5Ch)\n"
  "to-sjis||"
)
for c in "${cases[@]}"; do
  IFS='|' read -r direction input expected <<<"$c"
  printf "$input" >"$work/in"
  printf "$expected" >"$work/expected"
  if "$tool" "$direction" <"$work/in" >"$work/out" 2>"$work/err"; then
    same "$direction of '$input'" "$work/expected" "$work/out"
  else
    fail "$direction of '$input' exited non-zero: $(cat "$work/err")"
  fi
done

# Input that does not convert: status 1, a message naming the file, and the
# output left as it was (or not made).
bad=(
  "to-sjis|\x93\xfa\x96\x7b Shift-JIS is not UTF-8\n"
  "to-sjis|\xf0\x9f\x98\x80 no such character in Shift-JIS\n"
  "to-utf8|\x81 a lead byte without its trail\r\n"
)
for c in "${bad[@]}"; do
  IFS='|' read -r direction input <<<"$c"
  printf "$input" >"$work/bad"
  printf 'old\n' >"$work/kept"
  "$tool" "$direction" "$work/bad" "$work/kept" 2>"$work/err"
  status=$?
  [ $status = 1 ] || fail "$direction of '$input' gave status $status, not 1"
  grep -q "^menugen-sjis: $work/bad: not " "$work/err" || fail "$direction of '$input': message $(cat "$work/err")"
  [ "$(cat "$work/kept")" = old ] || fail "$direction of '$input' changed the output file"
  "$tool" "$direction" "$work/bad" "$work/new" 2>/dev/null
  [ ! -e "$work/new" ] || fail "$direction of '$input' left an output file"
  [ -z "$(find "$work" -name '.menugen-sjis.*')" ] || fail "$direction of '$input' left a temporary file"
done

# The example drive: the committed Shift-JIS files and their UTF-8 sources
# go into each other, one file at a time and as a folder.
src=$root/tests/golden/example-src
drive=$root/examples/drive
count=0
while IFS= read -r -d '' f; do
  rel=${f#"$drive"/}
  "$tool" to-utf8 "$f" "$work/utf8" || fail "to-utf8 of $rel"
  same "to-utf8 of examples/drive/$rel" "$src/$rel.txt" "$work/utf8"
  "$tool" to-sjis "$src/$rel.txt" "$work/sjis" || fail "to-sjis of $rel.txt"
  same "to-sjis of example-src/$rel.txt" "$f" "$work/sjis"
  count=$((count + 1))
done < <(find "$drive" -type f -print0)
[ $count -gt 10 ] || fail "only $count example files found"

"$tool" to-utf8 "$drive" "$work/tree" || fail "to-utf8 of the example folder"
while IFS= read -r -d '' f; do
  rel=${f#"$drive"/}
  same "folder to-utf8: $rel" "$src/$rel.txt" "$work/tree/$rel"
done < <(find "$drive" -type f -print0)

# In place, and a new file's mode follows the umask.
printf '表示\n' >"$work/inplace"
chmod 640 "$work/inplace"
"$tool" to-sjis "$work/inplace" "$work/inplace" || fail "to-sjis in place"
printf '\x95\x5c\x8e\xa6\r\n' >"$work/expected"
same "to-sjis in place" "$work/expected" "$work/inplace"
[ "$(stat -c %a "$work/inplace")" = 640 ] || fail "in place: mode $(stat -c %a "$work/inplace"), not 640"
(umask 022 && "$tool" to-utf8 "$work/inplace" "$work/fresh") || fail "to-utf8 to a new file"
[ "$(stat -c %a "$work/fresh")" = 644 ] || fail "new file: mode $(stat -c %a "$work/fresh"), not 644"

# The command line itself.
# The whole answer is taken first: a reader that stopped after the first line
# would leave the tool writing into a closed pipe.
version=$("$tool" --version)
grep -qx 'menugen-sjis (navtools) [0-9.]*' <<<"${version%%$'\n'*}" || fail "--version"
"$tool" --help | grep -q '^Usage: menugen-sjis to-sjis' || fail "--help"
"$tool" >/dev/null 2>&1; [ $? = 2 ] || fail "no direction: status not 2"
"$tool" sideways </dev/null >/dev/null 2>&1; [ $? = 2 ] || fail "unknown direction: status not 2"
"$tool" to-sjis "$work/missing" "$work/x" 2>/dev/null; [ $? = 1 ] || fail "missing input: status not 1"
"$tool" to-sjis "$drive" 2>/dev/null; [ $? = 1 ] || fail "folder without an output folder: status not 1"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "menugen-sjis: ok"
