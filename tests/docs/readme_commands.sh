#!/usr/bin/env bash
# Runs the README's commands as a new user types them: every ```sh block of
# README.md, in the order they come, from the top of a fresh copy of the
# sources with a HOME of its own, so that what a section says and what the
# build makes cannot drift apart.
#
#   readme_commands.sh [README]
#
# - Each block runs in a shell of its own (bash -e -o pipefail) started at
#   the top of the copy; HOME and the files below it stay from one block to
#   the next. A command that fails fails the test, with the block's output.
# - A block is not run when the line right before its fence says why:
#     <!-- not run by tests/docs/readme_commands.sh: REASON -->
# - A line that runs ./run-tests.sh is passed over: it runs the suite this
#   test is part of.
# - The blocks run on a terminal that tmux gives, so that a full-screen
#   program among them (menugen-view) starts as it does for the user; each
#   time the viewer shows its status line, Ctrl-X quits it.
# - The environment is a new login's: PATH, HOME, TERM and a UTF-8 locale,
#   nothing else (no DOSDRIVE_X, no TMP). The builds the blocks start take
#   8 jobs (nproc reads OMP_NUM_THREADS, cmake --build
#   CMAKE_BUILD_PARALLEL_LEVEL).
#
# Exit status 77 (skipped) without tmux.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
readme=${1:-$root/README.md}
[ -f "$root/CMakeLists.txt" ] && [ -f "$root/examples/run.sh" ] || { echo "no sources at $root" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 77; }
work=$(mktemp -d)
# Each block's terminal has a tmux server of its own: a new session on the
# socket of a server that is still ending would die with it.
sock=
trap '[ -n "$sock" ] && tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The sources as a clone has them: the files git knows (committed or not
# yet), else every file but git's own and the build trees (a folder with a
# CMakeCache.txt).
copy=$work/src
mkdir -p "$copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$root/$f" ] && printf '%s\0' "$f"; done |
    (cd "$root" && xargs -0 cp -P --parents -t "$copy")
else
  for entry in "$root"/* "$root"/.[!.]*; do
    [ -e "$entry" ] || continue
    case ${entry##*/} in .git) continue ;; esac
    [ -e "$entry/CMakeCache.txt" ] && continue  # a build tree
    cp -a -t "$copy" "$entry"
  done
fi
home=$work/home
mkdir -p "$home"

# The blocks: block-N.sh for each one that runs, its first line the README
# line it starts on.
awk -v out="$work/block-" '
  /^```sh$/ && !inside {
    inside = 1; n++; skip = (previous ~ /^<!-- not run by tests\/docs\/readme_commands\.sh: .+ -->$/)
    file = out n ".sh"
    if (!skip) print "# README.md line " NR + 1 > file
    next
  }
  /^```/ && inside { inside = 0; if (!skip) close(file); next }
  inside && !skip {
    if ($0 ~ /^(\.\/)?run-tests\.sh([ \t]|$)/) print "# passed over: " $0 > file
    else print > file
    next
  }
  { previous = $0 }
' "$readme"
# A marker stands right before a fence, or it marks nothing.
while IFS= read -r line; do
  fail "README.md line ${line%%:*}: a 'not run' marker with no \`\`\`sh block right after it"
done < <(awk '/^<!-- not run by tests\/docs\/readme_commands\.sh/ { marker = NR; next }
              marker && $0 != "```sh" { print marker ":" } { marker = 0 }' "$readme")
blocks=$(ls "$work"/block-*.sh 2>/dev/null | sort -V)
[ -n "$blocks" ] || fail "README.md has no \`\`\`sh block to run"

# run BLOCK: the block on a terminal; its exit status, its output in
# BLOCK.log.
run() {
  local block=$1 status=$1.status log=$1.log
  [ -n "$sock" ] && tmux -L "$sock" kill-server 2>/dev/null
  sock=readme-commands-$$-$(basename "$block" .sh)
  tmux -L "$sock" -f /dev/null new-session -d -x 120 -y 40 \
    "cd '$copy' && env -i HOME='$home' PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
       TERM=\"\$TERM\" LANG=C.UTF-8 OMP_NUM_THREADS=8 CMAKE_BUILD_PARALLEL_LEVEL=8 \
       script -qefc 'bash -e -o pipefail -x $block' '$log'; echo \$? >'$status'; sleep 600"
  local waited=0 gone=0
  while [ ! -s "$status" ]; do
    # A terminal whose tmux server has ended cannot finish the block: say
    # so at once rather than wait out the limit. The status file is looked
    # at again first, as the block may have ended with its terminal.
    if ! tmux -L "$sock" has-session 2>/dev/null; then
      gone=$((gone + 1))
      if [ $gone -gt 5 ] && [ ! -s "$status" ]; then
        echo 125 >"$status"
        echo "(the terminal's tmux server ended before the block did)" >>"$log"
      fi
    fi
    # The viewer's status line: quit it.
    if tmux -L "$sock" capture-pane -p 2>/dev/null | grep -qF 'Ctrl-X: quit'; then
      tmux -L "$sock" send-keys C-x 2>/dev/null
      sleep 0.5
    fi
    sleep 0.2
    waited=$((waited + 1))
    # 20 minutes for a block that builds everything on a busy machine.
    if [ $waited -gt 6000 ]; then
      echo 124 >"$status"
      echo "(the block did not end within 20 minutes)" >>"$log"
    fi
  done
  return "$(cat "$status")"
}

for block in $blocks; do
  start=$(head -1 "$block")
  if ! run "$block"; then
    fail "${start#\# } on: exit status $(cat "$block.status"); the block and its output:"
    sed 1d "$block" >&2
    echo '----' >&2
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b[()][A-Z0-9]//g; s/\r//g' "$block.log" | tail -40 >&2
  fi
done

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "readme commands: ok ($(echo "$blocks" | wc -w) blocks)"
