# Sourced by bench/run.sh and bench/dos.sh: the plans of IOBASE, the I/O
# baseline (bench/iobase.cpp), one for each MENUGEN run on the benchmark's
# drive C:, with the DOS calls that run makes to read, list and write.
#
#   write_plans FOLDER DRIVE
#       writes FOLDER/FULL.PLN, SPLIT.PLN, FORUM.PLN, GLOG.PLN and PICK.PLN
#       (CR LF lines). The sizes of the files written are those of the
#       menus in DRIVE (the host folder of drive C:), so the cases must
#       have run once there.

plan_entries() {
  local i
  for i in $(seq 0 27); do printf 'F%02d\n' "$i"; done
  for i in $(seq 0 35); do printf 'M%02d\n' "$i"; done
}

# plan_forum NAME [split]: a forum's companion file, message log, pad folder
# and library log as a full build reads them (one read of at most 4000 bytes
# each); in split mode the library log is opened and not read, the folder
# not listed.
plan_forum() {
  local n=$1
  echo "A C:\\LOG\\$n\\$n~O"
  echo "R C:\\LOG\\$n\\$n~O 4000 1"
  echo "R C:\\LOG\\${n}_ 4000 1"
  if [ "${2:-}" = split ]; then
    echo "O C:\\LOG\\$n#"
  else
    echo "F C:\\LOG\\$n\\$n??."
    echo "R C:\\LOG\\$n# 4000 1"
  fi
}

write_plans() {
  local dir=$1 drive=$2 n
  local crlf='s/$/\r/'
  {
    echo 'R C:\TOOLS\MENUGEN.DAT 256'
    for n in $(plan_entries); do plan_forum "$n"; done
    echo "W C:\\NAV\\MENU.CFG $(stat -c %s "$drive/NAV/MENU.CFG")"
  } | sed "$crlf" >"$dir/FULL.PLN"
  {
    echo 'R C:\TOOLS\SPLIT.DAT 256'
    for n in $(plan_entries); do plan_forum "$n" split; done
    echo "W C:\\NAV\\SPLIT.CFG $(stat -c %s "$drive/NAV/SPLIT.CFG")"
  } | sed "$crlf" >"$dir/SPLIT.PLN"
  {
    echo 'R C:\TOOLS\MENUGEN.DAT 256'
    plan_forum F00
    echo "W C:\\SPLIT\\F00.CFG $(stat -c %s "$drive/SPLIT/F00.CFG")"
  } | sed "$crlf" >"$dir/FORUM.PLN"
  {
    echo 'R C:\TOOLS\MENUGEN.DAT 256'
    echo 'G C:\GLOG\*.LOG 255'
    echo "W C:\\NAV\\GLOG0.CFG $(stat -c %s "$drive/NAV/GLOG0.CFG")"
  } | sed "$crlf" >"$dir/GLOG.PLN"
  {
    echo 'S C:\SPLIT\F01.CFG'
    echo 'S C:\LOG\F01_'
    echo 'O C:\LOG\F01#'
  } | sed "$crlf" >"$dir/PICK.PLN"
}
