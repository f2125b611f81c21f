# Extraction looks at the archive's names first, with the real program, the
# kit's reader and real packers in tmux: with confirmations on it asks once
# before files in the target are replaced (Nein runs nothing, Ja extracts),
# and an archive with a name outside the target is refused, whatever the
# packer would do with it.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip lhasa python3
source "$(dirname "$0")/lib.bash"
zb_setup

mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/ZIEL" "$ZB_TMP/src/SUB"
printf 'neu\r\n' > "$ZB_TMP/src/EINS.TXT"
printf 'zwei\r\n' > "$ZB_TMP/src/SUB/ZWEI.BIN"
(cd "$ZB_TMP/src" && arj a -r -y "$ZB_TREE/WORK/DATEN.ARJ" EINS.TXT SUB/ZWEI.BIN >/dev/null)
printf 'alt\r\n' > "$ZB_TREE/ZIEL/EINS.TXT"
# A DOS "..\" name put into an ARJ header by hand (its CRC made right), and
# a zip entry "../".
python3 - "$ZB_TREE/WORK/DATEN.ARJ" "$ZB_TREE/WORK/BOESE.ARJ" "$ZB_TREE/WORK/BOESE.ZIP" <<'PY'
import struct, sys, zipfile, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.find(b'EINS.TXT')
data[at:at + 8] = b'..\\E.TXT'
start = data.rfind(b'\x60\xea', 0, at)
size = struct.unpack_from('<H', data, start + 2)[0]
struct.pack_into('<I', data, start + 4 + size, zlib.crc32(bytes(data[start + 4:start + 4 + size])))
open(sys.argv[2], 'wb').write(bytes(data))
z = zipfile.ZipFile(sys.argv[3], 'w'); z.writestr('OK.TXT', 'a'); z.writestr('../RAUS.TXT', 'b'); z.close()
PY

extract() { zb_extract_to "$1" 'C:\ZIEL'; }

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# EINS.TXT is there already: one question; Nein runs nothing.
extract D
zb_wait_for "1 Datei im Ziel würde ersetzt:"
zb_screen_grep -qF "EINS.TXT" || zb_fail "the question does not name EINS.TXT"
zb_screen_grep -qF 'KITENTRIES ARJ C:\WORK\DATEN.ARJ C:\ZIEL' || zb_fail "the reader's line is not shown"
zb_keys n
zb_wait_for "Programm verlassen"
[ "$(cat "$ZB_TREE/ZIEL/EINS.TXT")" = $'alt\r' ] || zb_fail "Nein replaced EINS.TXT"
[ ! -e "$ZB_TREE/ZIEL/SUB" ] || zb_fail "Nein extracted SUB"

# Ja: extracted, EINS.TXT replaced.
extract D
zb_wait_for "1 Datei im Ziel würde ersetzt:"
zb_keys j
zb_wait_for "Entpacken beendet" 20
cmp "$ZB_TMP/src/EINS.TXT" "$ZB_TREE/ZIEL/EINS.TXT" || zb_fail "Ja did not replace EINS.TXT"
cmp "$ZB_TMP/src/SUB/ZWEI.BIN" "$ZB_TREE/ZIEL/SUB/ZWEI.BIN" || zb_fail "SUB/ZWEI.BIN not extracted"
zb_close "Entpacken beendet" Escape

# PKUNZIP and LHA after Ja: no second question from the unpacker, and a
# file in the target in other letter case than the entry is replaced too,
# one file remaining.
printf 'zwei neu\r\n' > "$ZB_TMP/src/ZWEI.TXT"
python3 - "$ZB_TMP/src" "$ZB_TREE/WORK/PDATEN.ZIP" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[2], 'w')
for n in ('EINS.TXT', 'ZWEI.TXT'): z.write(sys.argv[1] + '/' + n, n)
z.close()
PY
(cd "$ZB_TMP/src" && "$ZB_PROG/packers/lhapack" "$ZB_TREE/WORK/LDATEN.LZH" EINS.TXT ZWEI.TXT >/dev/null)
for archive in P:PDATEN.ZIP L:LDATEN.LZH; do
  rm -rf "$ZB_TREE/ZIEL" && mkdir "$ZB_TREE/ZIEL"
  printf 'alt\r\n' > "$ZB_TREE/ZIEL/eins.txt"
  printf 'alt\r\n' > "$ZB_TREE/ZIEL/ZWEI.TXT"
  extract "${archive%%:*}"
  zb_wait_for "2 Dateien im Ziel würden ersetzt:"
  zb_keys j
  zb_wait_for "Entpacken beendet" 20
  zb_screen_grep -qi "replace\|overwrite\|invalid" && zb_fail "${archive#*:}: the unpacker asked again"
  kt=$(cd "$ZB_TREE/ZIEL" && ls)
  [ "$kt" = $'EINS.TXT\nZWEI.TXT' ] || zb_fail "${archive#*:}: the target holds $kt"
  cmp "$ZB_TMP/src/EINS.TXT" "$ZB_TREE/ZIEL/EINS.TXT" || zb_fail "${archive#*:}: EINS.TXT not replaced"
  cmp "$ZB_TMP/src/ZWEI.TXT" "$ZB_TREE/ZIEL/ZWEI.TXT" || zb_fail "${archive#*:}: ZWEI.TXT not replaced"
  zb_close "Entpacken beendet" Escape
done

# Names outside the target: refused, nothing written anywhere.
before=$(cd "$ZB_TMP" && find . | sort)
for archive in BOESE.ARJ:'..\E.TXT' BOESE.ZIP:'../RAUS.TXT'; do
  entry=${archive#*:}; archive=${archive%%:*}
  zb_keys b; zb_wait_for "Datei ausw"
  # The picker jumps to the first B; the ZIP comes after the ARJ.
  if [ "$archive" = BOESE.ZIP ]; then zb_keys B Down Enter; else zb_keys B Enter; fi
  zb_wait_for "Entpacken"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; zb_keys Enter
  zb_wait_for "$archive wird nicht entpackt: der Eintrag" 20
  zb_wait_for "$entry"
  zb_close "wird nicht entpackt" Enter
done
after=$(cd "$ZB_TMP" && find . | sort)
[ "$before" = "$after" ] || zb_fail "refused archives wrote: $(diff <(echo "$before") <(echo "$after"))"
echo "PASS"
