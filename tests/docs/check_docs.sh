#!/usr/bin/env bash
# Checks of the documentation against the sources it describes.
#
#   check_docs.sh man         the manual pages format without a warning,
#                             man-db reads their NAME line, and MENUGEN's and
#                             TSRGATE's say where the DOS command line holds
#   check_docs.sh keywords    the keyword table in the code is the one list:
#                             the keyword reference describes exactly its
#                             keywords, menugen(1) and README.TXT name each,
#                             and every count of keywords in the docs is its
#   check_docs.sh exit_codes  docs/exit-codes.md is the one list of exit
#                             codes: every manual page's EXIT STATUS, the
#                             DOS README.TXT and the exit codes in the code
#                             of MENUGEN and TSRGATE give the same codes
#   check_docs.sh links       every relative link of the Markdown files leads
#                             to a file that exists, and its #anchor to a
#                             heading of that file
#   check_docs.sh floors      every include of the floors (platform/, common/,
#                             builder/, launcher/, tools/, fuzz/) is one that
#                             the floors table of docs/architecture.md allows,
#                             and the table allows none that leads a floor up
#   check_docs.sh readme      the DOS distribution's README.TXT fits the
#                             screen, and its sample keyword file suits the
#                             floppy
#   check_docs.sh start       README.md begins with its two commands, then On
#                             Linux, On DOS and the links into docs/, holds no
#                             figure, and removes what it installs
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# keywords: the keywords of the keyword table text of the settings store,
# each padded there with blanks to 11 characters, as many as keyword_count.
code_keywords() {
  local settings=$root/builder/state/settings.h count
  mapfile -t keywords < <(sed -n '/^inline constexpr char keyword_table_text\[\] =/,/;/p' \
    "$settings" | grep -o '@[A-Z0-9]*')
  count=$(sed -n 's/^inline constexpr int keyword_count = \([0-9]*\);$/\1/p' "$settings")
  [ -n "$count" ] && [ ${#keywords[@]} = "$count" ] ||
    fail "found ${#keywords[@]} keywords in the keyword table, keyword_count is '$count'"
}

# exit_codes_of PROGRAM [dos]: the codes docs/exit-codes.md gives PROGRAM
# under its heading (any case), in its order; with "dos", less the rows
# that begin "Linux:".
exit_codes_of() {
  awk -v head="## $1" -v dos="${2:-}" '
    tolower($0) == tolower(head) { on = 1; next }
    /^## / { on = 0 }
    on && /^\| *[0-9]+ *\|/ { split($0, cell, "|"); code = cell[2]; text = cell[3]
      gsub(/ /, "", code); sub(/^ */, "", text); if (!(dos && text ~ /^Linux:/)) print code }' \
    "$root/docs/exit-codes.md" | tr '\n' ' '
}

# enum_codes FILE ENUM: the values of the enumerators of ENUM in FILE, in
# ascending order.
enum_codes() {
  sed -n "/^enum $2\\b/,/^};/p" "$1" | grep -o '= *[0-9]\+' | tr -dc '0-9\n' | sort -n | tr '\n' ' '
}

# slugs FILE: the anchors of FILE's headings, as a Markdown renderer makes
# them: lower case, punctuation dropped, blanks as hyphens.
slugs() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | LC_ALL=C tr 'A-Z' 'a-z' |
    LC_ALL=C sed 's/[^a-z0-9 _\x80-\xff-]//g; s/ /-/g'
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
    # The reference describes a keyword in the first cell of a table row.
    described=$(grep '^| `@' "$root/docs/keywords.md" | cut -d'|' -f2 | grep -o '@[A-Z0-9]*' | sort)
    listed=$(printf '%s\n' "${keywords[@]}" | sort)
    while IFS= read -r k; do
      [ -n "$k" ] && fail "docs/keywords.md does not describe $k"
    done < <(comm -13 <(echo "$described") <(echo "$listed"))
    while IFS= read -r k; do
      [ -n "$k" ] && fail "docs/keywords.md describes $k, which the keyword table does not hold"
    done < <(comm -23 <(echo "$described") <(echo "$listed"))
    for k in "${keywords[@]}"; do
      grep -q -- "$k\\b" "$root/docs/man/menugen.1" || fail "menugen.1 does not describe $k"
      grep -q -- "$k\\b" "$root/dist/README.TXT.txt" || fail "README.TXT.txt does not name $k"
    done
    # Where a page counts the keywords, it counts the table's (a count and
    # its word may stand on two lines).
    for file in "$root/README.md" "$root"/docs/*.md "$root"/docs/man/*.1 "$root/dist/README.TXT.txt"; do
      for number in $(tr -s '\n ' '  ' <"$file" | grep -o '\b[0-9]\+ keywords' | sed 's/ keywords$//'); do
        [ "$number" = ${#keywords[@]} ] || fail "${file#"$root"/} speaks of $number keywords, the table holds ${#keywords[@]}"
      done
    done
    ;;
  exit_codes)
    # The manual pages: the codes of their EXIT STATUS section (".TP" then
    # ".B N"), each page under the heading of its program.
    for page in "$root"/docs/man/*.1; do
      name=$(basename "$page" .1)
      documented=$(exit_codes_of "$name")
      listed=$(awk '/^\.SH EXIT STATUS/ { on = 1; next }
                    on && /^\.SH / { on = 0 }
                    on && previous == ".TP" && /^\.B [0-9]+$/ { print $2 }
                    { previous = $0 }' "$page" | tr '\n' ' ')
      [ -n "$documented" ] || fail "docs/exit-codes.md gives no exit code of $name"
      [ "$listed" = "$documented" ] ||
        fail "$name.1 gives the exit codes '$listed', docs/exit-codes.md '$documented'"
    done
    # README.TXT, section 6: the codes for DOS.
    readme=$root/dist/README.TXT.txt
    for program in MENUGEN TSRGATE; do
      documented=$(exit_codes_of "$program" dos)
      listed=$(awk -v head="$program" '
        /^[0-9]+\. / { section = $0 }
        section ~ /Exit codes/ && /^[A-Z]/ { on = ($0 == head) }
        on && /^ +[0-9]+   / { print $1 }' "$readme" | tr '\n' ' ')
      [ -n "$documented" ] || fail "docs/exit-codes.md gives no exit code of $program"
      [ "$listed" = "$documented" ] ||
        fail "README.TXT.txt gives the exit codes '$listed' of $program, docs/exit-codes.md '$documented'"
    done
    # The codes the programs give back.
    for pair in "MENUGEN builder/core/driver.h MenugenExit" "TSRGATE launcher/tsrgate.h ExitCode"; do
      read -r program file enum <<<"$pair"
      documented=$(exit_codes_of "$program" | tr ' ' '\n' | sed '/^$/d' | sort -n | tr '\n' ' ')
      coded=$(enum_codes "$root/$file" "$enum")
      [ -n "$coded" ] || fail "no enumerator of $enum in $file"
      [ "$coded" = "$documented" ] ||
        fail "$file gives $program the exit codes '$coded', docs/exit-codes.md '$documented'"
    done
    ;;
  links)
    while IFS= read -r -d '' md; do
      dir=$(dirname "$md")
      while IFS= read -r target; do
        path=${target%%#*}
        case "$target" in http://*|https://*|mailto:*) continue ;; esac
        [ -n "$path" ] && [ ! -e "$dir/$path" ] && { fail "${md#"$root"/}: link to $target leads nowhere"; continue; }
        # An anchor names a heading of the page it leads to.
        case "$target" in *'#'*) ;; *) continue ;; esac
        page=$dir/${path:-$(basename "$md")}
        [ -n "$path" ] || page=$md
        case "$page" in *.md) ;; *) continue ;; esac
        slugs "$page" | grep -qxF -- "${target#*#}" ||
          fail "${md#"$root"/}: link to $target names no heading of ${page#"$root"/}"
      done < <(grep -o '](\([^)]*\))' "$md" | sed 's/^](//; s/)$//')
    done < <(find "$root/docs" "$root/README.md" "$root/tests/README.md" "$root/bench/README.md" -name '*.md' -print0)
    ;;
  floors)
    # The floors table: rows "| FLOOR | `folder/`, ... | `folder/`, ... |"
    # of the section Floors; a folder's files may include headers of their
    # own folder and of the folders of its row's last cell.
    declare -A floor_of allowed_in
    while IFS='|' read -r _ number folders allowed _; do
      number=${number// /}
      [[ $number =~ ^[0-9]+$ ]] || continue
      for folder in $(grep -o '`[^`]*/`' <<<"$folders" | tr -d '`'); do
        floor_of[$folder]=$number
        allowed_in[$folder]=" $(grep -o '`[^`]*/`' <<<"$allowed" | tr -d '`' | tr '\n' ' ')"
      done
    done < <(sed -n '/^## Floors$/,/^## /p' "$root/docs/architecture.md")
    [ ${#floor_of[@]} -gt 0 ] || fail "docs/architecture.md has no floors table"
    # No arrow leads up: a row allows folders of its own floor or below.
    for folder in "${!floor_of[@]}"; do
      for other in ${allowed_in[$folder]}; do
        if [ -z "${floor_of[$other]:-}" ]; then
          fail "the floors table lets $folder include $other, which it places on no floor"
        elif [ "${floor_of[$other]}" -gt "${floor_of[$folder]}" ]; then
          fail "the floors table lets $folder (floor ${floor_of[$folder]}) include $other (floor ${floor_of[$other]})"
        fi
      done
    done
    while IFS= read -r -d '' file; do
      rel=${file#"$root"/}
      folder=${rel%/*}/
      [ -n "${floor_of[$folder]:-}" ] || { fail "$rel: its folder $folder stands on no floor of docs/architecture.md"; continue; }
      while IFS= read -r header; do
        if [ ! -e "$root/$header" ]; then
          fail "$rel includes \"$header\", which is no path from the root"
          continue
        fi
        included=${header%/*}/
        [ "$included" = "$folder" ] && continue
        case "${allowed_in[$folder]} " in *" $included "*) continue ;; esac
        fail "$rel includes $header: the floors table does not let $folder include $included"
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$root/platform" "$root/common" "$root/builder" "$root/launcher" "$root/tools" "$root/fuzz" \
               -path "$root/fuzz/seeds" -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.S' -o -name '*.inc' \) -print0)
    ;;
  readme)
    # dist/README.TXT.txt, the DOS distribution's README.TXT in UTF-8: it
    # converts to Shift-JIS and fits an 80-column screen (its keywords and
    # exit codes: the keywords and exit_codes checks).
    readme=$root/dist/README.TXT.txt
    sjis=$(iconv -f UTF-8 -t CP932 "$readme" 2>&1) || fail "README.TXT.txt does not convert to Shift-JIS: $sjis"
    while IFS= read -r line; do fail "README.TXT line wider than 79 columns: $line"; done < <(
      iconv -f UTF-8 -t CP932 "$readme" 2>/dev/null | LC_ALL=C awk 'length($0) > 79' | iconv -f CP932 -t UTF-8)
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
    grep -q '](docs/architecture.md)' "$readme" || fail "README.md does not link the architecture"
    # Figures live in bench/README.md: none here, not even in a comment.
    while IFS= read -r line; do
      fail "README.md holds a figure, which belongs in bench/README.md: $line"
    done < <(grep -n -E '[0-9]([0-9,.]*[0-9])? ?(K?B|KB|bytes|ms|s|M|K|paragraphs|cycles|x)\b' "$readme" |
               grep -v -E '1\.44 MB|navtools_[0-9.]+_|[0-9.]+x[0-9]')
    # What the README installs, it shows how to remove.
    grep -q '^xargs .*rm .*<build-release/install_manifest.txt$' "$readme" ||
      fail "README.md shows no step that removes what cmake --install installed"
    ;;
  *)
    echo "usage: check_docs.sh man|keywords|exit_codes|links|floors|readme|start" >&2
    exit 2
    ;;
esac
[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "docs $1: ok"
