# Paths as deep as an ordinary Linux home makes them, with the real program
# and real packers: extraction and packing from a directory 120 characters
# deep land exactly in the proposed and in a typed 90-character target; a
# PackDir of 100 characters from ZORBEL.CFG is packed into and survives a
# settings save byte for byte; a target longer than a DOS path may be is
# refused with its message, and nothing is made.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup

# DOS path of the host directory under the tree: C:\ and its parts.
dos_of() { local rel=${1#"$ZB_TREE"/}; printf 'C:\\%s' "${rel//\//\\}"; }

# The working directory: 13 levels, 120 characters as DOS names them.
deep="$ZB_TREE"
for n in 01 02 03 04 05 06; do deep="$deep/TIEF00$n"; done
deep="$deep/TIEF007.A"
for n in 08 09 10 11 12; do deep="$deep/TIEF00$n"; done
deep="$deep/ENDE0013"
mkdir -p "$deep"
dosdeep=$(dos_of "$deep")
[ ${#dosdeep} -eq 120 ] || zb_fail "the working directory is ${#dosdeep} characters deep"
printf 'nutzlast\r\n' > "$ZB_TMP/PAYLOAD.TXT"
(cd "$ZB_TMP" && arj a -y "$deep/NUTZ.ARJ" PAYLOAD.TXT >/dev/null)

# A typed target of 90 characters: its parent exists, its last level not.
typed="$ZB_TREE"
for n in 1 2 3 4 5 6 7 8 9; do typed="$typed/ZIEL000$n"; done
mkdir -p "$typed"
typed="$typed/ABC.DE"
dostyped=$(dos_of "$typed")
[ ${#dostyped} -eq 90 ] || zb_fail "the typed target has ${#dostyped} characters"

# A PackDir of 100 characters; the last level is made by the packing.
packdir="$ZB_TREE"
for n in 1 2 3 4 5 6 7 8 9 10; do packdir="$packdir/PACK$(printf %04d "$n")"; done
mkdir -p "$packdir"
packdir="$packdir/ABCDEFG"
dospack=$(dos_of "$packdir")
[ ${#dospack} -eq 100 ] || zb_fail "PackDir has ${#dospack} characters"

# Whether directory DIR holds an ENDE0013.ARJ (in any letter case) with
# PAYLOAD.TXT in it.
packed_into() {
  local archive
  archive=$(find "$1" -maxdepth 1 -iname ENDE0013.ARJ | head -1)
  [ -n "$archive" ] && grep -q PAYLOAD.TXT <<<"$(arj l "$archive")"
}

dirs_before=$(find "$ZB_TREE" -type d | sort)

# Types TEXT over what the prompt proposes.
answer() {
  zb_keys C-y; zb_keys -l "$1"; zb_keys Enter
}

# Confirmations off; no standard targets: the current directory is proposed.
zb_config ARJ "" "" "" "" "" 0 0 0 0 0
zb_start "$deep"
zb_wait_for "Bearbeiten von einem Archiv"

# Extraction with the proposal: into the working directory itself.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys N Enter
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Entpacken beendet" 20
cmp "$ZB_TMP/PAYLOAD.TXT" "$deep/PAYLOAD.TXT" || zb_fail "PAYLOAD.TXT not extracted into the working directory"
zb_close "beendet" Escape

# Extraction into the typed target.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys N Enter
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; answer "$dostyped"
zb_wait_for "Entpacken beendet" 20
cmp "$ZB_TMP/PAYLOAD.TXT" "$typed/PAYLOAD.TXT" || zb_fail "PAYLOAD.TXT not extracted into the typed target"
zb_close "beendet" Escape
rm -rf "$typed"

# Packing with the proposal: ENDE0013.ARJ in the working directory.
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname: ENDE0013"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
packed_into "$deep" || zb_fail "ENDE0013.ARJ not made in the working directory"
zb_close "beendet" Escape

# Packing into the typed target.
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname: ENDE0013"; zb_keys Enter
zb_wait_for "Verzeichnis:"; answer "$dostyped"
zb_wait_for "Packen beendet" 30
packed_into "$typed" || zb_fail "ENDE0013.ARJ not made in the typed target"
zb_close "beendet" Escape

# Nothing was made anywhere else: only the two targets and what they hold.
made=$(comm -13 <(echo "$dirs_before") <(find "$ZB_TREE" -type d | sort))
[ "$made" = "$typed" ] || zb_fail "directories made: $made"
zb_quit

# PackDir of 100 characters from the file, with reserved lines beside it
# (flags as the dialog writes them: "1" or empty).
zb_config ARJ "" "$dospack" "" "reserviert 5" "reserviert 6" "" "" "" "" ""
cp "$ZB_PROG/ZORBEL.CFG" "$ZB_TMP/cfg.before"
zb_start "$deep"
zb_wait_for "Bearbeiten von einem Archiv"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname: ENDE0013"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
packed_into "$packdir" || zb_fail "ENDE0013.ARJ not made in PackDir"
zb_close "beendet" Escape
# The settings page offers it whole (its end scrolled into view) and saves
# it unchanged.
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys End; zb_wait_for "PACK0010\\AB"
zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"
zb_screen_grep -q "ZORBEL-Voreinstellungen" || zb_fail "the save question does not stand over the settings page"
zb_keys Enter
zb_wait_for "Programm verlassen"
cmp "$ZB_TMP/cfg.before" "$ZB_PROG/ZORBEL.CFG" ||
  zb_fail "ZORBEL.CFG changed: $(diff <(od -c "$ZB_TMP/cfg.before") <(od -c "$ZB_PROG/ZORBEL.CFG"))"
zb_quit

# An unpack target of 300 characters from the file is longer than a DOS
# path may be: refused with its message, nothing made.
long='C:\ZU'
while [ ${#long} -lt 300 ]; do long="$long\\LANGNAME"; done
zb_config ARJ "$long" "" "" "" "" 0 0 0 0 0
before=$(cd "$ZB_TREE" && find . | sort)
zb_start "$deep"
zb_wait_for "Bearbeiten von einem Archiv"
zb_keys b; zb_wait_for "Datei ausw"; zb_keys N Enter
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Ungültiges Ziel:"
zb_wait_for "länger als 255 Zeichen"
zb_close "Ungültiges Ziel" Enter
after=$(cd "$ZB_TREE" && find . | sort)
[ "$before" = "$after" ] || zb_fail "the refused target made: $(diff <(echo "$before") <(echo "$after"))"
zb_quit
echo "PASS"
