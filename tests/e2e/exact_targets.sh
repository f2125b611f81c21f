# Every command line reaches the packer whole and every target is the one
# typed, with the real program and real packers: 16 marked files all packed
# by PKZIP, an extraction from a deep archive into a long target, targets DOS
# or the drives cannot take refused before anything is made, a rename that
# would move the archive refused, and a relative target beginning with A
# packed into that directory rather than onto the diskette.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
long='C:\DATEN\PROJEKTE\2024\ABGABE\KW12\ENTPACKT'
# Confirmations off, the long target as the unpack directory.
zb_config ARJ "$long" 'C:\ARCHIV' "" "" "" 0 0 0 0 0

# An archive 74 characters deep, holding EINS.TXT; the parent of the target
# holds an EINS.TXT of its own, which must stay as it is.
deep="$ZB_TREE/ABLAGE/KUNDEN/MUSTERMA/PROJEKTE/2024/QUARTAL1/ABGABEN/ENDGUELT"
mkdir -p "$deep" "$ZB_TMP/src" "$ZB_TREE/DATEN/PROJEKTE/2024/ABGABE/KW12" "$ZB_TREE/VIELE"
printf 'neu\r\n' > "$ZB_TMP/src/EINS.TXT"
(cd "$ZB_TMP/src" && arj a -y "$deep/DATEN.ARJ" EINS.TXT >/dev/null)
printf 'alt\r\n' > "$ZB_TREE/DATEN/PROJEKTE/2024/ABGABE/KW12/EINS.TXT"
dosdeep='C:\ABLAGE\KUNDEN\MUSTERMA\PROJEKTE\2024\QUARTAL1\ABGABEN\ENDGUELT\DATEN.ARJ'
[ ${#dosdeep} -ge 74 ] || zb_fail "the archive path is only ${#dosdeep} characters"
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15; do printf '%s\r\n' "$n" > "$ZB_TREE/VIELE/DATEI$n.TXT"; done
printf 'klein\r\n' > "$ZB_TREE/VIELE/KLEIN.TXT"
printf '' > "$ZB_TREE/VIELE/LEER.DAT"
printf 'x\r\n' > "$ZB_TREE/VIELE/ZZZ.TXT"

answer() {
  local i
  for ((i = 0; i < 70; i++)); do zb_keys BSpace; done
  zb_keys -l "$1"; zb_keys Enter
}

zb_start "$deep"
zb_wait_for "Bearbeiten von einem Archiv"

# Extract into the long target proposed from the settings.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "Entpacken"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "beendet" 20
cmp "$ZB_TMP/src/EINS.TXT" "$ZB_TREE/DATEN/PROJEKTE/2024/ABGABE/KW12/ENTPACKT/EINS.TXT" ||
  zb_fail "EINS.TXT not extracted into ENTPACKT"
[ "$(cat "$ZB_TREE/DATEN/PROJEKTE/2024/ABGABE/KW12/EINS.TXT")" = $'alt\r' ] || zb_fail "KW12/EINS.TXT was overwritten"
zb_close "beendet" Escape

# Targets that cannot be used: the box names them; nothing is made.
before=$(cd "$ZB_TREE" && find . | sort)
for target in 'C:C:\TMP\ZIEL' 'Q:\X' 'C:\MEIN ZIEL' 'C:\A*B'; do
  zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
  zb_wait_for "Entpacken"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; answer "$target"
  zb_wait_for "Ungültiges Ziel: $target"
  zb_close "Ungültiges Ziel" Enter
  zb_keys d; zb_wait_for "Verzeichnis packen"; zb_keys v
  zb_wait_for "Archivname:"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; answer "$target"
  zb_wait_for "Ungültiges Ziel: $target"
  zb_keys Enter; zb_wait_gone "Ungültiges Ziel"
  zb_wait_for "Verzeichnis packen"; zb_close "Verzeichnis packen" Escape
done
after=$(cd "$ZB_TREE" && find . | sort)
[ "$before" = "$after" ] || zb_fail "refused targets made: $(diff <(echo "$before") <(echo "$after"))"

# A rename to ..\OBEN would move the archive: refused.
zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "Entpacken"; zb_keys Down Down Enter
zb_wait_for "Neuer Name:"; answer '..\OBEN'
zb_wait_for "Ungültiger neuer Name: ..\\OBEN"
zb_close "Ungültiger neuer Name" Enter
[ -f "$deep/DATEN.ARJ" ] && [ ! -e "$deep/../OBEN.ARJ" ] || zb_fail "the archive moved"
zb_keys Escape; sleep 0.2; zb_keys Enter
zb_wait_exit >/dev/null

# 16 marked files with PKZIP: every one is in the archive.
zb_config PKZIP "" 'C:\ARCHIV' "" "" "" 0 0 0 0 0
rm -f "$ZB_TMP/exit"
zb_tmux kill-server 2>/dev/null || true
zb_start "$ZB_TREE/VIELE"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys C-t Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "beendet" 30
names=$(unzip -Z1 "$ZB_TREE/ARCHIV/VIELE.ZIP" | sort | tr '\n' ' ')
want=$(cd "$ZB_TREE/VIELE" && ls | sort | tr '\n' ' ')
[ "$names" = "$want" ] || zb_fail "archive holds '$names', not '$want'"
zb_close "beendet" Escape

# A relative target beginning with A is a directory of that name.
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys Space Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; answer 'ausgabe'
zb_wait_for "beendet" 30
[ -s "$ZB_TREE/VIELE/AUSGABE/VIELE.ZIP" ] || zb_fail "no AUSGABE\\VIELE.ZIP"
[ -z "$(ls -A "$ZB_PROG/A")" ] || zb_fail "something was written to A: $(ls "$ZB_PROG/A")"
zb_close "beendet" Escape
echo "PASS"
