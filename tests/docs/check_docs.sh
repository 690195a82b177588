#!/usr/bin/env bash
# Checks of the user documentation.
#
#   check_docs.sh man       the manual pages format without a warning,
#                           man-db reads their NAME line, and MENUGEN's and
#                           TSRGATE's say where the DOS command line holds
#   check_docs.sh keywords  the keyword reference and menugen(1) describe
#                           every keyword of the keyword table in the code
#   check_docs.sh links     every relative link of the Markdown files leads
#                           to a file that exists
#   check_docs.sh readme    the DOS distribution's README.TXT covers every
#                           keyword and exit code and fits the screen, and
#                           its sample keyword file suits the floppy
#   check_docs.sh start     README.md begins with its two commands, then On
#                           Linux, On DOS and the links into docs/, and
#                           removes what it installs
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# keywords: the 63 keywords of the keyword table text of the settings store,
# each padded there with blanks to 11 characters.
code_keywords() {
  mapfile -t keywords < <(sed -n '/^inline constexpr char keyword_table_text\[\] =/,/;/p' \
    "$root/builder/state/settings.h" | grep -o '@[A-Z0-9]*')
  [ ${#keywords[@]} = 63 ] || fail "found ${#keywords[@]} keywords in the code, not 63"
}

case "${1:-}" in
  man)
    for page in "$root"/docs/man/*.1; do
      name=$(basename "$page")
      # -k: the pages are UTF-8 (their coding line), as man-db reads them.
      out=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
      [ -z "$out" ] || fail "$name: groff says: $out"
      if command -v lexgrog >/dev/null; then
        lexgrog "$page" >/dev/null 2>&1 || fail "$name: lexgrog finds no NAME line"
      fi
      if command -v man >/dev/null; then
        out=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "$name: man --warnings says: $out"
      fi
      grep -q "^\.SH EXIT STATUS" "$page" || fail "$name: no EXIT STATUS section"
      grep -q "^\.SH EXAMPLES" "$page" || fail "$name: no EXAMPLES section"
    done
    for page in menugen tsrgate; do
      for section in SYNOPSIS OPTIONS ENVIRONMENT FILES; do
        grep -q "^\.SH $section" "$root/docs/man/$page.1" || fail "$page.1: no $section section"
      done
      # Where the DOS command line goes against a Linux user's habits, the
      # page says so.
      grep -q "keeps the DOS program's command line on Linux too" "$root/docs/man/$page.1" ||
        fail "$page.1 does not say that the DOS program's command line holds on Linux too"
    done
    ;;
  keywords)
    code_keywords
    for k in "${keywords[@]}"; do
      grep -q -- "\`$k\`" "$root/docs/keywords.md" || fail "docs/keywords.md does not describe $k"
      grep -q -- "$k\\b" "$root/docs/man/menugen.1" || fail "menugen.1 does not describe $k"
    done
    ;;
  links)
    while IFS= read -r -d '' md; do
      dir=$(dirname "$md")
      while IFS= read -r target; do
        path=${target%%#*}
        [ -n "$path" ] || continue
        case "$path" in http://*|https://*|mailto:*) continue ;; esac
        [ -e "$dir/$path" ] || fail "${md#"$root"/}: link to $target leads nowhere"
      done < <(grep -o '](\([^)]*\))' "$md" | sed 's/^](//; s/)$//')
    done < <(find "$root/docs" "$root/README.md" -name '*.md' -print0)
    ;;
  readme)
    # dist/README.TXT.txt, the DOS distribution's README.TXT in UTF-8: it
    # converts to Shift-JIS, fits an 80-column screen, names every keyword
    # and gives the exit codes docs/exit-codes.md gives for DOS (its rows
    # that begin "Linux:" are for Linux only).
    readme=$root/dist/README.TXT.txt
    sjis=$(iconv -f UTF-8 -t CP932 "$readme" 2>&1) || fail "README.TXT.txt does not convert to Shift-JIS: $sjis"
    while IFS= read -r line; do fail "README.TXT line wider than 79 columns: $line"; done < <(
      iconv -f UTF-8 -t CP932 "$readme" 2>/dev/null | LC_ALL=C awk 'length($0) > 79' | iconv -f CP932 -t UTF-8)
    code_keywords
    for k in "${keywords[@]}"; do
      grep -q -- "$k\\b" "$readme" || fail "README.TXT.txt does not name $k"
    done
    for program in MENUGEN TSRGATE; do
      documented=$(awk -v head="## $program" '
        $0 == head { on = 1; next }
        /^## / { on = 0 }
        on && /^\| *[0-9]+ *\|/ { split($0, cell, "|"); code = cell[2]; text = cell[3]
          gsub(/ /, "", code); sub(/^ */, "", text); if (text !~ /^Linux:/) print code }' \
        "$root/docs/exit-codes.md" | tr '\n' ' ')
      listed=$(awk -v head="$program" '
        /^[0-9]+\. / { section = $0 }
        section ~ /Exit codes/ && /^[A-Z]/ { on = ($0 == head) }
        on && /^ +[0-9]+   / { print $1 }' "$readme" | tr '\n' ' ')
      [ -n "$documented" ] || fail "docs/exit-codes.md gives no exit code of $program"
      [ "$listed" = "$documented" ] ||
        fail "README.TXT.txt gives the exit codes '$listed' of $program, docs/exit-codes.md '$documented'"
    done
    # The example's keyword file goes onto the floppy as it is: it names no
    # folder of the checkout, and says why FXYZ lacks its library log, which
    # every run on the example reports.
    sample=$root/tests/golden/example-src/TOOLS/MENUGEN.DAT.txt
    grep -q 'examples/' "$sample" && fail "the example's MENUGEN.DAT names a folder of the checkout"
    grep -q 'FXYZ#) on purpose' "$sample" || fail "the example's MENUGEN.DAT does not say that FXYZ# is missing on purpose"
    ;;
  start)
    # The first lines a newcomer reads: the title, the two commands, and the
    # sections in this order.
    readme=$root/README.md
    [ "$(sed -n '3,6p' "$readme")" = "$(printf '%s\n' '```sh' \
      'examples/run.sh     # builds the programs (and the DOS .EXE files) and runs a full build on the example setup' \
      './run-tests.sh      # builds both programs and runs every test, DOSBox, FreeDOS and fuzz smoke runs included (--sanitize: ASan, UBSan)' \
      '```')" ] || fail "README.md does not begin with its two commands"
    order=$(grep -n -x -e '## On Linux' -e '## On DOS' -e '## Documentation' "$readme" | cut -d: -f2 | tr '\n' '|')
    [ "$order" = "## On Linux|## On DOS|## Documentation|" ] ||
      fail "README.md's sections are '$order', not On Linux, On DOS, Documentation"
    [ "$(grep -c '^## ' <(sed -n '1,/^## On Linux$/p' "$readme"))" = 1 ] || fail "a section stands before On Linux"
    grep -q '](docs/host.md)' "$readme" || fail "README.md does not link the host layer's page"
    # What the README installs, it shows how to remove.
    grep -q '^xargs .*rm .*<build-release/install_manifest.txt$' "$readme" ||
      fail "README.md shows no step that removes what cmake --install installed"
    ;;
  *)
    echo "usage: check_docs.sh man|keywords|links|readme|start" >&2
    exit 2
    ;;
esac
[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "docs $1: ok"
