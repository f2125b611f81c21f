# Formatting drive A: from the pack submenu with the real program: the
# shipped image becomes a valid bootable FAT12 diskette; a write-protected
# image gives the write-protect text and the abort message and stays as it
# was; without the image the program tells that no diskette is in the drive.
source "$(dirname "$0")/needs.bash" tmux
source "$(dirname "$0")/lib.bash"
zb_setup
here=$(cd "$(dirname "$0")" && pwd)

# Undoes the write protection before the temp tree goes.
RO_MOUNT=
unprotect() {
  chattr -i "$ZB_PROG/A.IMG" 2>/dev/null || true
  if [ -n "$RO_MOUNT" ]; then umount "$RO_MOUNT" 2>/dev/null || true; fi
}
trap 'unprotect; zb_cleanup' EXIT
trap 'exit 1' INT TERM HUP

quit_program() { zb_quit; }
start_format() { zb_start; zb_start_format; }

# 1. The shipped image (sparse, unformatted), dirtied so that nothing
#    passes by accident.
[ "$(stat -c %s "$ZB_PROG/A.IMG")" = 1474560 ] || zb_fail "the shipped A.IMG is not 1474560 bytes"
head -c 1474560 /dev/urandom >"$ZB_PROG/A.IMG"
start_format
zb_wait_for "Formatierung OK."
zb_wait_for "[ESC]/ENDE"
ZB_FLOPPY_IMAGE="$ZB_PROG/A.IMG" bash "$here/floppy_image.sh" || zb_fail "the formatted image fails the checks"
zb_keys x; sleep 0.2
zb_screen_grep -qF "Formatierung OK." || zb_fail "a key other than Esc left the final message"
zb_keys Escape
zb_wait_gone "Formatierung OK."
quit_program

# 2. A write-protected image: the program cannot open it for writing, even
#    as root. An immutable file does it; else the image on a tmpfs mounted
#    read-only.
cp "$ZB_PROG/A.IMG" "$ZB_TMP/before.img"
protected=
if chattr +i "$ZB_PROG/A.IMG" 2>/dev/null; then
  protected=immutable
else
  RO_MOUNT="$ZB_TMP/ro"
  mkdir -p "$RO_MOUNT"
  if mount -t tmpfs tmpfs "$RO_MOUNT" 2>/dev/null; then
    cp "$ZB_PROG/A.IMG" "$RO_MOUNT/A.IMG"
    if mount -o remount,ro "$RO_MOUNT" 2>/dev/null; then
      printf 'C: %s\nA: A %s\n' "$ZB_TREE" "$RO_MOUNT/A.IMG" >"$ZB_PROG/ZORBEL.DRV"
      protected=read-only-mount
    fi
  else
    RO_MOUNT=
  fi
fi
img=$(sed -n 's/^A: A //p' "$ZB_PROG/ZORBEL.DRV")
case $img in /*) ;; *) img="$ZB_PROG/$img" ;; esac
if [ -z "$protected" ] || { : >>"$img"; } 2>/dev/null; then
  echo "SKIP: no way to write-protect the image here (write-protect check)"
else
  start_format
  zb_wait_for "Schreibschutz auf Diskette ?"
  zb_wait_for "Formatierung wegen Fehler abgebrochen!"
  zb_wait_for "[ESC]/ENDE"
  cmp -s "$img" "$ZB_TMP/before.img" || zb_fail "the write-protected image changed"
  zb_keys Escape
  zb_wait_gone "Schreibschutz"
  quit_program
  unprotect
  RO_MOUNT=
  printf 'C: %s\nA: A A.IMG\n' "$ZB_TREE" >"$ZB_PROG/ZORBEL.DRV"
fi

# 3. No image: no diskette in A:. The notice, then the submenu is closed.
rm -f "$ZB_PROG/A.IMG"
start_format
zb_wait_for 'keine "Diskette im" Laufwerk'
zb_keys Enter
zb_wait_gone "Diskette im"
quit_program
[ ! -e "$ZB_PROG/A.IMG" ] || zb_fail "the formatter made an image where there was none"
echo "PASS"
