# RAR as the standard packer with the real program in tmux: a directory
# with and without its subdirectories, marked files, the archive comment;
# then listing, extracting and self-extractors for RAR and LHA through the
# menus, each self-extractor run in an empty directory; a tree with names
# that are not ASCII or no UTF-8 at all packed, listed and extracted; a
# damaged archive and one with a name outside the target extract nothing.
# The archives are checked by readers we did not write (unrar-free,
# python3-rarfile, bsdtar).
source "$(dirname "$0")/needs.bash" tmux arc lhasa bsdtar python3 py:rarfile unrar
source "$(dirname "$0")/lib.bash"
zb_setup
# RAR, target C:\ARCHIV, comment on, clock off.
zb_config RAR "" 'C:\ARCHIV' "" "" "" 1 0 1 0 0
export LC_ALL=C.UTF-8

T=$ZB_TREE/TOOLS
mkdir -p "$T/SUB/LEER"
printf 'erste Datei\r\n' >"$T/EINS.TXT"
head -c 300000 /dev/urandom >"$T/SUB/ZWEI.BIN"
printf 'geheim\n' >"$T/.env"

# rar_names ARCHIVE: its entries as python3-rarfile reads them (each file's
# data read, so its CRC is tested), sorted, directories with "/".
rar_names() {
  /usr/bin/python3 -c "
import rarfile, sys
a = rarfile.RarFile(sys.argv[1])
for i in a.infolist():
    a.read(i) if not i.isdir() else None
print(' '.join(sorted(i.filename.rstrip('/') + ('/' if i.isdir() else '') for i in a.infolist())))" "$1"
}
# has_comment ARCHIVE: its comment is the program's ZORBEL.CMT (rarfile
# decodes one that is no UTF-8 as code page 1252).
has_comment() {
  /usr/bin/python3 -c "
import glob, rarfile, sys
cmt = [p for p in glob.glob(sys.argv[2] + '/*') if p.lower().endswith('/zorbel.cmt')][0]
sys.exit(rarfile.RarFile(sys.argv[1]).comment != open(cmt, 'rb').read().decode('cp1252', 'replace'))" "$1" "$ZB_PROG"
}
# pack ANSWER NAME: "Verzeichnis packen" with the subdirectory answer
# (Enter: without, Down Enter: with) into C:\ARCHIV\NAME.
pack() {
  zb_keys d; zb_wait_for "Verzeichnis packen"
  zb_keys v; zb_wait_for "Wie packen"
  zb_keys $1
  zb_wait_for "Archivname:"
  for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
  zb_keys -l "$2"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; zb_keys Enter
  zb_wait_for "Packen beendet" 30
}
leave() {
  zb_keys Escape
  zb_wait_gone "$1"
  zb_wait_for "Programm verlassen"
}

zb_start "$T"
zb_wait_for "PACKER: RAR"
pack "Down Enter" baum
unrar -t "$ZB_TREE/ARCHIV/BAUM.RAR" >/dev/null || zb_fail "unrar-free does not read BAUM.RAR"
kt=$(rar_names "$ZB_TREE/ARCHIV/BAUM.RAR")
[ "$kt" = ".env EINS.TXT SUB/ SUB/LEER/ SUB/ZWEI.BIN" ] || zb_fail "BAUM.RAR holds '$kt'"
has_comment "$ZB_TREE/ARCHIV/BAUM.RAR" || zb_fail "BAUM.RAR has not the comment of ZORBEL.CMT"
leave "Packen beendet"

pack Enter flach
kt=$(rar_names "$ZB_TREE/ARCHIV/FLACH.RAR")
[ "$kt" = ".env EINS.TXT" ] || zb_fail "FLACH.RAR holds '$kt'"
leave "Packen beendet"

zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys Space Enter
zb_wait_for "Archivname:"
for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
zb_keys -l 'briefe'; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
kt=$(rar_names "$ZB_TREE/ARCHIV/BRIEFE.RAR")
[ "$kt" = "EINS.TXT" ] || zb_fail "BRIEFE.RAR holds '$kt'"
has_comment "$ZB_TREE/ARCHIV/BRIEFE.RAR" || zb_fail "BRIEFE.RAR has no comment"
leave "Packen beendet"

# An LHA archive of the same tree, made by the kit, for its self-extractor.
(cd "$T" && "$ZB_PROG/zcmd" '/C LHA A -R C:\ARCHIV\LHABAUM' </dev/null >/dev/null)
zb_tmux kill-server 2>/dev/null || true
zb_start "$ZB_TREE/ARCHIV"
zb_wait_for "Bearbeiten von einem Archiv"
pick() { zb_wait_for "Datei ausw"; zb_keys "$1" Enter; }

# The listing shows the kit's table of contents.
zb_keys a; pick B
zb_wait_for "SUB/ZWEI.BIN" 20
leave "SUB/ZWEI.BIN"

# extract LETTER TARGET: "Entpacken" of the archive picked by LETTER into
# TARGET.
extract() {
  zb_keys b; pick "$1"
  zb_wait_for "Entpacken"; zb_keys Enter
  zb_wait_for "Verzeichnis:"
  for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
  zb_keys -l "$2"; zb_keys Enter
}

# Extract BAUM.RAR into C:\ZIEL, which does not exist yet.
extract B 'C:\ZIEL'
zb_wait_for "Entpacken beendet" 30
diff -r "$T" "$ZB_TREE/ZIEL" || zb_fail "RAR extraction did not give the tree back"
leave "Entpacken beendet"

# Self-extractors for RAR and LHA, each beside its archive, which stays.
for arc in BAUM.RAR LHABAUM.LZH; do
  cp "$ZB_TREE/ARCHIV/$arc" "$ZB_TMP/$arc.orig"
  zb_keys u; pick "${arc:0:1}"
  zb_wait_for "Umpacken beendet" 30
  exe=$ZB_TREE/ARCHIV/${arc%.*}.EXE
  [ -x "$exe" ] || zb_fail "no ${arc%.*}.EXE"
  cmp "$ZB_TREE/ARCHIV/$arc" "$ZB_TMP/$arc.orig" || zb_fail "$arc changed"
  mkdir "$ZB_TMP/leer-$arc"
  (cd "$ZB_TMP/leer-$arc" && "$exe" </dev/null >/dev/null) || zb_fail "${arc%.*}.EXE failed"
  diff -r "$T" "$ZB_TMP/leer-$arc" || zb_fail "${arc%.*}.EXE did not give the tree back"
  leave "Umpacken beendet"
done

# Names that are not ASCII, and one that is no UTF-8 at all, packed through
# the menus, then listed and given back byte for byte.
N=$ZB_TREE/NAMEN
mkdir -p "$N/Ärger/Größe" "$N/leer"
printf 'u' >"$N/übung.txt"; printf 's' >"$N/Ärger/Straße.txt"; printf 'i' >"$N/$(printf 'bad\xff.bin')"
printf 'g\r\n' >"$N/Ärger/Größe/Maß.txt"; head -c 70000 /dev/urandom >"$N/Ärger/daten.bin"
zb_start "$N"
zb_wait_for "PACKER: RAR"
pack "Down Enter" namen
names=$(bsdtar -tf "$ZB_TREE/ARCHIV/NAMEN.RAR" | LC_ALL=C sort | tr '\n' ' ')
# (bsdtar shows the byte that is no UTF-8 as \377)
[ "$names" = 'bad\377.bin leer Ärger Ärger/Größe Ärger/Größe/Maß.txt Ärger/Straße.txt Ärger/daten.bin übung.txt ' ] ||
  zb_fail "bsdtar reads NAMEN.RAR as '$names'"
leave "Packen beendet"
zb_start "$ZB_TREE/ARCHIV"
zb_wait_for "Bearbeiten von einem Archiv"
zb_keys a; pick N
zb_wait_for "Ärger/Größe/Maß.txt" 20
zb_screen_grep -qF "übung.txt" || zb_fail "the listing lacks übung.txt"
zb_screen_grep -qx '.* *70006  5 Dateien, 3 Verzeichnisse.*' || zb_fail "the listing lacks its total"
leave "Maß.txt"
extract N 'C:\NAMENZ'
zb_wait_for "Entpacken beendet" 30
diff -r "$N" "$ZB_TREE/NAMENZ" || zb_fail "the names did not come back as they were"
leave "Entpacken beendet"

# A wrong CRC in the stored data: that file never appears, the run stops
# there and ends with an error.
/usr/bin/python3 -c "
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[data.index(b'g\r\n')] ^= 1
open(sys.argv[2], 'wb').write(data)" "$ZB_TREE/ARCHIV/NAMEN.RAR" "$ZB_TREE/ARCHIV/KAPUTT.RAR"
extract K 'C:\KAPUTTZ'
zb_wait_for "Entpacken mit Fehler beendet (Code 2)" 30
zb_screen_grep -qF "Prüfsumme von Ärger/Größe/Maß.txt falsch - Entpacke" || zb_fail "no clear message for the damaged archive"
[ ! -e "$ZB_TREE/KAPUTTZ/Ärger/Größe/Maß.txt" ] || zb_fail "the damaged file was written"
leave "Entpacken mit Fehler"

# A name outside the target refuses the archive before anything runs.
"$ZB_SOURCE_DIR/tests/e2e/rar_craft.py" "$ZB_TREE/ARCHIV/WEG.RAR" A.TXT alpha ../../WEG.TXT evil
extract W 'C:\WEGZ'
zb_wait_for "außerhalb des Zielverzeichnisses" 30
[ ! -e "$ZB_TREE/WEGZ/A.TXT" ] && [ -z "$(find "$ZB_TMP" -name WEG.TXT)" ] || zb_fail "WEG.RAR was extracted"
echo "PASS"
