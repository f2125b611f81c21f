# Formatting real media with the real program: drive A: bound to a loop
# device formats to a clean diskette; a read-only device is write-protected,
# a mounted one and one of no diskette size are refused; a file of no
# diskette size is never written in part. Every refused medium stays as it
# was. Loop devices need root and a kernel that gives them; without them
# only the file case runs.
source "$(dirname "$0")/needs.bash" tmux fsck.fat mkfs.fat
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/fat.bash"
zb_setup

LOOPS=() MOUNTED=
release() {
  if [ -n "$MOUNTED" ]; then umount "$MOUNTED" 2>/dev/null || true; fi
  local l
  for l in "${LOOPS[@]}"; do losetup -d "$l" 2>/dev/null || true; done
}
trap 'release; zb_cleanup' EXIT
trap 'exit 1' INT TERM HUP

# Binds A: to $1 and formats it from the pack submenu; waits for $2.
format_with() {
  printf 'C: %s\nA: A %s\n' "$ZB_TREE" "$1" >"$ZB_PROG/ZORBEL.DRV"
  zb_start
  zb_start_format
  zb_wait_for "$2"
}
# Leaves the program from wherever the formatter stopped: after its final
# message or, after a refusal, from the pack submenu.
quit_program() {
  zb_keys Escape; sleep 0.2
  zb_keys Escape
  zb_quit
}
# A file of $1 bytes of a pattern, and its checksum.
medium() { head -c "$1" /dev/urandom >"$2"; md5sum <"$2"; }

# 1. A file of 2 000 000 bytes: no diskette size.
sum=$(medium 2000000 "$ZB_TMP/odd.img")
format_with "$ZB_TMP/odd.img" "falsches Disk-Format"
[ "$(md5sum <"$ZB_TMP/odd.img")" = "$sum" ] || zb_fail "the odd-size file changed"
quit_program

# loop [-r] FILE: a new loop device over FILE in $DEV (released at the end).
DEV=
loop() {
  DEV=$(losetup "$@" -f --show 2>/dev/null) || return 1
  LOOPS+=("$DEV")
}
head -c 1474560 /dev/urandom >"$ZB_TMP/probe.img"
if ! loop "$ZB_TMP/probe.img" || [ ! -b "$DEV" ]; then
  echo "SKIP: no loop devices here (loop device checks)"
  echo "PASS"
  exit 0
fi

# 2. A writable device of a diskette's size: a clean, empty diskette.
probe=$DEV
format_with "$probe" "Formatierung OK."
zb_fat_check "$probe" 0 || zb_fail "the formatted device fails fsck.fat"
quit_program

# 3. The same device read-only: write protection, nothing written.
sum=$(medium 1474560 "$ZB_TMP/ro.img")
loop -r "$ZB_TMP/ro.img" || zb_fail "losetup -r"
format_with "$DEV" "Schreibschutz auf Diskette ?"
zb_wait_for "Formatierung wegen Fehler abgebrochen!"
[ "$(md5sum <"$ZB_TMP/ro.img")" = "$sum" ] || zb_fail "the read-only device changed"
quit_program

# 4. A device of 4 MB: no diskette size.
sum=$(medium 4194304 "$ZB_TMP/big.img")
loop "$ZB_TMP/big.img" || zb_fail "losetup (4 MB)"
format_with "$DEV" "falsches Disk-Format"
[ "$(md5sum <"$ZB_TMP/big.img")" = "$sum" ] || zb_fail "the 4 MB device changed"
quit_program

# 5. A mounted device: refused, the file system untouched.
head -c 1474560 /dev/zero >"$ZB_TMP/fs.img"
loop "$ZB_TMP/fs.img" || zb_fail "losetup (mounted)"
dev=$DEV
mkdir -p "$ZB_TMP/mnt"
if mkfs.ext2 -q "$dev" 2>/dev/null && mount "$dev" "$ZB_TMP/mnt" 2>/dev/null; then
  MOUNTED="$ZB_TMP/mnt"
  echo hallo >"$MOUNTED/datei.txt"
  sync
  format_with "$dev" "Diskette ist eingehängt !"
  quit_program
  # The file system writes to its device itself; what counts is that it is
  # whole and carries nothing of ours.
  [ "$(cat "$MOUNTED/datei.txt")" = hallo ] || zb_fail "a file on the mounted device changed"
  umount "$MOUNTED"; MOUNTED=
  out=$(e2fsck -fn "$dev" 2>&1) || zb_fail "the mounted device's file system is damaged: $out"
  [ "$(head -c 11 "$dev" | tail -c 8 | tr -d '\0')" != MSCOPY10 ] || zb_fail "a boot sector on the mounted device"
else
  echo "SKIP: cannot mount a file system on a loop device here (mounted check)"
fi
echo "PASS"
