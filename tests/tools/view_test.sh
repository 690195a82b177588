#!/usr/bin/env bash
# menugen-view, on the example drive and on small menu files of its own.
#
#   view_test.sh dump  VIEW MENUGEN   screens of --dump against texts written
#                                     by hand (tests/tools/view/*.dump)
#   view_test.sh check VIEW MENUGEN   --check passes on every golden menu
#                                     file and on the example, fails on
#                                     broken files with the right finding
#   view_test.sh tmux  VIEW MENUGEN   the viewer in a terminal: keys sent,
#                                     screens read back with tmux
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mode=$1 view=$(realpath "$2") menugen=$(realpath "$3")
work=$(mktemp -d)
trap 'for s in example split foreign cat shell; do tmux -L "menugen-view-$$-$s" kill-server 2>/dev/null; done; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# sjis SOURCE TARGET: UTF-8 with LF to Shift-JIS with CR LF, as MENUGEN writes.
sjis() { iconv -f UTF-8 -t CP932 "$1" | sed 's/$/\r/' >"$2"; }

# drive NAME [KEYWORD-LINES]: the example drive in $work/NAME with MENUGEN
# beside its keyword file, extra keyword lines added, and a full build made.
drive() {
  local c=$work/$1
  cp -r "$root/examples/drive" "$c"
  mkdir -p "$c/NAV" "$c/TMP"
  ln -s "$menugen" "$c/TOOLS/MENUGEN.EXE"
  if [ -n "${2:-}" ]; then printf '%s\n' "$2" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >>"$c/TOOLS/MENUGEN.DAT"; fi
  (cd "$c" && DOSDRIVE_C=$c ./TOOLS/MENUGEN.EXE >/dev/null 2>&1) || fail "$1: the full build failed"
}

case "$mode" in
  dump)
    drive example
    for block in main GROUPE0; do
      "$view" --dump --block "$block" "$work/example/NAV/MENU.CFG" >"$work/out" 2>&1 ||
        fail "example $block: exit status $?"
      diff -u "$here/view/example-$block.dump" "$work/out" >&2 || fail "example $block: the dump differs"
    done
    for name in fill notfound; do
      sjis "$here/view/$name.CFG.txt" "$work/$name.CFG"
      "$view" --dump "$work/$name.CFG" >"$work/out" 2>&1 || fail "$name: exit status $?"
      diff -u "$here/view/$name.dump" "$work/out" >&2 || fail "$name: the dump differs"
    done
    # A DOS path is found through the mapping too; an unknown block is refused.
    DOSDRIVE_C=$work/example "$view" --dump --block main 'C:\NAV\MENU.CFG' | cmp -s - "$here/view/example-main.dump" ||
      fail "the menu file named by its DOS path"
    "$view" --dump --block nosuch "$work/example/NAV/MENU.CFG" >/dev/null 2>&1 && fail "--block nosuch passed"
    "$view" --dump "$work/none.CFG" >/dev/null 2>&1; [ $? = 2 ] || fail "a missing menu file: exit status not 2"
    # Output that cannot be written fails the run.
    for option in --dump --check; do
      "$view" $option "$work/example/NAV/MENU.CFG" >/dev/full 2>"$work/err"
      status=$?
      [ $status = 2 ] || fail "$option to a full disk: exit status $status, not 2"
      grep -qF 'cannot write the output' "$work/err" || fail "$option to a full disk: $(cat "$work/err")"
    done
    # Control characters of the file reach the terminal as '?', as on the
    # screen: no escape sequence of a file's own moves, colours or retitles.
    printf ':main\r\n#h\t\033]0;owned\007title\r\nA| a\033[2Jb\t-\r\n' >"$work/escape.CFG"
    printf '[main]\n?]0;owned?title\n--\nA| a?[2Jb\n--\n\n' >"$work/want"
    "$view" --dump "$work/escape.CFG" >"$work/out" 2>&1 || fail "escape: exit status $?"
    cmp -s "$work/want" "$work/out" || fail "escape: control characters reached the terminal: $(od -c "$work/out" | head -3)"
    # A file larger than a menu program could load is refused unread; one
    # of just that size is read.
    { printf ':main\r\n'; yes $'A| x\t-\r'; } | head -c 655360 >"$work/largest.CFG"
    "$view" --check "$work/largest.CFG" >/dev/null 2>"$work/err" || fail "a file of 640 KB: $(cat "$work/err")"
    { cat "$work/largest.CFG"; printf 'x'; } >"$work/larger.CFG"
    for option in --dump --check; do
      "$view" $option "$work/larger.CFG" >/dev/null 2>"$work/err"
      status=$?
      [ $status = 2 ] || fail "a file over 640 KB, $option: exit status $status, not 2"
      grep -qF "larger.CFG is larger than the 655360 bytes a menu program could load" "$work/err" ||
        fail "a file over 640 KB, $option: $(cat "$work/err")"
    done
    # A folder or a FIFO in the menu file's place is refused, never read.
    mkdir "$work/folder.CFG"
    mkfifo "$work/fifo.CFG"
    for name in folder fifo; do
      for option in --dump --check; do
        timeout 10 "$view" $option "$work/$name.CFG" >/dev/null 2>"$work/err"
        status=$?
        [ $status = 2 ] || fail "a $name as the menu file, $option: exit status $status, not 2"
        grep -qF "cannot read $work/$name.CFG" "$work/err" || fail "a $name as the menu file, $option: $(cat "$work/err")"
      done
    done
    ;;

  check)
    for f in "$root"/tests/golden/cases/*/expected/*/*.CFG; do
      out=$("$view" --check "$f" 2>&1) || fail "--check fails on ${f#"$root"/}: $out"
    done
    drive example
    drive split '@CFGSTYL = SPLIT
@SPLITCFG = C:\TMP'
    for c in example split; do
      out=$(DOSDRIVE_C=$work/$c "$view" --check "$work/$c/NAV/MENU.CFG" 2>&1) || fail "--check fails on the $c drive: $out"
    done
    # The split-mode chain is followed into the per-forum files that picks
    # have written, and their findings come under their names. The
    # example's back key loads the main menu file, which serves there; a
    # key to :main alone finds no block in a per-forum file.
    (cd "$work/split" && DOSDRIVE_C=$work/split ./TOOLS/MENUGEN.EXE /FFABC >/dev/null 2>&1)
    out=$(DOSDRIVE_C=$work/split "$view" --check "$work/split/NAV/MENU.CFG" 2>&1) ||
      fail "--check fails on the split drive with a per-forum file: $out"
    grep -qxF "$work/split/NAV/MENU.CFG: 0 problems (0 in the 1 menu file it loads)" <<<"$out" ||
      fail "--check did not follow the chain into C:\\TMP\\FABC.CFG: $out"
    drive deadkey '@CFGSTYL = SPLIT
@SPLITCFG = C:\TMP
@SUBF = 戻る,:main'
    (cd "$work/deadkey" && DOSDRIVE_C=$work/deadkey ./TOOLS/MENUGEN.EXE /FFABC >/dev/null 2>&1)
    out=$(DOSDRIVE_C=$work/deadkey "$view" --check "$work/deadkey/NAV/MENU.CFG" 2>&1)
    status=$?
    [ $status = 1 ] || fail "a dead key in a per-forum file: exit status $status, not 1: $out"
    [ "$(grep -c '^C:\\TMP\\FABC.CFG:[0-9]*: jump to main: no block has that label$' <<<"$out")" = 3 ] ||
      fail "the dead key of FABC_M, FABC_R and FABC_L is not reported under C:\\TMP\\FABC.CFG: $out"
    grep -qxF "$work/deadkey/NAV/MENU.CFG: 3 problems (3 in the 1 menu file it loads)" <<<"$out" ||
      fail "no summary of the loaded file's problems: $out"
    # A file that holds no line: no block to show, as the viewer says.
    : >"$work/empty.CFG"
    out=$("$view" --check "$work/empty.CFG" 2>&1)
    status=$?
    [ $status = 1 ] || fail "an empty file: --check exit status $status, not 1: $out"
    grep -qxF "$work/empty.CFG: the file holds no line" <<<"$out" || fail "an empty file: $out"
    # The file that jump_in_loaded loads exists and has no block "away".
    printf ':main\r\n' >"$work/OTHER.CFG"
    # The file that load_folder loads is a folder; the one too_large loads,
    # larger than a menu program could load.
    mkdir "$work/FOLDER.CFG"
    { printf ':main\r\n'; yes $'A| x\t-\r'; } | head -c 655361 >"$work/LARGER.CFG"
    # Broken files: name, file text (UTF-8; {FF} and a closing {81} are those
    # bytes), a finding, separated by '^'.
    while IFS='^' read -r name text finding; do
      printf '%b' "$text" | iconv -f UTF-8 -t CP932 | sed 's/{FF}/\xff/g; s/{81}$/\x81/' >"$work/$name.CFG"
      out=$(DOSDRIVE_C=$work "$view" --check "$work/$name.CFG" 2>&1)
      status=$?
      [ $status = 1 ] || fail "$name: exit status $status, not 1: $out"
      grep -qF -- "$finding" <<<"$out" || fail "$name: no '$finding' in: $out"
      grep -q $'[\001-\010\013-\037\177]' <<<"$out" && fail "$name: a control character reached the terminal: $out"
    done <<'CASES'
jump^:main\nA| a\t:nowhere\n^:2: jump to nowhere: no block has that label
next_page^:main\n#n\t:file2\nA| a\t-\n^:2: jump to file2: no block has that label
function_key^:main\n#k:F1\t:gone\n^:2: jump to gone: no block has that label
load^:main\nA| a\t&sC:\\NOFILE.CFG;:main\n^:2: &s C:\NOFILE.CFG: no such menu file
load_folder^:main\nA| a\t&sC:\\FOLDER.CFG\n^:2: &s C:\FOLDER.CFG: no such menu file
jump_in_loaded^:main\nA| a\t&sC:\\OTHER.CFG;:away\n^:2: jump to away: no block has that label
variable^:main\n@a\tx\nA| @a @q\t-\n^:3: @q is used, but block main defines no @q
variable_in_command^:main\nA| a\tPEEK @s_1\n^:2: @s is used, but block main defines no @s
lead_lines^A| @v\t-\n:main\n^:1: @v is used, but the lines before the first label defines no @v
bad_byte^:main\nA| a{FF}\t-\n^:2: no valid Shift-JIS from byte 5 of the line
cut_character^:main\nA| a\t-{81}\n^:2: no valid Shift-JIS from byte 7 of the line
escape^:main\nA| a\t:\033[31mred\n^:2: jump to ?[31mred: no block has that label
foreign^:main\n@z\tsh\nA| a\t&m;@z -c date;:main\n^:3: @z runs sh, which is not MENUGEN: sh -c date
too_large^:main\nA| a\t&sC:\\LARGER.CFG\n^:2: &s C:\LARGER.CFG: larger than the 655360 bytes a menu program could load
CASES
    # A menu program knows only exact labels for sure: a jump that only a
    # label's beginning matches is a note, not a failure.
    printf ':FABC_M\r\n:main\r\nA| a\t:FABC_\r\n' >"$work/prefix.CFG"
    out=$("$view" --check "$work/prefix.CFG") || fail "a jump matched by a label's beginning fails: $out"
    grep -q 'note: jump to FABC_: no block has that label; the first label that begins with it is FABC_M' <<<"$out" ||
      fail "no note for the jump to FABC_: $out"
    # An unmapped drive leaves an &s file unchecked, with a note.
    printf ':main\r\nA| a\t&sQ:\\X.CFG\r\n' >"$work/unmapped.CFG"
    out=$("$view" --check "$work/unmapped.CFG") || fail "an unmapped &s drive fails: $out"
    grep -q 'note: &s Q:\\X.CFG: not checked' <<<"$out" || fail "no note for the unmapped drive: $out"
    ;;

  tmux)
    command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 77; }
    drive example
    drive split '@CFGSTYL = SPLIT
@SPLITCFG = C:\TMP'
    # The pager keeps what it was given.
    printf '#!/bin/sh\nfor f in "$@"; do cat "$f"; echo "== $(basename "$f")"; done >>"%s/paged"\n' "$work" >"$work/pager"
    chmod +x "$work/pager"
    # Each viewer gets a tmux server of its own: a server being killed
    # cannot take a new session.
    sock=
    start() {  # start DRIVE [FILE]: the viewer on that drive's menu file (NAV/MENU.CFG)
      [ -n "$sock" ] && tmux -L "$sock" kill-server 2>/dev/null
      sock=menugen-view-$$-$1
      # A server that a loaded machine lets die while it starts ("server
      # exited unexpectedly") is started again; the viewer has not run yet.
      local try
      for try in 1 2 3; do
        tmux -L "$sock" new-session -d -x 110 -y 40 \
          "cd '$work/$1' && env DOSDRIVE_C='$work/$1' PAGER='$work/pager' '$view' ${2:-NAV/MENU.CFG}; sleep 30" &&
          tmux -L "$sock" has-session 2>/dev/null && return 0
        sleep 0.5
      done
      fail "$1: tmux did not start"
    }
    screen() { tmux -L "$sock" capture-pane -p 2>/dev/null; }
    # expect WHAT TEXT: waits (at most 15 s) until the screen shows TEXT.
    expect() {
      local i
      for i in $(seq 150); do
        screen | grep -qF -- "$2" && return 0
        sleep 0.1
      done
      fail "$1: the screen does not show '$2':"
      screen >&2
      return 1
    }
    keys() { tmux -L "$sock" send-keys "$@" 2>/dev/null; }

    start example
    expect start '[main]  NAV/MENU.CFG'
    expect 'main entries' 'A| FABC       ＜ＡＢＣフォーラム＞'
    expect 'main footer' 'LogMenu Using Nav.exe By Menugen'
    expect 'main bar' '|終了  | |編集  |'
    keys A
    expect 'A opens the forum' '[FABC_M]'
    expect 'caption with @h filled' '＜ＡＢＣフォーラム＞ FABC  /     会議室     /'
    expect 'existence marks' '1| 1 (^^)     125'
    keys R
    expect 'the link to the RTN menu' '[FABC_R]'
    keys Escape
    expect 'Esc goes back' '[FABC_M]'
    keys 1
    for i in $(seq 150); do grep -q '== FABC_1' "$work/paged" 2>/dev/null && break; sleep 0.1; done
    iconv -f CP932 -t UTF-8 "$root/examples/drive/LOG/FABC/FABC_1" | tr -d '\r' >"$work/want"
    echo '== FABC_1' >>"$work/want"
    cmp -s "$work/want" "$work/paged" || fail "room 1 did not reach the pager as UTF-8 text: $(head -3 "$work/paged" 2>&1)"
    # This pager leaves the screen at once, as cat does: a key goes back.
    expect 'after a pager that does not hold the screen' '-- a key goes back to the menu --'
    keys Space
    expect 'a key after the pager' '[FABC_M]'
    keys 2
    expect 'a missing pad file is named' 'no pad file C:\LOG\FABC\FABC_2: this entry does nothing'
    keys Escape
    expect 'back to main' '[main]'
    keys E
    expect 'another command is shown' 'NAV would run: VZ C:\TOOLS\MENUGEN.DAT'
    keys P
    expect 'the group menu' '[GROUPE0]'
    keys 1
    expect 'a member jumps to its forum' '[FPCUG_M]'
    expect 'the jump named no block exactly' 'no block FPCUG_; shown: FPCUG_M'
    keys F1
    expect 'F1 of the forum bar jumps to main' '[main]'
    keys Down Down Enter
    expect 'arrows and Enter pick the group' '[GROUPE0]'
    keys C-x
    for i in $(seq 150); do screen | grep -q '\[GROUPE0\]' || break; sleep 0.1; done
    screen | grep -q '\[GROUPE0\]' && fail "Ctrl-X did not quit"

    # Split mode: the pick runs MENUGEN for the forum, loads its file and
    # opens its conference room menu.
    start split
    expect 'split main' '[main]  NAV/MENU.CFG'
    keys A
    expect 'the split-mode chain' '[FABC_M]  C:\TMP\FABC.CFG'
    expect 'the per-forum menu' '1| 1 (^^)     125'
    [ -f "$work/split/TMP/FABC.CFG" ] || fail "the split-mode pick wrote no C:\\TMP\\FABC.CFG"
    cp "$work/split/TMP/FABC.CFG" "$work/picked.CFG"
    (cd "$work/split" && DOSDRIVE_C=$work/split ./TOOLS/MENUGEN.EXE /FFABC >/dev/null 2>&1)
    cmp -s "$work/picked.CFG" "$work/split/TMP/FABC.CFG" ||
      fail "the pick's C:\\TMP\\FABC.CFG differs from MENUGEN /FFABC's"
    keys F1
    expect "the per-forum file's back key loads the main menu file" '[main]  C:\NAV\MENU.CFG'
    keys Escape
    expect 'Esc goes back to the per-forum file' '[FABC_M]  C:\TMP\FABC.CFG'
    keys Escape
    expect 'back from the per-forum file' '[main]  NAV/MENU.CFG'
    # FXYZ has no library log: what the pick's menugen prints is shown in
    # the viewer, and nothing of it lands on the terminal behind it.
    keys X
    expect 'the pick of FXYZ' '[FXYZ_M]  C:\TMP\FXYZ.CFG'
    expect "the run's title" 'C:\TOOLS\MENUGEN /FFXYZ /GC:\TMP\ /LC:\LOG'
    expect "the run's missing-log line" 'C:\LOG\FXYZ# がありません!!'
    expect "the run's hint" 'menugen: 1 log could not be opened, so its forum got the stand-in listing'
    keys Down
    for i in $(seq 150); do screen | grep -q 'がありません' || break; sleep 0.1; done
    screen | grep -q 'がありません' && fail "the run's report stays after a key"
    keys C-x
    for i in $(seq 150); do screen | grep -q '\[FXYZ_M\]' || break; sleep 0.1; done
    screen | grep -qe 'がありません' -e 'menugen: ' && { fail "menugen's messages are on the terminal after the viewer:"; screen >&2; }

    # Only the menugen the user has runs (here the one beside the viewer):
    # a MENUGEN.EXE the drive holds is not started, though the run takes
    # the keyword file beside it; an "@z" naming another program is shown
    # and not run.
    drive foreign '@CFGSTYL = SPLIT
@SPLITCFG = C:\TMP'
    rm "$work/foreign/TOOLS/MENUGEN.EXE"
    printf '#!/bin/sh\ntouch "%s/ran-the-drive-s"\n' "$work" >"$work/foreign/TOOLS/MENUGEN.EXE"
    chmod +x "$work/foreign/TOOLS/MENUGEN.EXE"
    start foreign
    expect 'foreign main' '[main]  NAV/MENU.CFG'
    keys A
    expect 'the chain ran the own menugen' '[FABC_M]  C:\TMP\FABC.CFG'
    [ -e "$work/ran-the-drive-s" ] && fail "the viewer ran the MENUGEN.EXE of the drive"
    keys C-x
    printf ':main\r\n@z\tsh\r\nA| sh\t&m;@z -c :>ran-sh;:main\r\n' >"$work/foreign/NAV/SH.CFG"
    start foreign NAV/SH.CFG
    expect 'a file whose @z is sh' '[main]  NAV/SH.CFG'
    keys A
    expect 'sh is shown' 'NAV would run sh, which is not MENUGEN; not run here'
    sleep 0.5
    [ -e "$work/foreign/ran-sh" ] && fail "the viewer ran the sh that a menu file names"
    keys C-x

    # A pager that only prints (cat): its output stays until a key.
    [ -n "$sock" ] && tmux -L "$sock" kill-server 2>/dev/null
    sock=menugen-view-$$-cat
    tmux -L "$sock" new-session -d -x 110 -y 40 \
      "cd '$work/example' && env DOSDRIVE_C='$work/example' PAGER=cat '$view' NAV/MENU.CFG; sleep 30"
    expect 'cat: main' '[main]  NAV/MENU.CFG'
    keys A 1
    expect 'cat: the pad file stays on the screen' '雑談の部屋の発言（11/02 まで）'
    expect 'cat: a key goes back' '-- a key goes back to the menu --'
    sleep 0.5
    screen | grep -qF '[FABC_M]' && fail "cat: the menu came back before a key"
    keys Right
    expect 'cat: back to the menu after a key' '[FABC_M]'
    sleep 0.3
    screen | grep -qF '[FABC_R]' && fail "cat: the rest of the arrow key picked an entry"
    keys C-x

    # Ctrl-Z stops the viewer as a job of the shell, fg brings it back.
    tmux -L "$sock" kill-server 2>/dev/null
    sock=menugen-view-$$-shell
    tmux -L "$sock" new-session -d -x 110 -y 40 "env -u HISTFILE PS1='shell$ ' bash --norc --noprofile -i"
    expect 'shell' 'shell$'
    keys "cd '$work/example' && DOSDRIVE_C='$work/example' '$view' NAV/MENU.CFG" Enter
    expect 'shell: main' '[main]  NAV/MENU.CFG'
    keys C-z
    expect 'Ctrl-Z stops the viewer' 'Stopped'
    screen | grep -qF '[main]' && fail "Ctrl-Z: the viewer's screen is still there"
    keys fg Enter
    expect 'fg brings it back' '[main]  NAV/MENU.CFG'
    keys A
    expect 'it takes keys again' '[FABC_M]'
    keys C-x
    expect 'Ctrl-X quits to the shell' 'shell$'
    ;;
  *)
    echo "usage: view_test.sh dump|check|tmux VIEW MENUGEN" >&2
    exit 2
    ;;
esac
[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "view $mode: ok"
