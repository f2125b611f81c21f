# Copying an archive onto a medium that is full, with the real program in
# tmux: the " Fehler " box says why, no cut copy is left behind, "fertig!"
# never shows; a copy that fits ends with "fertig!" as usual.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/ZIEL"
head -c 40000 /dev/urandom > "$ZB_TREE/WORK/GROSS.ARJ"
printf 'klein\r\n' > "$ZB_TREE/WORK/KLEIN.ARJ"

copy() {
  zb_keys b; zb_wait_for "Datei ausw"; zb_keys "$1" Enter
  zb_wait_for "Entpacken"; zb_keys Down Enter
  zb_wait_for "Kopieren nach:"
  local i
  for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
  zb_keys -l 'C:\ZIEL'; zb_keys Enter
}

# The target: a 16 KiB medium where one can be mounted (as root), else a
# limit of 16 KiB on every file the program writes. The 40 000 bytes fit
# in neither.
if mount -t tmpfs -o size=16k tmpfs "$ZB_TREE/ZIEL" 2>/dev/null; then
  trap 'umount "$ZB_TREE/ZIEL"; zb_cleanup' EXIT
  reason="Datenträger voll"
  zb_start "$ZB_TREE/WORK"
else
  reason="Schreibfehler"
  ZB_FILE_LIMIT=16 zb_start "$ZB_TREE/WORK"
fi
zb_wait_for "Bearbeiten von einem Archiv"
copy G
zb_wait_for "Fehler beim Kopieren: $reason"
zb_wait_for "Die unvollständige Kopie wurde gelöscht."
zb_screen_grep -qF "fertig!" && zb_fail "fertig! after a failed copy"
[ ! -e "$ZB_TREE/ZIEL/GROSS.ARJ" ] || zb_fail "a cut copy of $(stat -c %s "$ZB_TREE/ZIEL/GROSS.ARJ") bytes is left"
zb_close "$reason" Enter

copy K
zb_wait_for "fertig!"
cmp "$ZB_TREE/WORK/KLEIN.ARJ" "$ZB_TREE/ZIEL/KLEIN.ARJ" || zb_fail "the small copy differs"
zb_close "fertig!" Escape
echo "PASS"
