#!/usr/bin/env bash
# menugen-init on log folders made from the example drive: the keyword file
# it writes gives the same full build as one written by hand for the same
# forums; it never replaces a file unasked; a folder without logs writes
# nothing.
#
#   init_test.sh INIT MENUGEN
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
init=$(realpath "$1") menugen=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset DOSDRIVE_C DOSDRIVE_D
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# build DRIVE-FOLDER: a full build there with MENUGEN.EXE beside C:\MENUGEN.DAT.
build() {
  ln -sf "$menugen" "$1/MENUGEN.EXE"
  (cd "$1" && DOSDRIVE_C=$1 ./MENUGEN.EXE >"$1/out" 2>"$1/err"; echo $? >"$1/rc")
}
# hand DRIVE-FOLDER LINES: the keyword file written by hand, from UTF-8.
hand() { printf '%s\n' "$2" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$1/MENUGEN.DAT"; }
# same A B WHAT: both builds made the same menu, messages and exit code.
same() {
  for f in MENU.CFG out err rc; do
    cmp -s "$1/$f" "$2/$f" || fail "$3: $f differs from the hand-written keyword file's"
  done
  [ -s "$1/MENU.CFG" ] || fail "$3: no menu file"
}
# against_hand MADE HAND LOGDIR WHAT: full builds on MADE and on HAND, with
# the keyword file written by hand for the example's forums, their logs in
# LOGDIR in the split log style, end alike.
against_hand() {
  build "$1"
  hand "$2" "@OUTFILE = C:\\MENU.CFG
@LOGDIR = $3
@LOGSTYLE = SPLIT
@FORUM = A,FABC
@FORUM = B,FPCUG
@FORUM = C,FXYZ"
  build "$2"
  same "$1" "$2" "$4"
}

# The example's logs, split log style.
mkdir -p "$work/made" "$work/hand"
cp -r "$root/examples/drive/LOG" "$work/made/"
cp -r "$root/examples/drive/LOG" "$work/hand/"
"$init" "$work/made/LOG" >"$work/init.out" 2>"$work/init.err" || fail "example: exit status $?: $(cat "$work/init.err")"
dat=$work/made/MENUGEN.DAT
[ -f "$dat" ] || fail "example: no MENUGEN.DAT beside the log folder"
iconv -f CP932 -t UTF-8 "$dat" >/dev/null 2>&1 || fail "the keyword file is no valid Shift-JIS"
LC_ALL=C grep -q -v $'\r$' "$dat" && fail "a line of the keyword file does not end in CR LF"
LC_ALL=C awk 'length($0) > 89' "$dat" | grep -q . && fail "a line of the keyword file is longer than MENUGEN reads at once"
for line in '@OUTFILE = C:\MENU.CFG' '@LOGDIR = C:\LOG' '@LOGSTYLE = SPLIT' '@FORUM = A,FABC,FABC' \
            '@FORUM = B,FPCUG,FPCUG' '@FORUM = C,FXYZ,FXYZ'; do
  iconv -f CP932 -t UTF-8 "$dat" | tr -d '\r' | grep -qxF -- "$line" || fail "example: no line '$line'"
done
grep -qF "export DOSDRIVE_C='$work/made'" "$work/init.out" || fail "example: no DOSDRIVE_C line to export: $(cat "$work/init.out")"
grep -qF "menugen-view '$work/made/MENU.CFG'" "$work/init.out" || fail "example: the viewer's command is not named"
against_hand "$work/made" "$work/hand" 'C:\LOG' "split log style"
grep -q '(^^)' "$work/made/MENU.CFG" || fail "the menu marks no pad file as present"

# Logs deep in the drive: the comments that name the folder go on over
# further lines, and the build is the hand-written file's.
for d in deep deephand; do
  mkdir -p "$work/$d/FORUMS/SAVED/NIFTY"
  cp -r "$root/examples/drive/LOG" "$work/$d/FORUMS/SAVED/NIFTY/"
done
DOSDRIVE_C=$work/deep "$init" "$work/deep/FORUMS/SAVED/NIFTY/LOG" >/dev/null 2>"$work/deep.err" ||
  fail "deep log folder: exit status $?: $(cat "$work/deep.err")"
LC_ALL=C awk 'length($0) > 89' "$work/deep/MENUGEN.DAT" | grep -q . && fail "deep log folder: a line is too long"
iconv -f CP932 -t UTF-8 "$work/deep/MENUGEN.DAT" | tr -d '\r' | grep -qxF '@LOGDIR = C:\FORUMS\SAVED\NIFTY\LOG' ||
  fail "deep log folder: no @LOGDIR line"
against_hand "$work/deep" "$work/deephand" 'C:\FORUMS\SAVED\NIFTY\LOG' "deep log folder"

# Asked again, it keeps the file; --force replaces it.
cp "$dat" "$work/before"
echo '; mine' >>"$dat"
cp "$dat" "$work/edited"
"$init" "$work/made/LOG" >/dev/null 2>"$work/again.err"
[ $? = 1 ] || fail "a second run over an existing keyword file: exit status not 1"
grep -q 'exists; --force replaces it' "$work/again.err" || fail "no word that the file exists: $(cat "$work/again.err")"
cmp -s "$dat" "$work/edited" || fail "the existing keyword file was changed"
"$init" --force "$work/made/LOG" >/dev/null 2>&1 || fail "--force: exit status $?"
cmp -s "$dat" "$work/before" || fail "--force did not write the keyword file anew"

# Flat log style, a forum with its library log alone, another drive letter,
# an output file named on the command line.
mkdir -p "$work/flat/LOGS" "$work/flathand/LOGS"
for d in flat flathand; do
  cp "$root"/examples/drive/LOG/FABC_ "$root"/examples/drive/LOG/FABC/* "$root"/examples/drive/LOG/FPCUG# "$work/$d/LOGS/"
done
"$init" --drive d -o "$work/flat/KEYS.DAT" --outfile 'D:\FLAT.CFG' "$work/flat/LOGS" >"$work/flat.out" 2>&1 ||
  fail "flat: exit status $?: $(cat "$work/flat.out")"
iconv -f CP932 -t UTF-8 "$work/flat/KEYS.DAT" | tr -d '\r' >"$work/flat.dat"
# FPCUG has a library log alone, which gives no title.
for line in '@LOGDIR = D:\LOGS' '@LOGSTYLE = FLAT' '@OUTFILE = D:\FLAT.CFG' '@FORUM = A,FABC,FABC' '@FORUM = B,FPCUG'; do
  grep -qxF -- "$line" "$work/flat.dat" || fail "flat: no line '$line'"
done
grep -qF "menugen '-dD:\\KEYS.DAT'" "$work/flat.out" || fail "flat: the build command is not named: $(cat "$work/flat.out")"
(cd "$work/flat" && DOSDRIVE_D=$work/flat "$menugen" '-dD:\KEYS.DAT' >out 2>err; echo $? >rc)
hand "$work/flathand" '@OUTFILE = D:\FLAT.CFG
@LOGDIR = D:\LOGS
@LOGSTYLE = FLAT
@FORUM = A,FABC
@FORUM = B,FPCUG'
(cd "$work/flathand" && DOSDRIVE_D=$work/flathand "$menugen" '-dD:\MENUGEN.DAT' >out 2>err; echo $? >rc)
for f in out rc; do cmp -s "$work/flat/$f" "$work/flathand/$f" || fail "flat: $f differs"; done
# The menus differ only in the keyword file's name on the "@g" lines.
sed 's/KEYS\.DAT/MENUGEN.DAT/' "$work/flat/FLAT.CFG" | cmp -s - "$work/flathand/FLAT.CFG" ||
  fail "flat: the menu differs from the hand-written keyword file's"

# The DOSBox configuration, with the DOS program copied beside the keyword
# file.
mkdir -p "$work/box"
cp -r "$root/examples/drive/LOG" "$work/box/"
printf 'MZ fake' >"$work/FAKE.EXE"
"$init" --dosbox "$work/box.conf" --exe "$work/FAKE.EXE" "$work/box/LOG" >/dev/null 2>&1 || fail "--dosbox: exit status $?"
cmp -s "$work/FAKE.EXE" "$work/box/MENUGEN.EXE" || fail "--exe: MENUGEN.EXE not copied beside the keyword file"
for line in '[autoexec]' "mount c \"$work/box\"" 'C:' 'cd \' 'C:\MENUGEN.EXE /X'; do
  grep -qxF -- "$line" "$work/box.conf" || fail "--dosbox: no line '$line' in: $(cat "$work/box.conf")"
done
"$init" --dosbox "$work/box.conf" --force "$work/box/LOG" >/dev/null 2>&1 || fail "--dosbox --force: exit status $?"
# A configuration that exists stays, and no keyword file is written for it.
rm "$work/box/MENUGEN.DAT"
echo '# mine' >>"$work/box.conf"
cp "$work/box.conf" "$work/box.mine"
"$init" --dosbox "$work/box.conf" "$work/box/LOG" >/dev/null 2>"$work/box.err"
status=$?
[ $status = 1 ] || fail "--dosbox over an existing configuration: exit status $status, not 1"
grep -qF "$work/box.conf exists; --force replaces it" "$work/box.err" || fail "--dosbox: $(cat "$work/box.err")"
cmp -s "$work/box.conf" "$work/box.mine" || fail "--dosbox replaced its configuration unasked"
[ -e "$work/box/MENUGEN.DAT" ] && fail "--dosbox refused, yet a keyword file was written"
# So does a program beside the keyword file that is not the one given.
rm "$work/box.conf"
printf 'MZ other' >"$work/box/MENUGEN.EXE"
"$init" --dosbox "$work/box.conf" --exe "$work/FAKE.EXE" "$work/box/LOG" >/dev/null 2>"$work/box.err"
status=$?
[ $status = 1 ] || fail "--exe over another program: exit status $status, not 1"
grep -qF "$work/box/MENUGEN.EXE exists; --force replaces it" "$work/box.err" || fail "--exe: $(cat "$work/box.err")"
[ -e "$work/box/MENUGEN.DAT" ] || [ -e "$work/box.conf" ] && fail "--exe refused, yet a file was written"
# A folder given as the program is refused.
mkdir -p "$work/box2"
cp -r "$root/examples/drive/LOG" "$work/box2/"
"$init" --dosbox "$work/box2.conf" --exe "$work/box" "$work/box2/LOG" >/dev/null 2>"$work/exe.err"
status=$?
[ $status = 1 ] || fail "--exe FOLDER: exit status $status, not 1"
grep -qF "cannot read $work/box: Is a directory" "$work/exe.err" || fail "--exe FOLDER: $(cat "$work/exe.err")"
[ -e "$work/box2/MENUGEN.DAT" ] && fail "--exe FOLDER: a keyword file was written"

# DOSBox runs the autoexec as a batch file, and names the folder to mount
# in quotes on a line of its own: a '%' is doubled, and a folder holding a
# quote or a line break is refused before anything is written.
mkdir -p "$work/100%"
cp -r "$root/examples/drive/LOG" "$work/100%/"
"$init" --dosbox "$work/pct.conf" "$work/100%/LOG" >/dev/null 2>&1 || fail "--dosbox, a '%' in the folder: exit status $?"
grep -qxF -- "mount c \"$work/100%%\"" "$work/pct.conf" || fail "--dosbox, a '%' in the folder: $(cat "$work/pct.conf")"
for bad in 'a"quote' $'line\nbreak'; do
  mkdir -p "$work/$bad"
  cp -r "$root/examples/drive/LOG" "$work/$bad/"
  "$init" --dosbox "$work/bad.conf" "$work/$bad/LOG" >/dev/null 2>"$work/bad.err"
  status=$?
  [ $status = 1 ] || fail "--dosbox, the folder $(printf %q "$bad"): exit status $status, not 1"
  grep -qF "which a DOSBox configuration cannot name" "$work/bad.err" || fail "--dosbox, $(printf %q "$bad"): $(cat "$work/bad.err")"
  [ -e "$work/$bad/MENUGEN.DAT" ] || [ -e "$work/bad.conf" ] && fail "--dosbox, $(printf %q "$bad"): a file was written"
done

# A folder whose path is longer than Linux opens a file by, or so long
# that the files below it would be, is named as such, and nothing is
# written. Such paths are reached one folder at a time from the current
# folder.
for depth in 40 42; do
  (
    cd "$work" && mkdir "deep$depth" && cd "deep$depth" || exit 1
    for i in $(seq "$depth"); do d=$(printf 'D%099d' "$i"); mkdir "$d" && cd "$d" || exit 1; done
    mkdir LOG && cp "$root/examples/drive/LOG/FABC_" LOG/ || exit 1
    "$init" LOG >/dev/null 2>"$work/deep.err"
    echo $? >"$work/deep.rc"
    [ -e MENUGEN.DAT ] && echo written >"$work/deep.written"
  )
  [ "$(cat "$work/deep.rc" 2>/dev/null)" = 1 ] || fail "a folder $depth deep: exit status $(cat "$work/deep.rc" 2>/dev/null), not 1"
  grep -qF "too long a path; Linux opens no file by a path of 4096 bytes or more" "$work/deep.err" ||
    fail "a folder $depth deep: $(cat "$work/deep.err")"
  [ -e "$work/deep.written" ] && fail "a folder $depth deep got a keyword file"
  rm -rf "$work/deep$depth" "$work/deep.rc" "$work/deep.written"
done

# Logs MENUGEN does not read right, as a new user's folder may hold them:
# a message log alone, a library log alone, Linux line ends, UTF-8, names
# MENUGEN cannot open. Each is named with what mends it, and no title is
# taken from a log that is not read right, so the menu mends itself with
# the log.
e=$root/examples/drive/LOG
m=$work/mixed
mkdir -p "$m/LOG/FUNIX"
cp "$e/FABC_" "$m/LOG/FMSG_"
cp "$e/FABC#" "$m/LOG/FLIB#"
tr -d '\r' <"$e/FXYZ_" | sed 's/FXYZ/FUNIX/' >"$m/LOG/FUNIX_"
cp "$e/FXYZ/FXYZ_1" "$m/LOG/FUNIX/FUNIX_1"
iconv -f CP932 -t UTF-8 "$e/FPCUG_" | sed 's/FPCUG/FUTF/' >"$m/LOG/FUTF_"
cp "$e/FABC_" "$m/LOG/FTOOLONG_"
cp "$e/FABC_" "$m/LOG/FSEVENN_"
cp "$e/FABC_" "$m/LOG/fmsg_"
cp "$e/FABC_" "$m/LOG/_"
"$init" "$m/LOG" >"$m/out" 2>"$m/err" || fail "mixed logs: exit status $?: $(cat "$m/err")"
iconv -f CP932 -t UTF-8 "$m/MENUGEN.DAT" >"$m/dat" 2>/dev/null || fail "mixed logs: the keyword file is no valid Shift-JIS"
tr -d '\r' <"$m/dat" >"$m/dat.lf"
for line in '@FORUM = A,FLIB' '@FORUM = B,FMSG,FABC' '@FORUM = C,FUNIX' '@FORUM = D,FUTF' \
            '; (title field empty: no message log to take it from; every build takes the title from' \
            '; (title field empty: the log has Linux line ends, which cost each line its last byte;' \
            '; (title field empty: the log is UTF-8 text, which MENUGEN reads as Shift-JIS; every'; do
  grep -qxF -- "$line" "$m/dat.lf" || fail "mixed logs: no line '$line' in: $(cat "$m/dat.lf")"
done
while IFS= read -r said; do
  grep -qF -- "$said" "$m/err" || fail "mixed logs: no '$said' in: $(cat "$m/err")"
done <<SAID
menugen-init: FTOOLONG_: no DOS file name (at most 8 characters, a dot and 3 more), so MENUGEN cannot open it; left out
menugen-init: FSEVENN_: a forum name holds at most 6 characters
menugen-init: fmsg_: DOS sees only one of the files whose names differ only in case, FMSG_; left out
menugen-init: _: no forum name before the '_'; left out
menugen-init: C:\LOG\FUTF_ is UTF-8 text, but every input is read as Shift-JIS.
  Convert it to Shift-JIS with CR LF line ends: menugen-sjis to-sjis '$m/LOG/FUTF_' '$m/LOG/FUTF_'
menugen-init: C:\LOG\FUNIX_ has Linux line ends: each line that ends in a bare line feed loses its last byte,
  Give it CR LF line ends: LC_ALL=C sed -i 's/\r*\$/\r/' '$m/LOG/FUNIX_'
SAID
grep -qF 'Wrote '"$m"'/MENUGEN.DAT: 4 forums, log style SPLIT.' "$m/out" || fail "mixed logs: $(cat "$m/out")"
grep -qxF '  FUNIX   (the log has Linux line ends, which cost each line its last byte; see above)' "$m/out" ||
  fail "mixed logs: the summary names no fault of FUNIX_: $(cat "$m/out")"
# The line the warning gives mends the log, and the next build shows the
# whole title without the keyword file being made again.
(cd "$m/LOG" && eval "$(sed -n "s/^  Give it CR LF line ends: //p" "$m/err")") || fail "mixed logs: the sed line failed"
build "$m"
iconv -f CP932 -t UTF-8 "$m/MENU.CFG" | grep -q '^C| FUNIX  ' || fail "mixed logs: the mended log's title is not in the menu"
# Counts of one: a pad file beside the logs of the split log style.
mkdir -p "$work/one/LOG/FABC"
cp "$e/FABC_" "$e/FABC#" "$e/FABC/FABC_3" "$work/one/LOG/"
cp "$e/FABC/FABC_1" "$work/one/LOG/FABC/"
"$init" "$work/one/LOG" >"$work/one.out" 2>"$work/one.err" || fail "one pad file: exit status $?"
grep -qxF 'menugen-init: FABC: 1 pad file lies beside the logs, where the split log style does not look' "$work/one.err" ||
  fail "one pad file: $(cat "$work/one.err")"
grep -qF ': 1 forum, log style SPLIT.' "$work/one.out" || fail "one forum: $(cat "$work/one.out")"

# Nothing to find, nothing written; wrong command lines.
mkdir -p "$work/empty/LOG"
"$init" "$work/empty/LOG" >/dev/null 2>&1; [ $? = 1 ] || fail "a folder without logs: exit status not 1"
[ -e "$work/empty/MENUGEN.DAT" ] && fail "a folder without logs got a keyword file"
"$init" "$work/nosuch" >/dev/null 2>&1; [ $? = 1 ] || fail "a missing folder: exit status not 1"
"$init" >/dev/null 2>&1; [ $? = 2 ] || fail "no folder: exit status not 2"
"$init" --drive 12 "$work/made/LOG" >/dev/null 2>&1; [ $? = 2 ] || fail "--drive 12: exit status not 2"

[ $failures = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "init: ok"
