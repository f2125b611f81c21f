# Formatting A: erases A:'s own medium and nothing beyond it:
# 1. a link in A:'s folder to a directory outside goes, what it points to
#    stays;
# 2. a file system mounted below A:'s folder (a stick at A/stick) makes the
#    formatter refuse before anything is written (needs root to mount);
# 3. an image that the host disk has no room for is not left half made:
#    the format says why, the image is as it was, and once there is room
#    the next format succeeds. The full disk is a small tmpfs as root, else
#    a limit on the size of every file the program writes.
source "$(dirname "$0")/needs.bash" tmux
source "$(dirname "$0")/lib.bash"
zb_setup
MOUNTS=()
release() {
  local m
  for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null || true; done
}
trap 'release; zb_cleanup' EXIT
trap 'exit 1' INT TERM HUP

# From the format's final message back to the main menu, then out.
leave() {
  zb_keys Escape; sleep 0.2
  zb_keys Escape
  zb_quit
}

# 1. A link out of A:.
mkdir -p "$ZB_TMP/outside"
printf 'bleibt\n' >"$ZB_TMP/outside/datei.txt"
ln -s "$ZB_TMP/outside" "$ZB_PROG/A/link"
printf 'weg\n' >"$ZB_PROG/A/ALT.TXT"
zb_start
zb_start_format
zb_wait_for "Formatierung OK." 30
[ "$(cat "$ZB_TMP/outside/datei.txt")" = bleibt ] || zb_fail "the format emptied a directory outside A:"
[ -z "$(ls -A "$ZB_PROG/A")" ] || zb_fail "A: after formatting: $(ls -A "$ZB_PROG/A")"
leave

# 2. A file system mounted below A:'s folder.
if [ "$(id -u)" = 0 ] && mkdir -p "$ZB_PROG/A/stick" && mount -t tmpfs -o size=1m tmpfs "$ZB_PROG/A/stick" 2>/dev/null; then
  MOUNTS+=("$ZB_PROG/A/stick")
  printf 'stick\n' >"$ZB_PROG/A/stick/daten.txt"
  cp "$ZB_PROG/A.IMG" "$ZB_TMP/before.img"
  zb_start
  zb_start_format
  zb_wait_for "Im Ordner von A: ist ein Datenträger eingehängt !"
  zb_screen_grep -qE "Formatierung (OK|wegen)" && zb_fail "the formatter ran with a mount below A:"
  [ "$(cat "$ZB_PROG/A/stick/daten.txt")" = stick ] || zb_fail "the mounted file system was emptied"
  cmp -s "$ZB_PROG/A.IMG" "$ZB_TMP/before.img" || zb_fail "the image changed although the format was refused"
  leave
  umount "$ZB_PROG/A/stick"; MOUNTS=()
  rmdir "$ZB_PROG/A/stick"
else
  echo "SKIP: cannot mount a file system below A: here (needs root)"
fi

# 3. No room for the image: a blank (empty) image on a full disk.
full="$ZB_TMP/full"
mkdir -p "$full"
limit=
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=600k tmpfs "$full" 2>/dev/null; then
  MOUNTS+=("$full")
else
  limit=600
fi
: >"$full/A.IMG"
printf 'C: %s\nA: A %s\n' "$ZB_TREE" "$full/A.IMG" >"$ZB_PROG/ZORBEL.DRV"
ZB_FILE_LIMIT=$limit zb_start
zb_start_format
zb_wait_for "Formatierung wegen Fehler abgebrochen!" 30
zb_wait_for "Kein Platz für das Abbild"
[ "$(stat -c %s "$full/A.IMG")" = 0 ] || zb_fail "a partial image of $(stat -c %s "$full/A.IMG") bytes was left"
leave
# Room again: the next format works on the same image.
if [ -n "$limit" ]; then limit=; else mount -o remount,size=4m "$full" || zb_fail "remount"; fi
ZB_FILE_LIMIT=$limit zb_start
zb_start_format
zb_wait_for "Formatierung OK." 30
[ "$(stat -c %s "$full/A.IMG")" = 1474560 ] || zb_fail "the image has $(stat -c %s "$full/A.IMG") bytes"
leave
echo "PASS"
