# What the screens tell, with the real program and real packers: the end
# box gives the line as run back with Up; a listing that fails shows the
# packer's error; F1 in the delete confirmation shows its help; a drive
# button without a medium says so; a run that cannot start says which
# interpreter and why.
source "$(dirname "$0")/needs.bash" tmux arj unzip
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/WORK"
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18; do printf '%s\r\n' "$n" > "$ZB_TREE/WORK/DATEI$n.TXT"; done
head -c 200 /dev/urandom > "$ZB_TREE/WORK/KAPUTT.ZIP"

# Confirmations on, target C:\ARCHIV.
zb_config ARJ "" 'C:\ARCHIV' "" "" "" "" "" 1 "" ""
zb_start "$ZB_TREE/WORK"
zb_wait_for "Dateien/Verzeichnisse packen"

# Packing 19 files: ARJ's lines push the line as run up behind the box.
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname: WORK"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
zb_screen_grep -qF 'C:\WORK>ARJ A' && zb_fail "the line as run was not pushed up (too little output for this test)"
zb_keys Up; zb_wait_for 'C:\WORK>ARJ A'
zb_wait_for "Packen beendet"
zb_keys Down; zb_wait_gone 'C:\WORK>ARJ A'
zb_close "Packen beendet" Escape

# Listing a damaged ZIP: the packer's own words, not an empty list.
zb_keys a; zb_wait_for "Datei ausw"; zb_keys K Enter
zb_wait_for "Auflisten mit Fehler beendet" 20
zb_wait_for "End-of-central-directory signature not found"
zb_close "Auflisten mit Fehler" Escape

# F1 in the delete confirmation: help text 10, then the question again.
cp "$ZB_TREE/ARCHIV/"[Ww][Oo][Rr][Kk].[Aa][Rr][Jj] "$ZB_TREE/WORK/ALT.ARJ"
zb_keys b; zb_wait_for "Datei ausw"; zb_keys A Enter
zb_wait_for "Entpacken"; zb_keys Down Down Down Enter
zb_wait_for "wirklich löschen"
zb_keys F1; zb_wait_for "Wenn Sie bestätigen, löschen Sie das ausgewählte Archiv"
zb_keys Enter; zb_wait_gone "Wenn Sie bestätigen"
zb_wait_for "wirklich löschen"
zb_close "wirklich löschen" n
[ -f "$ZB_TREE/WORK/ALT.ARJ" ] || zb_fail "Nein deleted the archive"

# The drive button of A: without a diskette.
rm -rf "$ZB_PROG/A"
zb_keys b; zb_wait_for "Datei ausw"
zb_keys End Up Up; zb_wait_for "[-A-]"; zb_keys Enter
zb_wait_for "Im Laufwerk A: ist kein Datenträger."
zb_keys Enter; zb_wait_gone "kein Datenträger"
zb_wait_for "Datei ausw"
zb_close "Datei ausw" Escape
zb_quit

# An interpreter that is not there: the window names it and says why.
zb_start "$ZB_TREE/WORK" "COMSPEC='C:\FEHLT\ZCMD'"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname: WORK"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen nicht gestartet" 20
zb_wait_for 'COMSPEC=C:\FEHLT\ZCMD wurde nicht gestartet'
zb_wait_for "nicht gefunden."  # C:\FEHLT is no directory
zb_close "nicht gestartet" Escape
zb_quit
echo "PASS"
