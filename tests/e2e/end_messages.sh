# The end message tells success from failure, with the real program and
# real packers: a damaged archive gives "Entpacken mit Fehler beendet" with
# arj's exit code, a packer Linux lacks gives "Packen mit Fehler beendet",
# a pack that works "Packen beendet" with the packer's last lines readable
# above the box; the window's first row shows the line as run.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 0 0 0 0 0

mkdir -p "$ZB_TREE/WORK/VIELE"
# An archive whose headers are sound and whose data is damaged: the kit's
# ARJ reader tests it first and writes nothing.
head -c 5000 /dev/urandom > "$ZB_TMP/F.BIN"
(cd "$ZB_TMP" && arj a -y "$ZB_TREE/WORK/DEFEKT.ARJ" F.BIN >/dev/null)
python3 - "$ZB_TREE/WORK/DEFEKT.ARJ" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[len(data) // 2] ^= 1
open(sys.argv[1], 'wb').write(bytes(data))
PY
for i in $(seq 1 30); do printf '%s\r\n' "$i" > "$ZB_TREE/WORK/VIELE/F$i.TXT"; done

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# A damaged archive: arj says so, and so does the end message.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Entpacken mit Fehler beendet (Code 2)" 20
zb_screen_grep -qF 'C:\WORK>ARJ X -Y -VV C:\WORK\DEFEKT.ARJ C:\WORK\' || zb_fail "the line as run is not shown"
zb_screen_grep -qF 'Prüfsumme falsch (F.BIN) - nichts ausgepackt' || zb_fail "the failure does not say that nothing was written"
[ ! -e "$ZB_TREE/WORK/F.BIN" ] || zb_fail "a file of the failed run was placed"
zb_screen_grep -qF "Entpacken beendet" && zb_fail "a success message after a failure"
# A packer that Linux does not have (the settings are read at the menu).
zb_config LIMIT "" 'C:\ARCHIV' "" "" "" 0 0 0 0 0
zb_close "mit Fehler beendet" Escape
zb_wait_for "PACKER: LIMIT"
zb_keys d; zb_wait_for "Verzeichnis packen"; zb_keys v
zb_wait_for "Wie packen"; zb_keys Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen mit Fehler beendet (Code" 20
zb_close "mit Fehler beendet" Escape

# 30 files packed: arj's summary, its last line, stays above the box.
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 0 0 0 0 0
zb_tmux kill-server 2>/dev/null || true
zb_start "$ZB_TREE/WORK/VIELE"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"; zb_keys v
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet:" 30
summary=$(zb_screen_grep -n "30 file(s)" || true)
[ -n "$summary" ] || zb_fail "arj's summary is hidden"
[ "${summary%%:*}" -lt 20 ] || zb_fail "arj's summary is on row ${summary%%:*}, under the box"
zb_close "Packen beendet" Escape
echo "PASS"
