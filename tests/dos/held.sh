# Sourced by the launch tests of both kernels (tests/dos/launch.sh,
# tests/freedos/launch.sh): what a program holds while the program it
# started runs, from the lines MEMTAIL.COM (tests/freedos/memtail.S) wrote
# into the file MEMTAIL.TXT in the folder $d. Figures are printed after
# the test's name, $held_test; failures go through the caller's `say`.
#
#   memtail TAIL
#       the figures of the line MEMTAIL wrote with the command tail TAIL:
#       the free paragraphs it was loaded into, its environment's
#       paragraphs, the interrupt vectors pointing into free memory or its
#       own, and 1 when DOS returns into its parent's block, else 0
#   held_allowance TAIL
#       sets held_env and held_allowed from the line of a MEMTAIL that the
#       shell started (TAIL): a program may hold one copy of the environment
#       while the program it started runs (the same strings, a paragraph
#       more for a program path of up to 16 more bytes, one for the control
#       block) and 1 KB more
#   held_check CASE BASE-TAIL TAIL WHO WHEN
#       WHO (MENUGEN, TSRGATE) holds the difference between the free memory
#       of the line BASE-TAIL and of the line TAIL WHEN ("while NAV.COM
#       runs"): it is printed, and must be at most held_allowed, with no
#       vector pointing into memory given back

memtail() {
  awk -v t="$1" '{ sub(/\r$/, ""); n = split($0, f, " ");
    rest = substr($0, length(f[1] f[2] f[3] f[4]) + 5); if (rest == t) print f[1], f[2], f[3], f[4] }' \
    "$d/MEMTAIL.TXT" 2>/dev/null
}

held_allowance() {
  local env
  read -r _ env _ <<<"$(memtail "$1")"
  held_env=$(( ${env:-0} + 2 ))
  held_allowed=$(( held_env + 64 ))
}

held_check() {
  local label=$1 base_free free vectors held
  read -r base_free _ <<<"$(memtail "$2")"
  read -r free _ vectors _ <<<"$(memtail "$3")"
  if [ -z "$base_free" ] || [ -z "$free" ]; then
    say "$label: MEMTAIL gave no figure: $(cat -A "$d/MEMTAIL.TXT" 2>&1)"
    return
  fi
  held=$(( base_free - free ))
  echo "$held_test: $4 holds $held paragraphs ($(( held * 16 )) bytes) $5; the environment is $held_env with its control block"
  (( held <= held_allowed )) || say "$label: $4 holds $held paragraphs $5, more than $held_allowed"
  [ "$vectors" = 0 ] || say "$label: $vectors interrupt vectors point into free memory or the program's own"
}
