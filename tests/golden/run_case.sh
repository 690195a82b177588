#!/usr/bin/env bash
# Golden end-to-end test of one MENUGEN run.
#
#   run_case.sh MENUGEN-BINARY CASE-DIRECTORY
#
# The DOS build runs the same cases on each DOS kernel through the kernel
# case runner (tests/kernel/golden.cases, tests/README.md).
#
# A case directory tests/golden/cases/<name>/ holds:
#   drive/          the tree that stands for drive C:. The keyword file is
#                   drive/TOOLS/MENUGEN.DAT; forum logs are drive/LOG/<F>_ and
#                   drive/LOG/<F># (Shift-JIS, CR LF); pad files (their content
#                   does not matter) and companion files (<F>~O) sit in
#                   drive/LOG/<F>/ in the split log style, in drive/LOG/
#                   otherwise. Only valid 8.3 names are seen by MENUGEN, in
#                   any letter case.
#   drive-src/      UTF-8 sources (P.txt) of the text files of drive/ (P)
#   args            MENUGEN's arguments, one per line (may be empty)
#   env             optional NAME=VALUE lines added to the environment
#   expected/       files that must exist after the run, with exact bytes
#                   (expected/MENU/MAIN.CFG is C:\MENU\MAIN.CFG)
#   expected-src/   their UTF-8 sources (expected-src/MENU/MAIN.CFG.txt)
#   expected.stdout, expected.stderr, expected.rc
#                   optional: exact standard output and standard error (with
#                   their .txt sources), exit code (default 0)
# Nothing but the files of expected/ may be written, made or removed: every
# other file and folder of the drive must come out of the run as it went in.
# The generated files are made by make_expected.sh (Shift-JIS, CR LF) and
# committed with their sources; this script first checks that they agree.
#
# The run: drive/ is copied to a fresh temporary folder that becomes drive C:
# (DOSDRIVE_C) and the current directory; every folder that holds an
# expected file is created there (so C:\MENU exists); TOOLS/MENUGEN.EXE is a
# symbolic link to the binary, so MENUGEN sees itself as
# C:\TOOLS\MENUGEN.EXE ("@z" is C:\TOOLS\MENUGEN, "@g" C:\TOOLS\MENUGEN.DAT).
# TMP TEMP PADDIR DLDIR LOGDIR LOGSTY are removed from the environment before
# env is applied; TZ=UTC, LC_ALL=C.
set -uo pipefail

bin=$(realpath "$1")
case_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$case_dir")

fail=0
if ! bash "$here/make_expected.sh" --check "$case_dir"; then
  echo "golden.$name: generated files disagree with their sources" >&2
  fail=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$work/drive
mkdir -p "$drive"
if [ -d "$case_dir/drive" ]; then cp -a "$case_dir/drive/." "$drive/"; fi
mkdir -p "$drive/TOOLS"
ln -sf "$bin" "$drive/TOOLS/MENUGEN.EXE"
if [ -d "$case_dir/expected" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/expected/"}
    mkdir -p "$drive/$(dirname "$rel")"
  done < <(find "$case_dir/expected" -type f -print0)
fi

args=()
if [ -f "$case_dir/args" ]; then mapfile -t args <"$case_dir/args"; fi

# The drive's tree, one line an entry with its path second: every folder,
# every link, and every file with its checksum and size; two snapshots
# differ where a run wrote, made or removed something.
snapshot() {
  (
    cd "$drive" || exit 1
    find . -mindepth 1 -type d -printf 'folder %P\n'
    find . -type l -printf 'link %P\n'
    find . -type f -print0 | xargs -0 -r cksum | awk '{ p = $3; sub(/^\.\//, "", p); print "file " p " " $1 " " $2 }'
  ) | LC_ALL=C sort
}
snapshot >"$work/before"

run_native() {
  (
    unset TMP TEMP PADDIR DLDIR LOGDIR LOGSTY
    export DOSDRIVE_C="$drive" TZ=UTC LC_ALL=C
    if [ -f "$case_dir/env" ]; then
      while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] || continue
        export "${line%%=*}=${line#*=}"
      done <"$case_dir/env"
    fi
    cd "$drive"
    "$drive/TOOLS/MENUGEN.EXE" "${args[@]}" >"$work/stdout" 2>"$work/stderr" </dev/null
    echo $? >"$work/rc"
  )
}

run_native

show() {  # readable form of a Shift-JIS CR LF file: tabs and CRs made visible
  iconv -c -f CP932 -t UTF-8 <"$1" | sed -e 's/\t/<TAB>/g' -e 's/\r$/<CR>/' -e 's/\r/<CR>/g'
}
compare() {  # compare WHAT EXPECTED ACTUAL
  if [ ! -e "$3" ]; then
    echo "golden.$name: $1 was not written" >&2; fail=1; return
  fi
  if ! cmp "$2" "$3" >&2; then
    echo "golden.$name: $1 differs (- expected, + actual):" >&2
    diff -u --label expected --label actual <(show "$2") <(show "$3") >&2 || true
    fail=1
  fi
}

want_rc=0
if [ -f "$case_dir/expected.rc" ]; then want_rc=$(tr -d ' \r\n' <"$case_dir/expected.rc"); fi
got_rc=$(cat "$work/rc")
if [ "$got_rc" != "$want_rc" ]; then
  echo "golden.$name: exit code $got_rc, expected $want_rc" >&2; fail=1
fi
if [ -d "$case_dir/expected" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/expected/"}
    compare "$rel" "$f" "$drive/$rel"
  done < <(find "$case_dir/expected" -type f -print0 | sort -z)
fi
for s in stdout stderr; do
  if [ -f "$case_dir/expected.$s" ]; then compare "standard ${s#std}" "$case_dir/expected.$s" "$work/$s"; fi
done

snapshot >"$work/after"
: >"$work/expected-files"
if [ -d "$case_dir/expected" ]; then
  (cd "$case_dir/expected" && find . -type f -printf '%P\n') >"$work/expected-files"
fi
unexpected=$(LC_ALL=C comm -3 "$work/before" "$work/after" | awk '{ print $2 }' | LC_ALL=C sort -u |
  grep -vxF -f "$work/expected-files" || true)
if [ -n "$unexpected" ]; then
  echo "golden.$name: the run changed what no expected file names:" $unexpected >&2
  fail=1
fi

if [ $fail = 0 ]; then echo "golden.$name: ok"; fi
exit $fail
