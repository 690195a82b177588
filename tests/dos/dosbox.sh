# Sourced by the DOS test scripts: runs a batch of DOS commands inside
# Debian's DOSBox, headless, with drive C: and a control drive D:. With
# DOS_KERNEL=freedos the same batches run on FreeDOS in QEMU instead
# (tests/freedos/freedos.sh), so a script written with dos_run and dos_comspec
# serves both kernels.
#
#   dos_run C-FOLDER D-FOLDER [SECONDS]
#       runs the batch on the kernel DOS_KERNEL names (dosbox by default)
#   dos_comspec
#       the shell's COMSPEC on that kernel
#   dosbox_run C-FOLDER D-FOLDER [SECONDS]
#       runs D-FOLDER/RUN.BAT (CR LF lines, written by the caller) with
#       C-FOLDER as drive C: (the current drive, in its root folder) and
#       D-FOLDER as drive D:. Fails when DOSBox does not finish within
#       SECONDS (default 60): a program that hangs fails the test instead of
#       hanging it. DOSBox's own exit status says nothing about the programs.
#       DOSBOX_CPU, when set, replaces the [cpu] lines "core=auto" and
#       "cycles=max" (bench/dos.sh counts emulated cycles at a fixed pace).
#   dosbox_rc_batch D-FOLDER
#       writes D-FOLDER/RC.BAT: `CALL D:\RC.BAT D:\NAME.TXT` right after a
#       program writes its exit code (0 to 255) into that file, read through
#       IF ERRORLEVEL, the only way this shell tells it.
#   dos_step NAME COMMAND...
#       prints the two batch lines that run COMMAND under D:\ERRTO.COM with
#       its standard output in D:\NAME.OUT, standard error in D:\NAME.ERR
#       and exit code in D:\NAME.RC (NAME at most 8 characters).
#   dos_lines
#       copies standard input to standard output with CR LF line ends.
#   dos_copy_tree HOST-FOLDER FROM TO
#       prints the batch lines that copy the DOS folder FROM, whose folders
#       are those of HOST-FOLDER, into a new folder TO with every folder
#       below it, as XCOPY FROM TO\ /S does (neither shell has XCOPY).
#   dos_example_test DOS-BUILD-FOLDER DOS-TOOLS-FOLDER [NATIVE-MENUGEN]
#       the start of a test on the example drive: sets dos, tools, native
#       (absolute), a temporary work folder (removed at exit) with c (the
#       example drive C:, with C:\NAV), d (the control drive D:, with
#       ERRTO.COM and RC.BAT) and n (a folder for the native build), and
#       TZ=UTC. With DOS_TEST_KEEP set, the work folder is kept and named
#       on standard error, to look at what the programs wrote.
#
# Everything DOSBox must see gets an upper-case 8.3 name; files the DOS
# programs write show up on the host upper-cased as well.

dos_lines() { sed 's/$/\r/'; }

dos_copy_tree() {
  local from=$2 to=$3 dir
  echo "MD $to"
  echo "COPY $from\\*.* $to > NUL"
  while IFS= read -r dir; do
    dir=${dir//\//\\}
    echo "MD $to\\$dir"
    echo "COPY $from\\$dir\\*.* $to\\$dir > NUL"
  done < <(cd "$1" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)
}

dos_step() {
  local name=$1
  shift
  echo "D:\\ERRTO.COM D:\\$name.ERR $* > D:\\$name.OUT"
  echo "CALL D:\\RC.BAT D:\\$name.RC"
}

dos_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

dos_example_test() {
  dos=$1 tools=$2 native=${3:+$(realpath "$3")}
  export TZ=UTC
  work=$(mktemp -d)
  if [ -n "${DOS_TEST_KEEP:-}" ]; then echo "work folder: $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
  c=$work/c d=$work/d n=$work/native
  mkdir -p "$c" "$d"
  cp -r "$dos_root/examples/drive/." "$c/"
  mkdir -p "$c/NAV"
  cp "$tools/ERRTO.COM" "$d/ERRTO.COM"
  dosbox_rc_batch "$d"
}

dosbox_rc_batch() {
  local n
  {
    echo '@ECHO OFF'
    for ((n = 255; n >= 1; n--)); do echo "IF ERRORLEVEL $n GOTO E$n"; done
    echo 'ECHO 0> %1'
    echo 'GOTO END'
    for ((n = 255; n >= 1; n--)); do printf ':E%d\nECHO %d> %%1\nGOTO END\n' "$n" "$n"; done
    echo ':END'
  } | dos_lines >"$1/RC.BAT"
}

# The exit code that RC.BAT wrote (bare, or in brackets as FreeCOM's
# RC.BAT writes it), or "none".
dosbox_rc() { if [ -f "$1" ]; then tr -d ' \r\n[]' <"$1"; else echo none; fi; }

dosbox_run() {
  local c=$1 d=$2 seconds=${3:-60} conf status home
  conf=$(mktemp)
  # A HOME of its own: DOSBox writes its default settings there on its
  # first start, and parallel starts must not share that file.
  home=$(mktemp -d)
  cat >"$conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
${DOSBOX_CPU:-core=auto
cycles=max}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$c"
mount d "$d"
c:
cd \\
call D:\\RUN.BAT
exit
CONF
  HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 "$seconds" dosbox -conf "$conf" -noconsole \
    >/dev/null 2>&1 </dev/null
  status=$?
  rm -rf "$conf" "$home"
  if [ $status = 124 ] || [ $status = 137 ]; then
    echo "DOSBox did not finish within $seconds seconds: a program hung" >&2
    return 1
  fi
  return 0
}

dos_run() { dosbox_run "$@"; }
dos_comspec='Z:\COMMAND.COM'
if [ "${DOS_KERNEL:-dosbox}" = freedos ]; then source "$dos_root/tests/freedos/freedos.sh"; fi
