# A shared install run by two different users: the program directory is
# read-only to both, and each gets a drive A: of their own in their data
# directory (~/.local/share/zorbel), made on the first start with an empty
# 1.44 MB image. Each formats it and backs a directory up onto it; neither
# sees the other's diskette, and the program directory is left as it was.
source "$(dirname "$0")/needs.bash" tmux arj mdir
source "$(dirname "$0")/lib.bash"
zb_setup
export MTOOLS_SKIP_CHECK=1
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: two users need root and setpriv"; exit 77
fi
chmod 755 "$ZB_TMP" "$ZB_TREE"
rm -rf "$ZB_PROG/A" "$ZB_PROG/A.IMG"
chmod -R a+rX "$ZB_PROG"
chmod a-w "$ZB_PROG"
(cd "$ZB_PROG" && find . | sort) > "$ZB_TMP/program.before"

for user in 65534 65533; do
  home="$ZB_TMP/home$user"
  mkdir -p "$home" "$ZB_TREE/U$user"
  echo "Daten von $user" > "$ZB_TREE/U$user/D$user.TXT"
  chown -R "$user:$user" "$home" "$ZB_TREE/U$user"
  as="env HOME='$home' TMPDIR='$home' XDG_CONFIG_HOME= XDG_DATA_HOME= setpriv --reuid=$user --regid=$user --clear-groups"
  zb_start "$ZB_TREE/U$user" "$as"
  a="$home/.local/share/zorbel"
  zb_wait_for "Programm verlassen"
  [ "$(stat -c %s "$a/A.IMG" 2>/dev/null)" = 1474560 ] || zb_fail "user $user: no empty diskette image in $a"
  [ "$(stat -c %u "$a/A.IMG")" = "$user" ] || zb_fail "user $user: the image is not the user's"

  zb_start_format
  zb_wait_for "Formatierung OK." 20
  zb_keys Escape; zb_wait_gone "Formatierung OK."
  zb_start_backup "U$user" "C:\\U$user"
  zb_wait_for "Backup beendet:  Prüfung OK." 30
  zb_keys Escape; zb_wait_gone "Backup beendet:"
  zb_quit
  vol=$(ls "$a/A" | grep -ix "u$user\.arj") || zb_fail "user $user: no backup in $a/A: $(ls -la "$a/A")"
  arj l "$a/A/$vol" > "$ZB_TMP/list$user" || zb_fail "user $user: the backup does not read"
  grep -qi "D$user.TXT" "$ZB_TMP/list$user" || zb_fail "user $user: the backup lacks the file: $(cat "$ZB_TMP/list$user")"
  mdir -i "$a/A.IMG" ::/ >/dev/null || zb_fail "user $user: the image is no formatted diskette"
done

# Each diskette holds its owner's backup alone.
for user in 65534 65533; do
  others=$(ls "$ZB_TMP/home$user/.local/share/zorbel/A" | grep -vix "u$user\.arj" || true)
  [ -z "$others" ] || zb_fail "user $user's A: holds $others"
done
(cd "$ZB_PROG" && find . | sort) > "$ZB_TMP/program.after"
cmp -s "$ZB_TMP/program.before" "$ZB_TMP/program.after" ||
  zb_fail "the program directory changed: $(diff "$ZB_TMP/program.before" "$ZB_TMP/program.after")"
echo PASS
