# The replace question through the menus, for names of any characters: a
# target holding files with umlauts and Cyrillic names (and one in other
# letter case) that a UTF-8 ZIP and the program's own RAR would replace.
# The question counts and names them all; Nein changes nothing; Ja replaces
# exactly those, one file for each twin in other letter case. An LHA
# archive made on DOS that only lhasa decodes (pm0) asks for its CP437
# names, and Ja replaces them through lhasa's private directory.
source "$(dirname "$0")/needs.bash" tmux
source "$(dirname "$0")/lib.bash"
zb_setup
craft="$(dirname "$0")/craft.py"

w="$ZB_TREE/WORK"
t="$ZB_TREE/ZIEL"
mkdir -p "$w" "$t" "$ZB_TMP/src"
"$craft" zip "$w/NAMEN.ZIP" "u:Übung für Jörg.txt=neu1" "u:тест.txt=neu2" "readme.txt=neu3" "u:Ärger/Maß.txt=neu4" \
  "NEU.TXT=neu5"
printf 'neu\r\n' >"$ZB_TMP/src/Übung für Jörg.txt"
(cd "$ZB_TMP/src" && "$ZB_PROG/packers/RAR" A "$w/EIGEN.RAR" >/dev/null)
"$craft" lzh "$w/DOS.LZH" 0 - -pm0- 'SUB/\x9abung f\x81r J\x94rg.txt=neu6' 'README.TXT=neu7'

fill() {
  rm -rf "$t" && mkdir -p "$t/Ärger"
  printf 'alt' >"$t/Übung für Jörg.txt"
  printf 'alt' >"$t/тест.txt"
  printf 'alt' >"$t/README.TXT"
  printf 'alt' >"$t/Ärger/Maß.txt"
  printf 'bleibt' >"$t/ANDERE.TXT"
}
listing() { (cd "$t" && find . -type f -printf '%P=' -exec cat {} \; -printf '\n' | LC_ALL=C sort); }

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"

fill
before=$(listing)
zb_extract_to N 'C:\ZIEL'
zb_wait_for "4 Dateien im Ziel würden ersetzt:" 20
zb_screen_grep -qF "Übung für Jörg.txt" || zb_fail "the question does not name Übung für Jörg.txt"
zb_screen_grep -qF "und 1 weitere" || zb_fail "the question does not count the fourth"
zb_keys n
zb_wait_for "Programm verlassen"
[ "$(listing)" = "$before" ] || zb_fail "Nein changed the target: $(diff <(echo "$before") <(listing))"

zb_extract_to N 'C:\ZIEL'
zb_wait_for "4 Dateien im Ziel würden ersetzt:" 20
zb_keys j
zb_wait_for "Entpacken beendet" 20
want=$(printf '%s\n' 'ANDERE.TXT=bleibt' 'NEU.TXT=neu5' 'readme.txt=neu3' 'Ärger/Maß.txt=neu4' 'Übung für Jörg.txt=neu1' \
  'тест.txt=neu2' | LC_ALL=C sort)
[ "$(listing)" = "$want" ] || zb_fail "Ja did not replace exactly those: $(diff <(echo "$want") <(listing))"
zb_close "Entpacken beendet" Escape

# The program's own RAR of a name that is not ASCII.
fill
zb_extract_to E 'C:\ZIEL'
zb_wait_for "1 Datei im Ziel würde ersetzt:" 20
zb_screen_grep -qF "Übung für Jörg.txt" || zb_fail "the RAR's question does not name Übung für Jörg.txt"
zb_keys n
zb_wait_for "Programm verlassen"
[ "$(cat "$t/Übung für Jörg.txt")" = alt ] || zb_fail "Nein replaced the file"

fill
mkdir "$t/SUB" && printf 'alt' >"$t/SUB/Übung für Jörg.txt"
zb_extract_to D 'C:\ZIEL'
zb_wait_for "2 Dateien im Ziel würden ersetzt:" 20
zb_screen_grep -qF "SUB/Übung für Jörg.txt" || zb_fail "the LHA question does not name SUB/Übung für Jörg.txt"
zb_keys j
zb_wait_for "Entpacken beendet" 20
want=$(printf '%s\n' 'ANDERE.TXT=bleibt' 'README.TXT=neu7' 'SUB/Übung für Jörg.txt=neu6' 'Ärger/Maß.txt=alt' \
  'Übung für Jörg.txt=alt' 'тест.txt=alt' | LC_ALL=C sort)
[ "$(listing)" = "$want" ] || zb_fail "Ja did not replace the LHA's two: $(diff <(echo "$want") <(listing))"
echo "PASS"
