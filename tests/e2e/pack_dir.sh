# Packing the current directory with the real program and real packers:
# ARJ with subdirectories and the archive comment, then PKZIP through the
# packer choice (no standard packer), without subdirectories.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
# ARJ, target C:\ARCHIV, comment on, clock off.
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 1 0 1 0 0

mkdir -p "$ZB_TREE/TOOLS/SUB"
printf 'erste Datei\r\n' > "$ZB_TREE/TOOLS/EINS.TXT"
head -c 3000 /dev/urandom > "$ZB_TREE/TOOLS/SUB/ZWEI.BIN"

# The comment file is made at start-up when it is missing.
rm -f "$ZB_PROG"/[Zz][Oo][Rr][Bb][Ee][Ll].[Cc][Mm][Tt]
zb_start "$ZB_TREE/TOOLS"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Wie packen"
zb_keys Down Enter
zb_wait_for "Archivname:"; zb_screen_grep -q "TOOLS" || zb_fail "no name proposed"
zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_TREE/ARCHIV" -maxdepth 1 -iname TOOLS.ARJ)
[ -s "$archive" ] || zb_fail "no TOOLS.ARJ"
listing=$(arj l "$archive")
grep -q "EINS.TXT" <<<"$listing" || zb_fail "EINS.TXT not in the archive: $listing"
grep -q "ZWEI.BIN" <<<"$listing" || zb_fail "SUB/ZWEI.BIN not in the archive: $listing"
grep -q "Programm wurde mit Zorbel-Box V3.2 archiviert" <<<"$listing" || zb_fail "no comment: $listing"
zb_keys Escape
zb_wait_for "Programm verlassen"
zb_screen_grep -q "Bitte ausw" && zb_fail "the submenu stayed open after packing"

# No standard packer: the choice dialog, PKZIP, without subdirectories, into
# a target typed in small letters that does not exist yet.
zb_tmux kill-server 2>/dev/null || true
zb_config "" "" "" "" "" "" 1 0 1 0 0
zb_start "$ZB_TREE/TOOLS"
zb_wait_for "PACKER: ***"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Bitte Packer ausw"
zb_keys Down Down Down Enter
zb_wait_for "PACKER: PKZIP"
zb_wait_for "Wie packen"; zb_keys Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"
for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
zb_keys -l 'c:\zips'; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_TREE/ZIPS" -maxdepth 1 -iname TOOLS.ZIP)
[ -s "$archive" ] || zb_fail "no ZIPS/TOOLS.ZIP"
names=$(unzip -Z1 "$archive")
[ "$names" = "EINS.TXT" ] || zb_fail "PKZIP without subdirectories packed: $names"
zb_keys Escape
zb_wait_for "Programm verlassen"
# The choice lasted for that visit only: back from the menu, no packer again.
zb_wait_for "PACKER: ***"

# With the description question on, the editor comes first; the saved
# FILE_ID.DIZ goes into the archive with the other files.
zb_tmux kill-server 2>/dev/null || true
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 0 0 1 1 0
zb_start "$ZB_TREE/TOOLS"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "PROGRAMM-BESCHREIBUNG"
zb_keys -l 'Werkzeuge'; zb_keys Tab; zb_keys -l 'zum Testen'; zb_keys Escape
zb_wait_for "FILE_ID.DIZ  Abspeichern?"; zb_keys Enter
zb_wait_for "Wie packen"; zb_keys Enter
zb_wait_for "Archivname:"; for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
zb_keys -l 'mitdiz'; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
printf 'Werkzeuge\r\nzum Testen\r\n\r\n\r\n\r\n' | cmp - "$ZB_TREE/TOOLS/FILE_ID.DIZ" || zb_fail "FILE_ID.DIZ differs"
archive=$(find "$ZB_TREE/ARCHIV" -maxdepth 1 -iname MITDIZ.ARJ)
[ -s "$archive" ] || zb_fail "no MITDIZ.ARJ"
grep -q "FILE_ID.DIZ" <<<"$(arj l "$archive")" || zb_fail "FILE_ID.DIZ not packed"
zb_keys Escape
zb_wait_for "Programm verlassen"
echo "PASS"
