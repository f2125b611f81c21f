# Nothing planted runs and nothing is written through a link: a program
# called "limit" in the current directory stays unrun when a .LIM archive is
# listed or extracted (the kit's LIMIT says there is no such packer), and a
# link planted as zorbel.tmp in a shared temporary directory never has its
# target written, while the listing still works.
source "$(dirname "$0")/needs.bash" tmux arj zip
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/SHARED"
# TempDir C:\SHARED\ (line 4), confirmations on, clock off.
zb_config ARJ "" "" 'C:\SHARED\' "" "" 0 0 1 0 0

printf '#!/bin/sh\n: > "%s/GELAUFEN"\n' "$ZB_TMP" > "$ZB_TREE/WORK/limit"
cp "$ZB_TREE/WORK/limit" "$ZB_TREE/WORK/LIMIT"
chmod 755 "$ZB_TREE/WORK/limit" "$ZB_TREE/WORK/LIMIT"
printf 'kein echtes Archiv' > "$ZB_TREE/WORK/DATEN.LIM"
mkdir -p "$ZB_TMP/src"
printf 'eins\r\n' > "$ZB_TMP/src/EINS.TXT"
(cd "$ZB_TMP/src" && zip -q "$ZB_TREE/WORK/LISTE.ZIP" EINS.TXT)
printf 'unberuehrt' > "$ZB_TMP/victim"
ln -s "$ZB_TMP/victim" "$ZB_TREE/SHARED/zorbel.tmp"

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# Extract DATEN.LIM: the kit's LIMIT answers in the packer window.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "PACKER: LIMIT"
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Entpacken mit Fehler beendet" 20
zb_screen_grep -qF "gibt es unter Linux keinen Packer" || zb_fail "no message of the kit's LIMIT"
[ ! -e "$ZB_TMP/GELAUFEN" ] || zb_fail "the planted limit ran when extracting"
zb_keys Escape; zb_wait_for "Programm verlassen"

# List DATEN.LIM: nothing runs either (the listing is empty).
zb_keys a; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "PACKER: LIMIT"; zb_wait_for "[■]" 20
[ ! -e "$ZB_TMP/GELAUFEN" ] || zb_fail "the planted limit ran when listing"
zb_keys Escape; zb_wait_for "Programm verlassen"

# List LISTE.ZIP through the planted link: the link's target stays as it
# was, and the listing shows the archive.
zb_keys a; zb_wait_for "Datei ausw"; zb_keys L Enter
zb_wait_for "EINS.TXT" 20
[ "$(cat "$ZB_TMP/victim")" = unberuehrt ] || zb_fail "the link's target was written"
zb_keys Escape; zb_wait_for "Programm verlassen"
[ ! -e "$ZB_TREE/SHARED/zorbel.tmp" ] && [ ! -L "$ZB_TREE/SHARED/zorbel.tmp" ] || zb_fail "listing file left behind"
[ "$(cat "$ZB_TMP/victim")" = unberuehrt ] || zb_fail "the link's target changed"
echo "PASS: planted limit never ran, zorbel.tmp link never followed"
