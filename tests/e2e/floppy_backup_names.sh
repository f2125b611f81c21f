# "Backup auf Diskette(n)" of a tree of hostile names through the menus:
# dot names at the top and below, wildcard characters, an empty directory,
# a link to a file; the volume comes back through the program's unpack line
# as the tree (diff -r), but for the link, which extraction never makes: it
# is named and left out.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
work="$ZB_TREE/work"
mkdir -p "$work/sub/tief" "$work/.git" "$work/leer" "$ZB_TREE/ziel"
printf 'env\n' >"$work/.env"
printf 'cfg\n' >"$work/.git/config"
printf 'dot\n' >"$work/sub/.dotfile"
printf 'b1\n' >"$work/b[1].txt"
printf 'star\n' >"$work/*"
printf 's2\n' >"$work/sub/s[2].txt"
printf 'ue\n' >"$work/übung.txt"
printf 't\n' >"$work/sub/tief/t.txt"
ln -s 'b[1].txt' "$work/link"

zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_start_backup
zb_wait_for "Backup beendet:  Prüfung OK." 30
zb_screen_grep -qF "Nicht gepackt" && zb_fail "the backup left something out"
zb_keys Escape
zb_wait_for "Dateien/Verzeichnisse packen"

volume=$(cd "$ZB_PROG/A" && ls | grep -ix 'work\.arj')
status=0
out=$(cd "$ZB_TREE" && timeout 60 "$ZB_PROG/zcmd" "/C ARJ X -Y -VV A:\\$volume C:\\ziel\\" </dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] && grep -qF "link: weder Datei noch Verzeichnis - ausgelassen" <<<"$out" ||
  zb_fail "the backup does not unpack: $status $out"
[ ! -e "$ZB_TREE/ziel/link" ] && [ ! -L "$ZB_TREE/ziel/link" ] || zb_fail "the link was made"
rm "$work/link"
diff -r "$work" "$ZB_TREE/ziel" >/dev/null || zb_fail "the backup unpacks to another tree: $(diff -r "$work" "$ZB_TREE/ziel" 2>&1 | head -5)"
echo "PASS"
