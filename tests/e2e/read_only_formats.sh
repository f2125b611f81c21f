# The archives of today, made by the tools that write them (tar with each
# compressor, 7-Zip, genisoimage, gcab, cpio), listed and extracted through
# the menus with the real program in tmux: the picker offers each under its
# DOS name (projekt.tar.gz by its alias, ending in .GZ), the status line
# names its kind, the listing is the kit's table, and what comes out equals
# the tree it was made from (diff -r), with names, modes, dates and holes as
# stored. A self-extractor of one says that it cannot be made.
source "$(dirname "$0")/needs.bash" tmux python3 tar gzip bzip2 xz zstd lz4 lzip 7zz,7z genisoimage gcab cpio truncate
source "$(dirname "$0")/lib.bash"
zb_setup
# Standard packer ARJ, no confirmations.
zb_config ARJ "" "" "" "" "" 0 0 0 0 0

src="$ZB_TMP/src"
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/Z" "$src/SUB/TIEF" "$src/LEER"
printf 'hallo\n' > "$src/A.TXT"
printf 'grüße\n' > "$src/Müll und ä.txt"
seq 1 40000 > "$src/SUB/liste.txt"
printf '#!/bin/sh\necho los\n' > "$src/SUB/start.sh"
printf 'tief\n' > "$src/SUB/TIEF/x.dat"
chmod 755 "$src/SUB/start.sh"
chmod 640 "$src/A.TXT"
touch -d '1999-12-31 23:59:58' "$src/A.TXT"
touch -d '2001-09-08 07:06:05' "$src/SUB/liste.txt"
# A sparse file: 8 MiB with data only at its start and end.
printf 'anfang' > "$src/SUB/loch.img"
truncate -s 8M "$src/SUB/loch.img"
printf 'ende' >> "$src/SUB/loch.img"
# gcab stores files only: its tree has no empty directory.
cabsrc="$ZB_TMP/cabsrc"
cp -a "$src" "$cabsrc" && rmdir "$cabsrc/LEER"

w="$ZB_TREE/WORK"
(cd "$src" && tar -cf "$w/a.tar" . && tar -czf "$w/b.tar.gz" . && tar -cjf "$w/c.tar.bz2" . &&
  tar -cJf "$w/d.tar.xz" . && tar --zstd -cf "$w/e.tar.zst" . && tar -I lz4 -cf "$w/f.tar.lz4" . &&
  tar --lzip -cf "$w/g.tar.lz" . && tar -S -czf "$w/l.tgz" .)
(cd "$src" && "$(command -v 7zz || command -v 7z)" a -bd "$w/h.7z" . >/dev/null)
genisoimage -quiet -R -J -o "$w/i.iso" "$src" 2>/dev/null
(cd "$cabsrc" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' gcab -c "$w/j.cab")
(cd "$src" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | cpio -o -H newc --quiet > "$w/k.cpio")
# A ZIP64 archive as today's tools write one (every entry with its ZIP64
# field): the PKZIP row's, extracted by the kit's reader as well.
python3 - "$cabsrc" "$w/m.zip" <<'PY'
import os, sys, zipfile
root, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for base, dirs, files in sorted(os.walk(root)):
        for name in sorted(files):
            path = os.path.join(base, name)
            info = zipfile.ZipInfo.from_file(path, os.path.relpath(path, root))
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data, z.open(info, "w", force_zip64=True) as out:
                out.write(data.read())
PY

# facts DIR: each file's path, mode and time to the second.
facts() { (cd "$1" && find . -mindepth 1 -type f -printf '%P %m %T@\n' | sed 's/\.[0-9]*$//' | LC_ALL=C sort); }

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"

# extracted KEY KIND TREE [facts]: archive KEY (its DOS name's first
# letter) into C:\Z\KEY (in capitals, as the prompt types it); the status
# line names KIND, what comes out is TREE, with its modes and dates when
# "facts" is given.
extracted() {
  local key=$1 kind=$2 tree=$3 out="$ZB_TREE/Z/${1^^}"
  zb_keys b; zb_wait_for "Datei ausw"; zb_keys "$key" Enter
  zb_wait_for "Entpacken"
  zb_screen_grep -q "PACKER: $kind" || zb_fail "$key: status line does not show $kind"
  zb_keys Enter
  zb_wait_for "Verzeichnis:"
  local i
  for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
  zb_keys -l "C:\\Z\\$key"; zb_keys Enter
  zb_wait_for "Entpacken beendet" 30
  local line="KITX x $kind"
  [ "$kind" != PKZIP ] || line="PKUNZIP -d"
  zb_screen_grep -q "$line" || zb_fail "$key: not extracted by the kit's reader"
  diff -r "$tree" "$out" >/dev/null || zb_fail "$key: other contents: $(diff -r "$tree" "$out" 2>&1 | head)"
  if [ "${4:-}" = facts ]; then
    [ "$(facts "$tree")" = "$(facts "$out")" ] ||
      zb_fail "$key: dates or modes differ: $(diff <(facts "$tree") <(facts "$out"))"
  fi
  zb_close "Entpacken beendet" Escape
}

extracted a TAR "$src" facts
extracted b TAR "$src" facts
extracted c TAR "$src" facts
extracted d TAR "$src" facts
extracted e TAR "$src" facts
extracted f TAR "$src" facts
extracted g TAR "$src" facts
extracted h 7Z "$src"
extracted i ISO "$src" facts
extracted j CAB "$cabsrc"
extracted k CPIO "$src" facts
extracted l TAR "$src" facts
extracted m PKZIP "$cabsrc"
# The stored hole stays a hole: the 8 MiB file takes far less on disk.
used=$(du -k "$ZB_TREE/Z/L/SUB/loch.img" | cut -f1)
[ "$used" -lt 1024 ] || zb_fail "the sparse file takes ${used} KiB"

# The listing: the kit's table of names, sizes and a total, in the viewer,
# for each kind.
zb_keys a; zb_wait_for "Datei ausw"; zb_keys b Enter
zb_wait_for "Müll und ä.txt" 20
zb_wait_for "SUB/liste.txt"
zb_wait_for "6 Dateien, 3 Verzeichnisse"
zb_screen_grep -q "PACKER: TAR" || zb_fail "listing: status line does not show TAR"
zb_close "SUB/liste.txt" Escape
for row in h:7Z i:ISO j:CAB k:CPIO; do
  zb_keys a; zb_wait_for "Datei ausw"; zb_keys "${row%%:*}" Enter
  zb_wait_for "SUB/liste.txt" 20
  zb_wait_for "6 Dateien"
  zb_screen_grep -q "PACKER: ${row#*:}" || zb_fail "listing: status line does not show ${row#*:}"
  zb_close "SUB/liste.txt" Escape
done

# No self-extractor from a .tar.gz: a message, nothing run, nothing made.
zb_keys u; zb_wait_for "Datei ausw"; zb_keys b Enter
zb_wait_for "TAR-Archive werden nur aufgelistet und entpackt."
zb_close "TAR-Archive werden nur" Enter
[ -z "$(find "$w" -iname '*.exe')" ] || zb_fail "a self-extractor was made"

zb_quit

# With confirmations on, the same one question before files are replaced:
# Nein keeps them, Ja replaces them.
printf 'geändert\n' > "$ZB_TREE/Z/B/A.TXT"
zb_config ARJ "" "" "" "" "" 0 0 1 0 0
zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"
for answer in n j; do
  zb_extract_to b 'C:\Z\B'
  zb_wait_for "Dateien im Ziel würden ersetzt:" 20
  zb_wait_for "Ersetzen ?"
  zb_keys "$answer"
  if [ "$answer" = n ]; then
    zb_wait_gone "Ersetzen ?"
    zb_wait_for "Programm verlassen"
    [ "$(cat "$ZB_TREE/Z/B/A.TXT")" = geändert ] || zb_fail "Nein replaced A.TXT"
  else
    zb_wait_for "Entpacken beendet" 30
    zb_close "Entpacken beendet" Escape
    diff -r "$src" "$ZB_TREE/Z/B" >/dev/null || zb_fail "Ja: other contents: $(diff -r "$src" "$ZB_TREE/Z/B" 2>&1 | head)"
  fi
done
zb_quit
echo "PASS"
