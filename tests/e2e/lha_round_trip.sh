# LHA round trip with the real program in tmux: a directory with its
# subdirectories packed through the menus, extracted through the menus into
# a new directory, comes back name for name and byte for byte.
source "$(dirname "$0")/lib.bash"
zb_setup
# LHA, target C:\ARCHIV, no comment, clock off.
zb_config LHA "" 'C:\ARCHIV' "" "" "" 0 0 1 0 0

t="$ZB_TREE/TOOLS"
mkdir -p "$t/SUB/TIEF" "$t/SUB/Ordner mit Blank" "$t/LEER" "$t/.git"
printf 'Liesmich\r\n' >"$t/README"
cp "$ZB_SOURCE_DIR/README.md" "$t/GPL3.TXT"
printf 'Übung\n' >"$t/übung.txt"
printf 'Latin-1\n' >"$t/$(printf 'alt\xe9.txt')"
printf 'klein\n' >"$t/readme.txt"
printf 'GROSS\n' >"$t/README.TXT"
head -c 20000 /dev/urandom >"$t/SUB/TIEF/ZUFALL.BIN"
printf 'Blank\n' >"$t/SUB/Ordner mit Blank/datei mit blank.txt"
printf 'ref: main\n' >"$t/.git/HEAD"
: >"$t/LEER.DAT"

zb_start "$t"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Wie packen"
zb_keys Down Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive="$ZB_TREE/ARCHIV/TOOLS.LZH"
[ -s "$archive" ] || zb_fail "no ARCHIV/TOOLS.LZH"
lhasa t "$archive" >/dev/null || zb_fail "lhasa does not pass TOOLS.LZH"
[ -z "$(find "$ZB_TREE/ARCHIV" -mindepth 1 ! -name TOOLS.LZH)" ] || zb_fail "stray files beside the archive"
zb_keys Escape
zb_wait_for "Programm verlassen"

# Extract it through the program into C:\ZIEL, which does not exist yet.
zb_tmux kill-server 2>/dev/null || true
zb_start "$ZB_TREE/ARCHIV"
zb_wait_for "Bearbeiten von einem Archiv"
zb_keys b; zb_wait_for "Datei ausw"; zb_keys T Enter
zb_wait_for "PACKER: LHA"
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"
for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
zb_keys -l 'C:\ZIEL'; zb_keys Enter
zb_wait_for "Entpacken beendet" 30
diff -r "$t" "$ZB_TREE/ZIEL" || zb_fail "the tree did not come back as it was"
zb_keys Escape
zb_wait_for "Programm verlassen"
echo "PASS"
