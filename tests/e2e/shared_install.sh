# A shared install: the program directory is read-only to the user who runs
# the program (as root the test runs it as the user nobody). The settings are
# read from and saved into the user's ~/.config/zorbel, seeded from the
# program's ZORBEL.CFG; the listing viewer works through a private directory
# under TMPDIR; a save that cannot be written says why and keeps the file.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: no setpriv to run the program as another user"; exit 77; }
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  owner=65534:65534
else
  as_user=""
  owner=$(id -u):$(id -g)
fi
zb_config ARJ 'C:\ALT' "" "" "" "" 0 0 1 0 0
cp "$ZB_PROG/ZORBEL.CFG" "$ZB_TMP/program.cfg"
chmod 755 "$ZB_TMP" "$ZB_TREE"
chmod -R a+rX "$ZB_PROG"
chmod a-w "$ZB_PROG"
home="$ZB_TMP/home"
tmp="$ZB_TMP/tmp"
mkdir -p "$home" "$tmp"
chown "$owner" "$home" "$tmp"
echo inhalt > "$ZB_TMP/liesmich.txt"
(cd "$ZB_TMP" && zip -q "$ZB_TREE/daten.zip" liesmich.txt)
chmod a+r "$ZB_TREE/daten.zip"
mkdir "$ZB_TREE/ziel"
chown "$owner" "$ZB_TREE/ziel"

zb_start "$ZB_TREE" "env HOME='$home' TMPDIR='$tmp' XDG_CONFIG_HOME= $as_user"
zb_wait_for "Programm verlassen"
user="$home/.config/zorbel"
cmp "$ZB_TMP/program.cfg" "$user/ZORBEL.CFG" || zb_fail "ZORBEL.CFG was not seeded into $user"
grep -qix 'zorbel.cmt' <<<"$(ls "$user")" || zb_fail "no ZORBEL.CMT in $user"
zb_screen_grep -qF 'Wohin Entpacken      : C:\ALT' || zb_fail "the seeded settings are not shown"

# The listing viewer: the listing file goes to the private temporary directory.
zb_keys a; zb_wait_for "Datei auswählen"
zb_wait_for "DATEN.ZIP"
zb_keys d Enter
zb_wait_for "liesmich.txt"
zb_keys Escape; zb_wait_gone "liesmich.txt"
private="$tmp/zorbel-${owner%%:*}"
[ -d "$private" ] || zb_fail "no private temporary directory $private"
[ -z "$(ls -A "$private")" ] || zb_fail "the listing file stays: $(ls -A "$private")"

# An extraction: its list of the archive's names goes there as well.
zb_keys b; zb_wait_for "Datei auswählen"
zb_keys d Enter; zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys -l 'C:\ZIEL'; zb_keys Enter
zb_wait_for "Entpacken beendet" 20
cmp "$ZB_TMP/liesmich.txt" "$ZB_TREE/ziel/liesmich.txt" || zb_fail "not extracted: $(ls -la "$ZB_TREE/ziel")"
[ -z "$(ls -A "$private")" ] || zb_fail "the name list stays: $(ls -A "$private")"
zb_keys Escape; zb_wait_gone "Entpacken beendet"

# Ok in the settings saves into the user's copy; the program's stays.
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys Tab; zb_keys -l 'c:\neu'; zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"; zb_keys Enter
zb_wait_for 'Wohin Entpacken      : C:\NEU'
[ "$(sed -n 2p "$user/ZORBEL.CFG" | tr -d '\r')" = 'C:\NEU' ] || zb_fail "line 2 not saved: $(od -c "$user/ZORBEL.CFG")"
cmp "$ZB_TMP/program.cfg" "$ZB_PROG/ZORBEL.CFG" || zb_fail "the program's ZORBEL.CFG changed"

# A save that cannot be written: the Fehler box, and the file stays as it was.
cp "$user/ZORBEL.CFG" "$ZB_TMP/user.cfg"
chmod 555 "$user"
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys Tab; zb_keys -l 'c:\anders'; zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"; zb_keys Enter
zb_wait_for "Die Einstellungen wurden nicht gespeichert:"
zb_screen_grep -qF " Fehler " || zb_fail "no Fehler box"
zb_keys Enter; zb_wait_for "Programm verlassen"
cmp "$ZB_TMP/user.cfg" "$user/ZORBEL.CFG" || zb_fail "the failed save changed the file"
chmod 755 "$user"

zb_quit
echo "PASS"
