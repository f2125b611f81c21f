#!/bin/bash
# Marked files packed through the menus are checked after the packer ran as
# a whole directory is: a stand-in for zip takes another plain file in place
# of a marked one before it runs the real zip, and the window names that
# file and the run ends with an error.
source "$(dirname "$0")/needs.bash" tmux zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config PKZIP "" 'C:\ARCHIV' "" "" "" 1 0 1 0 0

mkdir -p "$ZB_TREE/BRIEFE" "$ZB_TREE/ARCHIV" "$ZB_TMP/stub"
printf 'Brief eins\r\n' >"$ZB_TREE/BRIEFE/BRIEF1.TXT"
printf 'Brief zwei\r\n' >"$ZB_TREE/BRIEFE/BRIEF2.TXT"
printf 'geheim\r\n' >"$ZB_TMP/other"
cat >"$ZB_TMP/stub/zip" <<STUB
#!/bin/sh
mv "$ZB_TMP/other" "$ZB_TREE/BRIEFE/BRIEF1.TXT"
exec $(command -v zip) "\$@"
STUB
chmod 755 "$ZB_TMP/stub/zip"

zb_start "$ZB_TREE/BRIEFE" "PATH='$ZB_TMP/stub':\$PATH"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys Space Down Space Enter               # BRIEF1 and BRIEF2
zb_wait_for "Archivname:"; zb_keys Enter     # BRIEFE
zb_wait_for "Verzeichnis:"; zb_keys Enter    # C:\ARCHIV
zb_wait_for "Packen mit Fehler beendet (Code 2)" 30
zb_screen_grep -qF "Beim Packen verändert: BRIEF1.TXT" || zb_fail "the swapped file is not named"
if zb_screen_grep -qF "Beim Packen verändert: BRIEF2.TXT"; then zb_fail "the untouched file is named"; fi
[ ! -e "$ZB_TMP/other" ] || zb_fail "the stand-in did not run"
zb_keys Escape
zb_wait_for "Programm verlassen"
echo "PASS"
