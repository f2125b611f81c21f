# The archive operations with the real program and real packers in tmux:
# extract an ARJ archive into a new directory, copy it, list a ZIP archive,
# make a self-extractor, rename and delete with confirmations.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
# Confirmations on (line 9), clock off.
zb_config ARJ "" "" "" "" "" 0 0 1 0 0

mkdir -p "$ZB_TMP/src/SUB" "$ZB_TREE/WORK"
printf 'erste Datei\r\n' > "$ZB_TMP/src/EINS.TXT"
head -c 5000 /dev/urandom > "$ZB_TMP/src/SUB/ZWEI.BIN"
(cd "$ZB_TMP/src" && arj a -r -y "$ZB_TREE/WORK/DATEN.ARJ" EINS.TXT SUB/ZWEI.BIN >/dev/null)
(cd "$ZB_TMP/src" && zip -q -r "$ZB_TREE/WORK/LISTE.ZIP" EINS.TXT SUB)
[ -s "$ZB_TREE/WORK/DATEN.ARJ" ] && [ -s "$ZB_TREE/WORK/LISTE.ZIP" ] || zb_fail "no test archives"

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# Esc on a closing display that shows $1, then back in the main menu.
leave() {
  local i
  zb_keys Escape
  for ((i = 0; i < 100; i++)); do
    zb_screen_grep -qF -- "$1" || { zb_wait_for "Programm verlassen"; return 0; }
    sleep 0.1
  done
  zb_fail "'$1' stayed after Esc"
}
# Picks the first entry starting with $1 in the file picker.
pick() { zb_wait_for "Datei ausw"; zb_keys "$1" Enter; }
# Clears a prompt field of up to 40 characters and types $1.
answer() {
  local i
  for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
  zb_keys -l "$1"; zb_keys Enter
}

# Extract DATEN.ARJ into C:\ZIEL, which does not exist yet.
zb_keys b; pick D
zb_wait_for "PACKER: ARJ"
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; answer 'C:\ZIEL'
zb_wait_for "Entpacken beendet" 20
cmp "$ZB_TMP/src/EINS.TXT" "$ZB_TREE/ZIEL/EINS.TXT" || zb_fail "EINS.TXT not extracted"
cmp "$ZB_TMP/src/SUB/ZWEI.BIN" "$ZB_TREE/ZIEL/SUB/ZWEI.BIN" || zb_fail "SUB/ZWEI.BIN not extracted"
leave "Entpacken beendet"

# Copy it into C:\KOPIE.
zb_keys b; pick D
zb_wait_for "Entpacken"; zb_keys Down Enter
zb_wait_for "Kopieren nach:"; answer 'C:\KOPIE'
zb_wait_for "fertig!"
zb_screen_grep -q "Kopiere $(stat -c %s "$ZB_TREE/WORK/DATEN.ARJ") bytes..." || zb_fail "no size line"
cmp "$ZB_TREE/WORK/DATEN.ARJ" "$ZB_TREE/KOPIE/DATEN.ARJ" || zb_fail "copy differs"
leave "fertig!"

# List LISTE.ZIP: the viewer shows unzip's table of contents.
zb_keys a; pick L
zb_wait_for "SUB/ZWEI.BIN" 20
zb_screen_grep -q "EINS.TXT" || zb_fail "EINS.TXT not in the listing"
leave "SUB/ZWEI.BIN"
grep -qi '^zorbel.tmp$' <<<"$(ls "$ZB_PROG")" && zb_fail "listing file left behind"

# Self-extractor from the ARJ archive: DATEN.EXE beside it, the archive stays.
zb_keys u; pick D
zb_wait_for "Umpacken beendet" 30
[ -s "$ZB_TREE/WORK/DATEN.EXE" ] || zb_fail "no DATEN.EXE"
cmp "$ZB_TREE/WORK/DATEN.ARJ" "$ZB_TREE/KOPIE/DATEN.ARJ" || zb_fail "the archive changed"
leave "Umpacken beendet"

# Rename the archive to NEU.ARJ, confirmed with Ok.
rm -f "$ZB_TREE/WORK/DATEN.EXE"
zb_keys b; pick D
zb_wait_for "Entpacken"; zb_keys Down Down Enter
zb_wait_for "Neuer Name:"; answer 'neu'
zb_wait_for "Datei DATEN.ARJ in NEU.ARJ umbenennen ?"; zb_keys Enter
zb_wait_for "wurde in NEU.ARJ umbenannt.."
[ -f "$ZB_TREE/WORK/NEU.ARJ" ] && [ ! -e "$ZB_TREE/WORK/DATEN.ARJ" ] || zb_fail "not renamed"
leave "wurde in NEU.ARJ umbenannt.."

# Delete it: Nein keeps it, Ok deletes it.
zb_keys b; pick N
zb_wait_for "Entpacken"; zb_keys Down Down Down Enter
zb_wait_for "NEU.ARJ wirklich"; zb_keys n
sleep 0.3; zb_wait_for "Programm verlassen"
[ -f "$ZB_TREE/WORK/NEU.ARJ" ] || zb_fail "Nein deleted the archive"
zb_keys b; pick N
zb_wait_for "Entpacken"; zb_keys Down Down Down Enter
zb_wait_for "NEU.ARJ wirklich"; zb_keys o
zb_wait_for "NEU.ARJ wurde gel"
[ ! -e "$ZB_TREE/WORK/NEU.ARJ" ] || zb_fail "not deleted"
leave "NEU.ARJ wurde gel"

zb_keys Escape; sleep 0.2; zb_keys Enter
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code"
echo "PASS"
