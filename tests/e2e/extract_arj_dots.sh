# An ARJ archive with dot names at its top (arj hangs on them), extracted
# through the menus with the real program in tmux: the kit's own ARJ reader
# unpacks it with the stored dates and modes (600 stays 600, execute bits
# stay), and its self-extractor made through the menus does the same.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup

src="$ZB_TMP/src"
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/ZIEL" "$src/SUB"
printf 'TOKEN=geheim\n' > "$src/.env"
printf -- '-----BEGIN KEY-----\n' > "$src/private.key"
printf '#!/bin/sh\necho los\n' > "$src/start.sh"
seq 1 30000 > "$src/SUB/liste.txt"
chmod 600 "$src/private.key"
chmod 755 "$src/start.sh"
touch -d '1985-06-01 12:34:56' "$src/.env"
touch -d '2001-09-08 07:06:05' "$src/SUB/liste.txt"
touch -d '1999-12-31 23:59:58' "$src/private.key"
(cd "$src" && arj a -m1 -jf -r "$ZB_TREE/WORK/PUNKTE.ARJ" .env private.key start.sh SUB/liste.txt </dev/null >/dev/null)

# facts DIR: each file's path, mode and time to the second.
facts() { (cd "$1" && find . -mindepth 1 -type f -printf '%P %m %T@\n' | sed 's/\.[0-9]*$//' | LC_ALL=C sort); }

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"
zb_extract_to P 'C:\ZIEL'
zb_wait_for "Entpacken beendet" 30
diff -r "$src" "$ZB_TREE/ZIEL" >/dev/null || zb_fail "other contents: $(diff -r "$src" "$ZB_TREE/ZIEL" 2>&1)"
[ "$(facts "$src")" = "$(facts "$ZB_TREE/ZIEL")" ] ||
  zb_fail "dates or modes differ: $(diff <(facts "$src") <(facts "$ZB_TREE/ZIEL"))"
zb_close "Entpacken beendet" Escape

# "Umwandeln in eine EXE-Datei": PUNKTE.EXE beside the archive; run in an
# empty directory it unpacks the same files, dates and modes.
zb_keys u; zb_wait_for "Datei ausw"; zb_keys P Enter
zb_wait_for "Umpacken beendet" 30
[ -x "$ZB_TREE/WORK/PUNKTE.EXE" ] || zb_fail "no PUNKTE.EXE"
zb_close "Umpacken beendet" Escape
mkdir "$ZB_TMP/sfx"
(cd "$ZB_TMP/sfx" && timeout 30 "$ZB_TREE/WORK/PUNKTE.EXE" </dev/null >/dev/null) || zb_fail "PUNKTE.EXE failed"
[ "$(facts "$src")" = "$(facts "$ZB_TMP/sfx")" ] ||
  zb_fail "PUNKTE.EXE: dates or modes differ: $(diff <(facts "$src") <(facts "$ZB_TMP/sfx"))"

zb_keys Escape; sleep 0.2; zb_keys Enter
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code"
echo "PASS"
