# Drive A: as a real diskette drive for the e2e scripts: A: is bound to a
# block device (one loop device at a time, over one file per diskette), and
# "changing the diskette" points the drive at the next loop device. Source it
# after lib.bash and zb_setup; it needs root and loop devices (the scripts
# skip without them).
#   zb_drive_bind      binds A: to the drive (ZORBEL.DRV, C: the tree)
#   zb_insert N        diskette N into the drive (made and formatted on first use)
#   zb_eject           the drive empty: every diskette file written back
#   zb_disk N          the file of diskette N
export MTOOLS_SKIP_CHECK=1
ZB_DEV=
ZB_DRIVE="$ZB_TMP/drive"
ZB_FIRST_INSERT=1
zb_eject() {
  if [ -n "$ZB_DEV" ]; then losetup -d "$ZB_DEV" 2>/dev/null || true; fi
  ZB_DEV=
}
trap 'zb_eject; zb_cleanup' EXIT
trap 'exit 1' INT TERM HUP

zb_disk() { echo "$ZB_TMP/disk$1.img"; }
zb_insert() {
  local f i
  f=$(zb_disk "$1")
  if [ ! -f "$f" ]; then
    head -c 1474560 /dev/zero >"$f"
    mkfs.fat -F 12 -n "" "$f" >/dev/null || zb_fail "mkfs.fat $f"
  fi
  zb_eject
  # Other tests may hold the devices for a moment: wait for a free one.
  for ((i = 0; i < 300; i++)); do
    ZB_DEV=$(losetup -f --show "$f" 2>/dev/null) && break
    sleep 0.1
  done
  if [ ! -b "$ZB_DEV" ]; then
    ZB_DEV=
    [ "$ZB_FIRST_INSERT" = 1 ] && { echo "SKIP: no loop device here (diskette drive)"; exit 77; }
    zb_fail "losetup $f"
  fi
  ZB_FIRST_INSERT=
  ln -sfn "$ZB_DEV" "$ZB_DRIVE"
}
zb_drive_bind() { printf 'C: %s\nA: A %s\n' "$ZB_TREE" "$ZB_DRIVE" >"$ZB_PROG/ZORBEL.DRV"; }
