# An encrypted ZIP through the menus: ZIP's own encryption (zip -P) and AES
# (7-Zip). The packer's window asks for the password without showing what is
# typed; with the right one the files come back as unzip or 7-Zip extract
# them, with a wrong one nothing is written and the window says so. An
# encrypted RAR, which libarchive cannot decrypt, still says "verschlüsselt"
# and asks nothing.
source "$(dirname "$0")/needs.bash" tmux zip unzip 7zz,7z
source "$(dirname "$0")/lib.bash"
zb_setup
craft="$(dirname "$0")/craft.py"

w="$ZB_TREE/WORK"
t="$ZB_TREE/ZIEL"
secret=Zb7geheim
sevenz=$(command -v 7zz || command -v 7z)
mkdir -p "$w" "$t" "$ZB_TMP/src/SUB" "$ZB_TMP/theirs"
printf 'alpha\r\n' >"$ZB_TMP/src/A.TXT"
printf 'beta\r\n' >"$ZB_TMP/src/SUB/B.TXT"
(cd "$ZB_TMP/src" && zip -q -r -P "$secret" "$w/KLASSIK.ZIP" A.TXT SUB)
(cd "$ZB_TMP/src" && "$sevenz" a -tzip -p"$secret" -mem=AES256 "$w/AES.ZIP" A.TXT SUB >/dev/null)
"$craft" rar4lock "$w/RAR.RAR" "G.TXT=geheim"

# unlock LETTER DIR PASSWORD: extracts the archive of that letter into
# C:\ZIEL\DIR, typing PASSWORD when the window asks for it.
unlock() {
  mkdir -p "$t/$2"
  zb_extract_to "$1" "C:\\ZIEL\\$2"
  zb_wait_for "Paßwort für" 20
  zb_keys -l "$3"
  zb_keys Enter
}

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"

unlock K K "$secret"
zb_wait_for "Entpacken beendet" 20
zb_screen_grep -qF "$secret" && zb_fail "the password is shown"
zb_close "Entpacken beendet" Escape
(cd "$ZB_TMP/theirs" && mkdir K && unzip -q -P "$secret" "$w/KLASSIK.ZIP" -d K)
diff -r "$ZB_TMP/theirs/K" "$t/K" || zb_fail "ZIP encryption: not what unzip extracts"

unlock A A "$secret"
zb_wait_for "Entpacken beendet" 20
zb_close "Entpacken beendet" Escape
(cd "$ZB_TMP/theirs" && "$sevenz" x -p"$secret" -oA "$w/AES.ZIP" >/dev/null)
diff -r "$ZB_TMP/theirs/A" "$t/A" || zb_fail "AES: not what 7-Zip extracts"

unlock K F falsch
zb_wait_for "das Paßwort stimmt nicht" 20
zb_screen_grep -qF "falsch" && zb_fail "the wrong password is shown"
zb_close "Entpacken mit Fehler beendet" Escape
[ -z "$(ls -A "$t/F")" ] || zb_fail "a wrong password wrote $(ls -A "$t/F")"

mkdir -p "$t/R"
zb_extract_to R 'C:\ZIEL\R'
zb_wait_for "wird nicht entpackt:" 20
zb_wait_for "verschlüsselt"
zb_screen_grep -qF "Paßwort für" && zb_fail "the RAR asked for a password"
zb_close "wird nicht entpackt" Enter
[ -z "$(ls -A "$t/R")" ] || zb_fail "the encrypted RAR wrote $(ls -A "$t/R")"
echo "PASS"
