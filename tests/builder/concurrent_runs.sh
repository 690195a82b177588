#!/usr/bin/env bash
# Runs of MENUGEN at the same time on the example drive, as a cron job, a
# user in two terminals and NAV may start them: in every round four runs
# start together, and when they have ended each menu file they wrote must
# be one of the whole menus that run kind writes alone, every run must have
# ended with exit code 0 and its usual console text, and nothing may be left
# beside the menu files. Meanwhile a reader opens the main menu file again
# and again, as NAV may at any moment: it must find a whole menu every time.
#
#   concurrent_runs.sh MENUGEN [ROUNDS]
#
# Each kind of round runs ROUNDS times (default 60): four full builds; two
# full builds with one keyword file and two with another that names the
# same menu file; four single-forum rebuilds, two of them after an
# up-to-date test (which may find the file up to date and write nothing);
# four global log menus; and a
# full build, a rebuild, a global log menu and a second full build writing
# four files, two of them in one folder.
set -uo pipefail
menugen=$1 rounds=${2:-60}
source "$(dirname "$0")/example_drive.sh"
example_drive builder.concurrent_runs "$menugen"
on_exit 'kill ${reader:-} 2>/dev/null'

# The second keyword file names the same menu file with one forum less, so
# that its menu is shorter than the first one's and a mix of the two shows.
printf '@GLOGCFG1 = C:\\OUT\\GLOG1.CFG\r\n@GLOGDIR1 = C:\\LOG\\FABC\r\n@GLOGPTN1 = *.*\r\n' >>TOOLS/MENUGEN.DAT
grep -av '^@FORUM = X' TOOLS/MENUGEN.DAT >TOOLS/OTHER.DAT
printf '@OUTFILE = C:\\OUT\\MENU.CFG\r\n' >>TOOLS/OUT.DAT
grep -av '^@OUTFILE' TOOLS/MENUGEN.DAT >>TOOLS/OUT.DAT

# What each kind of run writes when it runs alone: its menu file's bytes
# and its standard error.
declare -A file_of=([full]=NAV/MENU.CFG [other]=NAV/MENU.CFG [forum]=TMP/FABC.CFG [tested]=TMP/FABC.CFG
                    [glog0]=NAV/GLOG0.CFG [glog1]=OUT/GLOG1.CFG [out]=OUT/MENU.CFG)
declare -A args_of=([full]="" [other]="-dOTHER" [forum]="/FFABC" [tested]='/FFABC /GC:\TMP /LC:\LOG'
                    [glog0]="/GLOG0" [glog1]="/GLOG1" [out]="-dOUT")
declare -A want want_err
for kind in "${!file_of[@]}"; do
  # shellcheck disable=SC2086
  ./TOOLS/MENUGEN.EXE ${args_of[$kind]} >/dev/null 2>"$work/err" || { say "$kind alone ended with $?"; exit 1; }
  want[$kind]=$(md5sum <"${file_of[$kind]}")
  want_err[$kind]=$(md5sum <"$work/err")
  rm -f "${file_of[$kind]}"
done
[ "${want[full]}" != "${want[other]}" ] || { say "the two keyword files make the same menu"; exit 1; }

# The reader: opens NAV/MENU.CFG as NAV would, from the first round on,
# and notes every time it finds no file or a file that is no whole menu.
./TOOLS/MENUGEN.EXE >/dev/null 2>&1
# It stops when the file "stop" appears: a signal can reach a shell in the
# middle of a command substitution and be lost there.
(
  reads=0 bad=0
  while [ ! -e "$work/stop" ]; do
    got=$({ md5sum <NAV/MENU.CFG; } 2>/dev/null) || got=missing
    reads=$((reads + 1))
    [ "$got" = "${want[full]}" ] || [ "$got" = "${want[other]}" ] || bad=$((bad + 1))
  done
  echo "$reads $bad" >"$work/reader"
) &
reader=$!

runs=0 lost=0 torn=0 false_failures=0 leftovers=0
# One round: the kinds given start together; then every run's exit code
# and console text, and every file written, are checked.
round() {
  local kinds=("$@") pids=() i
  for i in "${!kinds[@]}"; do
    # shellcheck disable=SC2086
    ./TOOLS/MENUGEN.EXE ${args_of[${kinds[$i]}]} >/dev/null 2>"$work/err$i" &
    pids+=($!)
  done
  for i in "${!kinds[@]}"; do
    runs=$((runs + 1))
    if ! wait "${pids[$i]}"; then
      false_failures=$((false_failures + 1))
      say "${kinds[$i]} ended with a failure: $(tr -d '\r' <"$work/err$i" | tail -n 1)"
    elif [ "$(md5sum <"$work/err$i")" != "${want_err[${kinds[$i]}]}" ]; then
      false_failures=$((false_failures + 1))
      say "${kinds[$i]} said otherwise than alone: $(tr -d '\r' <"$work/err$i" | tail -n 1)"
    fi
  done
  for i in "${!kinds[@]}"; do
    local kind=${kinds[$i]} file=${file_of[${kinds[$i]}]} got
    if [ ! -f "$file" ]; then
      lost=$((lost + 1))
      say "$file is missing after a round of ${kinds[*]}"
      continue
    fi
    got=$(md5sum <"$file")
    if [ "$got" != "${want[$kind]}" ] && ! { [ "$file" = NAV/MENU.CFG ] &&
         { [ "$got" = "${want[full]}" ] || [ "$got" = "${want[other]}" ]; }; }; then
      torn=$((torn + 1))
      say "$file is no whole menu after a round of ${kinds[*]}"
    fi
  done
  local left
  left=$(find NAV TMP OUT -name '*.[$~]*' | sort | tr '\n' ' ')
  if [ -n "$left" ]; then
    leftovers=$((leftovers + 1))
    say "left beside the menu files: $left"
    find NAV TMP OUT -name '*.[$~]*' -delete
  fi
}

# Each kind of round, with what its rounds came to.
rounds_of() {
  local before="$runs $lost $torn $false_failures $leftovers" r
  for ((r = 0; r < rounds; ++r)); do round "$@"; done
  read -r r0 l0 t0 f0 o0 <<<"$before"
  echo "builder.concurrent_runs: $* ($rounds rounds): $((lost - l0)) files missing, $((torn - t0)) not whole," \
       "$((false_failures - f0)) of $((runs - r0)) runs failed, $((leftovers - o0)) rounds left files behind"
}
rounds_of full full full full
rounds_of full other full other
rounds_of forum tested forum tested
rounds_of glog0 glog0 glog0 glog0
rounds_of full forum glog0 glog1
rounds_of out full glog1 other

: >"$work/stop"
wait "$reader"
read -r reads bad_reads <"$work/reader"
[ "$bad_reads" = 0 ] || say "the reader found no whole menu in $bad_reads of $reads reads"
echo "builder.concurrent_runs: $runs runs in $((6 * rounds)) rounds: $lost files missing, $torn not whole," \
     "$false_failures runs failed, $leftovers rounds left files behind; $reads reads, $bad_reads not whole"
exit $fail
