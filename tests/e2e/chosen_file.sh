# The file acted on is the file chosen, with the real program in tmux: a
# name that appears after the choice does not take the chosen file's alias,
# a file put under the chosen name is refused, and zcmd resolves the alias
# the program shows to the same file.
source "$(dirname "$0")/needs.bash" tmux arj zip
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config PKZIP "" "" "" "" "" 0 0 1 0 0

mkdir -p "$ZB_TREE/WORK" "$ZB_TMP/src"
printf 'dreiundzwanzig\r\n' > "$ZB_TMP/src/J2023.TXT"
printf 'zweiundzwanzig\r\n' > "$ZB_TMP/src/J2022.TXT"
(cd "$ZB_TMP/src" && zip -q "$ZB_TREE/WORK/Jahresbericht 2023.zip" J2023.TXT &&
  zip -q "$ZB_TMP/Jahresbericht 2022.zip" J2022.TXT)
printf 'gewählt\r\n' > "$ZB_TREE/WORK/DATEN.ARJ"
printf 'andere\r\n' > "$ZB_TMP/ANDERE.ARJ"

pick() { zb_keys b; zb_wait_for "Datei ausw"; zb_keys "$1" Enter; zb_wait_for "Entpacken"; }

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# Delete "Jahresbericht 2023.zip"; while the question is open, a name that
# sorts before it appears. The chosen file goes, the new one stays.
zb_keys b; zb_wait_for "Datei ausw"
alias=$(zb_screen_grep -o '[A-Z0-9]*~1\.ZIP' || true)
zb_keys J Enter; zb_wait_for "Entpacken"
zb_keys Down Down Down Enter
zb_wait_for "wirklich l"
cp "$ZB_TMP/Jahresbericht 2022.zip" "$ZB_TREE/WORK/"
zb_keys o
zb_wait_for "wurde gel"
[ ! -e "$ZB_TREE/WORK/Jahresbericht 2023.zip" ] || zb_fail "the chosen file is still there"
[ -f "$ZB_TREE/WORK/Jahresbericht 2022.zip" ] || zb_fail "the file that appeared later was deleted"
zb_close "wurde gel" Escape

# Another file put under the chosen name while the question is open: refused.
pick D
zb_keys Down Down Down Enter
zb_wait_for "DATEN.ARJ wirklich l"
mv "$ZB_TMP/ANDERE.ARJ" "$ZB_TREE/WORK/DATEN.ARJ"
zb_keys o
zb_wait_for "DATEN.ARJ ist nicht mehr die ausgewählte Datei"
[ "$(cat "$ZB_TREE/WORK/DATEN.ARJ")" = $'andere\r' ] || zb_fail "DATEN.ARJ was touched"
zb_close "nicht mehr die" Enter

# Extract the archive through the alias the program shows: zcmd finds the
# same file.
pick J
zb_keys Enter
zb_wait_for "Verzeichnis:"
for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
zb_keys -l 'C:\ZIEL'; zb_keys Enter
zb_wait_for "beendet" 20
cmp "$ZB_TMP/src/J2022.TXT" "$ZB_TREE/ZIEL/J2022.TXT" || zb_fail "not extracted from the chosen archive"
zb_close "beendet" Escape
[ -n "$alias" ] || zb_fail "no alias was shown"
echo "PASS"
