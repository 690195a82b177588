# Sourced by the builder's shell tests, after `set -uo pipefail`:
#
#   example_drive TEST MENUGEN
#
# makes a work folder ($work, removed at exit; add to the EXIT trap with
# on_exit) holding the example drive as $c, with C:\NAV, C:\TMP and
# C:\OUT, MENUGEN linked in as C:\TOOLS\MENUGEN.EXE, and to its keyword
# file the per-forum folder C:\TMP\ and global log menu 0 (C:\LOG\*.* into
# C:\NAV\GLOG0.CFG) added; exports DOSDRIVE_C and TZ=UTC, unsets the
# variables the keyword file reader falls back on, and moves into $c.
#
#   say TEXT...
#
# notes a problem: sets fail=1, and names the first ten on standard error
# with the test's name before them (the test's own count gives them all).
example_drive() {
  test_name=$1
  work=$(mktemp -d)
  exit_steps='rm -rf "$work"'
  trap 'eval "$exit_steps"' EXIT
  c=$work/c
  cp -r "$(dirname "${BASH_SOURCE[0]}")/../../examples/drive" "$c"
  mkdir -p "$c/NAV" "$c/TMP" "$c/OUT"
  ln -s "$2" "$c/TOOLS/MENUGEN.EXE"
  printf '@SPLITCFG = C:\\TMP\\\r\n@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\r\n@GLOGDIR0 = C:\\LOG\r\n@GLOGPTN0 = *.*\r\n' \
    >>"$c/TOOLS/MENUGEN.DAT"
  export DOSDRIVE_C=$c TZ=UTC
  unset TMP TEMP LOGDIR LOGSTY PADDIR DLDIR
  cd "$c" || exit 1
  fail=0 said=0
}

# on_exit STEP: a command to run at exit, before the work folder goes.
on_exit() { exit_steps="$1; $exit_steps"; }

say() {
  fail=1
  said=$((said + 1))
  [ $said -le 10 ] && echo "$test_name: $*" >&2
  return 0
}
