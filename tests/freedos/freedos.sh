# Sourced by tests/dos/dosbox.sh when DOS_KERNEL=freedos: runs a batch of
# DOS commands on the FreeDOS kernel and its shell FreeCOM, booted from a
# floppy in QEMU, with a hard disk C: and a control disk D: made from host
# folders.
#
# Sourcing it needs the floppy, QEMU, dosfstools and mtools: when one is
# missing it prints one line saying what and exits with 77, the code ctest
# reads as a skip. The floppy is FREEDOS_FLOPPY when that is set (a 1.44 MB
# boot floppy image with KERNEL.SYS and COMMAND.COM, gzipped or not), else
# ../shared/freedos/FDBOOT.IMG.gz beside the project's folder.
#
#   dos_run C-FOLDER D-FOLDER [SECONDS]
#       writes C-FOLDER and D-FOLDER into FAT16 hard disk images (C-FOLDER.img
#       and D-FOLDER.img beside them), boots FreeDOS, which runs D:\RUN.BAT
#       (CR LF lines, written by the caller) with C:\ the current folder, and
#       then lays both folders anew from the images, so that the caller reads
#       what the programs left as it does after DOSBox; each file's time is
#       its directory entry's date and time words (UTC). C-FOLDER.slots and
#       D-FOLDER.slots list every entry of the images in directory slot
#       order (::/PATH, a folder with a / after it); an image that no longer
#       reads as a FAT disk has no list. Fails when the batch
#       has not ended within SECONDS (default 60), or when QEMU fails.
#       File order and date/time words are the caller's: within each folder
#       the files are written in name order, except the paths (relative to
#       C-FOLDER, with / between names) listed one a line in the file that
#       fd_order names, which are written first, in that order. A file's date
#       and time words are its host modification time in UTC (TZ=UTC). The
#       DOS clock starts at fd_clock (default 2024-06-01T12:00:00), so files
#       the programs write carry that day. fd_c_size sets the size of C: in
#       KB (default 32256; the smallest FAT16 disk is about 2100 KB); D: has
#       8 MB.
#   fd_make_disk FOLDER IMAGE KB
#       the disk image alone, as dos_run makes it; its FAT16 partition is at
#       byte fd_part (mtools: -i IMAGE@@$fd_part).
#
# The rest of tests/dos/dosbox.sh (dos_step, dos_lines, dos_example_test,
# RC.BAT and dosbox_rc) serves unchanged: RC.BAT writes %ERRORLEVEL%, which
# FreeCOM has and which is far faster there than a ladder of IF ERRORLEVEL.
# FreeCOM differs from DOSBox's shell where a test must know it: inside a
# COMMAND /C whose own output goes to a file, the output of every command
# and redirection is lost (the files are made, empty).

fd_floppy=${FREEDOS_FLOPPY:-$dos_root/../shared/freedos/FDBOOT.IMG.gz}
if [ ! -f "$fd_floppy" ]; then
  echo "FreeDOS tests skipped: no boot floppy at $fd_floppy (set FREEDOS_FLOPPY to a FreeDOS boot floppy image)"
  exit 77
fi
for fd_tool in qemu-system-i386 mkfs.fat mcopy; do
  if ! command -v $fd_tool >/dev/null; then
    echo "FreeDOS tests skipped: $fd_tool is not installed (Debian packages qemu-system-x86, dosfstools, mtools)"
    exit 77
  fi
done

export MTOOLS_NO_VFAT=1
# mtools reads and writes directory entries in local time, and so do the
# DOS clock and every date word the tests compare: all in UTC.
export TZ=UTC

# The disks: 16 heads and 63 sectors a track, one FAT16 partition from
# sector 63 to the end.
fd_c_size=32256
fd_order=
fd_clock=2024-06-01T12:00:00
fd_part=$((63 * 512))

fd_mbr() {  # fd_mbr IMAGE SECTORS: the partition table of a disk of SECTORS
  local img=$1 total=$2 count=$(( $2 - 63 )) end=$(( $2 - 1 )) type=04 c h s
  (( count >= 65536 )) && type=06
  c=$(( end / (16 * 63) )) h=$(( end / 63 % 16 )) s=$(( end % 63 + 1 ))
  (( c > 1023 )) && c=1023 h=15 s=63
  le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  {
    printf '\x80\x01\x01\x00'
    printf "\\x$type\\x$(printf %02x $h)\\x$(printf %02x $(( (s | (c >> 8) << 6) & 255 )))\\x$(printf %02x $((c & 255)))"
    printf "$(le32 63)$(le32 $count)"
  } | dd of="$img" bs=1 seek=446 conv=notrunc status=none
  printf '\x55\xaa' | dd of="$img" bs=1 seek=510 conv=notrunc status=none
}

# fd_make_disk FOLDER IMAGE KB: a FAT16 hard disk holding FOLDER's tree.
fd_make_disk() {
  local folder=$1 img=$2 kb=$3 sectors rel
  sectors=$(( (kb * 2 + 1007) / 1008 * 1008 ))
  rm -f "$img"
  truncate -s $((sectors * 512)) "$img"
  fd_mbr "$img" $sectors
  mkfs.fat -F 16 -s 1 --offset 63 -h 63 -g 16/63 "$img" $(( (sectors - 63) / 2 )) >/dev/null || return 1
  local -a first=() rest=()
  if [ -n "$fd_order" ] && [ "$folder" = "${fd_order_base:-}" ]; then mapfile -t first <"$fd_order"; fi
  mapfile -t rest < <(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  local -A made=()
  # Files go in runs of one folder, one mcopy each, in the order given.
  local run_dir= run=()
  fd_flush() {
    ((${#run[@]})) || return 0
    mcopy -m -i "$img@@$fd_part" "${run[@]}" "::$run_dir/" || return 1
    run=()
  }
  fd_put() {  # fd_put REL: REL on the disk, its folders first
    [ -n "$1" ] && [ -z "${made[$1]:-}" ] || return 0
    made[$1]=1
    local parent=${1%/*}
    [ "$parent" = "$1" ] && parent=
    [ -z "$parent" ] || fd_put "$parent" || return 1
    if [ -d "$folder/$1" ]; then
      fd_flush && mmd -i "$img@@$fd_part" "::$1"
    else
      if [ "$parent" != "$run_dir" ]; then fd_flush || return 1; run_dir=$parent; fi
      run+=("$folder/$1")
    fi
  }
  for rel in "${first[@]}" "${rest[@]}"; do fd_put "$rel" || return 1; done
  fd_flush
}

# fd_read_disk IMAGE FOLDER: FOLDER laid anew with the disk's tree.
fd_read_disk() {
  find "$2" -mindepth 1 -delete
  mcopy -s -m -n -i "$1@@$fd_part" '::/*' "$2/" 2>/dev/null
  return 0
}

dos_run() {
  local c=$1 d=$2 seconds=${3:-60} boot status
  boot=$(mktemp -d)
  case $fd_floppy in
    *.gz) gzip -dc "$fd_floppy" >"$boot/A.IMG" ;;
    *) cp "$fd_floppy" "$boot/A.IMG" ;;
  esac
  # QEXIT.COM: mov al,0 / out 0F4h,al / int 20h. The write to QEMU's
  # isa-debug-exit port ends QEMU with status 1.
  printf '\xb0\x00\xe6\xf4\xcd\x20' >"$boot/QEXIT.COM"
  printf 'SWITCHES=/N /F\r\nFILES=30\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\nSHELL=A:\\COMMAND.COM A:\\ /E:2048 /P\r\n' >"$boot/CONFIG.SYS"
  printf '@ECHO OFF\r\nSET PATH=A:\\\r\nC:\r\nCD \\\r\nCALL D:\\RUN.BAT\r\nA:\\QEXIT.COM\r\n' >"$boot/AUTOEXEC.BAT"
  mcopy -o -i "$boot/A.IMG" "$boot/CONFIG.SYS" "$boot/AUTOEXEC.BAT" "$boot/QEXIT.COM" :: || { rm -rf "$boot"; return 1; }
  fd_order_base=$c fd_make_disk "$c" "$c.img" "$fd_c_size" || { echo "could not make the C: image" >&2; rm -rf "$boot"; return 1; }
  fd_make_disk "$d" "$d.img" 8064 || { echo "could not make the D: image" >&2; rm -rf "$boot"; return 1; }
  timeout -k 2 "$seconds" qemu-system-i386 -accel tcg -cpu 486 -m 16 -display none -nodefaults -nic none \
    -rtc base="$fd_clock" -no-reboot -boot a -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
    -drive file="$boot/A.IMG",if=floppy,format=raw \
    -drive file="$c.img",if=ide,index=0,media=disk,format=raw \
    -drive file="$d.img",if=ide,index=1,media=disk,format=raw \
    </dev/null >"$boot/qemu.log" 2>&1
  status=$?
  rm -rf "$boot"
  fd_read_disk "$c.img" "$c"
  fd_read_disk "$d.img" "$d"
  local disk
  for disk in "$c" "$d"; do
    rm -f "$disk.slots"
    mdir -/ -b -i "$disk.img@@$fd_part" :: >"$disk.slots.new" 2>/dev/null && mv "$disk.slots.new" "$disk.slots"
    rm -f "$disk.slots.new"
  done
  if [ $status = 124 ] || [ $status = 137 ]; then
    echo "FreeDOS did not finish within $seconds seconds: a program hung" >&2
    return 1
  fi
  if [ $status != 1 ]; then
    echo "QEMU ended with status $status before the batch was done" >&2
    return 1
  fi
  return 0
}

dos_comspec='A:\COMMAND.COM'

dosbox_rc_batch() {
  printf '@ECHO [%%ERRORLEVEL%%]> %%1\r\n' >"$1/RC.BAT"
}
