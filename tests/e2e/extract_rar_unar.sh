# RAR archives that libarchive cannot decode go through unar, through the
# menus: a solid RAR 4 archive of stored files (craft.py, from the
# published format), a real solid RAR 3 archive and a RAR 2.02 archive with
# comments inside its file headers (python3-rarfile's test files, see
# public/README) extract as python3-rarfile reads them (the data, or for
# compressed files the CRC in their headers); the replace question names
# the files unar's lister names, and after Ja those alone are replaced; a
# name with a ".." part is refused with nothing written. A RAR 2.0 archive made on
# Windows (libarchive's test file) extracts through libarchive.
source "$(dirname "$0")/needs.bash" tmux unar lsar py:rarfile
source "$(dirname "$0")/lib.bash"
zb_setup
craft="$(dirname "$0")/craft.py"
public="$(dirname "$0")/public"

w="$ZB_TREE/WORK"
t="$ZB_TREE/ZIEL"
mkdir -p "$w" "$t/S" "$t/L" "$t/K" "$t/W" "$t/D" "$ZB_TMP/rarfile"
"$craft" rar4solid "$w/SOLID.RAR" "A.TXT=alpha" "SUB/B.TXT=beta" "C.TXT=gamma"
"$craft" rar4solid "$w/DOTS.RAR" "A.TXT=alpha" "A/../B.TXT=beta"
"$craft" rar4solid "$w/MISCH.RAR" "A.TXT=alpha" "raw:SUB/B.TXT=beta"
cp "$public/rar3-solid.rar" "$w/LZSOLID.RAR"
cp "$public/rar202-comment-nopsw.rar" "$w/KOMMENT.RAR"
cp "$public/test_read_format_rar_windows.rar" "$w/WIN20.RAR"

# theirs ARCHIVE DIR: the stored files as python3-rarfile reads them, into
# DIR; for a compressed file (which it leaves to an unrar) NAME CRC lines.
theirs() {
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import os, rarfile, sys
archive = rarfile.RarFile(sys.argv[1])
for info in archive.infolist():
    path = os.path.join(sys.argv[2], info.filename)
    if info.isdir():
        os.makedirs(path, exist_ok=True)
        continue
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if info.compress_type == rarfile.RAR_M0:
        with open(path, "wb") as out:
            out.write(archive.read(info))
    else:
        print("%s %08x" % (info.filename, info.CRC))
EOF
}
# crcs DIR NAME...: NAME CRC lines of the files in DIR.
crcs() {
  local dir=$1
  shift
  /usr/bin/python3 -c 'import sys, zlib
for n in sys.argv[2:]: print("%s %08x" % (n, zlib.crc32(open(sys.argv[1] + "/" + n, "rb").read())))' "$dir" "$@"
}
# same LETTER DIR ARCHIVE: extracts the archive of that letter into
# C:\ZIEL\DIR and compares the result with python3-rarfile's reading.
same() {
  zb_extract_to "$1" "C:\\ZIEL\\$2"
  zb_wait_for "Entpacken beendet" 20
  zb_close "Entpacken beendet" Escape
  mkdir -p "$ZB_TMP/rarfile/$2"
  local sums
  sums=$(theirs "$w/$3" "$ZB_TMP/rarfile/$2")
  if [ -n "$sums" ]; then
    [ "$(crcs "$t/$2" $(cut -d' ' -f1 <<<"$sums"))" = "$sums" ] || zb_fail "$3: other data than its headers name"
  else
    diff -r "$ZB_TMP/rarfile/$2" "$t/$2" || zb_fail "$3: not what python3-rarfile reads"
  fi
}

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"
same S S SOLID.RAR
same L L LZSOLID.RAR
same K K KOMMENT.RAR
same W W WIN20.RAR
[ -d "$t/W/testemptydir" ] || zb_fail "the RAR 2.0 archive's empty directory is missing"

# The replace question names what unar's lister names; after Ja that is
# replaced, and a file unar names otherwise (a DOS name holding a "/",
# which unar writes as "_") is left out, never replaced unasked.
mkdir -p "$t/M"
printf 'alt' >"$t/M/A.TXT"
printf 'alt' >"$t/M/SUB_B.TXT"
zb_extract_to M 'C:\ZIEL\M'
zb_wait_for "1 Datei im Ziel würde ersetzt:" 20
zb_screen_grep -qF "A.TXT" || zb_fail "the question does not name A.TXT"
zb_keys j
zb_wait_for "SUB_B.TXT: steht nicht im Archiv - ausgelassen" 20
zb_wait_for "Entpacken mit Fehler beendet"
zb_close "Entpacken mit Fehler beendet" Escape
[ "$(cat "$t/M/A.TXT")" = alpha ] || zb_fail "Ja did not replace A.TXT"
[ "$(cat "$t/M/SUB_B.TXT")" = alt ] || zb_fail "SUB_B.TXT was replaced unasked"

zb_extract_to D 'C:\ZIEL\D'
zb_wait_for "wird nicht entpackt:" 20
zb_wait_for "unsicheren Namen A/../B.TXT"
zb_close "wird nicht entpackt" Enter
[ -z "$(ls -A "$t/D")" ] || zb_fail "a refused archive wrote $(ls -A "$t/D")"
zb_quit

# The listing of the RAR 2.02 archive shows its comment.
listing=$(cd "$w" && "$ZB_PROG/packers/RAR" l KOMMENT.RAR)
grep -q "^RARcomment" <<<"$listing" || zb_fail "the RAR 2.02 listing lacks the comment: $listing"
# The listing names every entry of the solid archive.
listing=$(cd "$w" && "$ZB_PROG/packers/RAR" l SOLID.RAR)
for name in A.TXT SUB/B.TXT C.TXT; do
  grep -q " $name\$" <<<"$listing" || zb_fail "the listing lacks $name: $listing"
done
# A planted lsar in the current directory never runs, whatever PATH says.
printf '#!/bin/sh\ntouch "%s"\n' "$ZB_TMP/planted" >"$w/lsar"
chmod +x "$w/lsar"
(cd "$w" && PATH=".:$PATH" "$ZB_PROG/packers/kitentries" RAR SOLID.RAR "$t/S" >/dev/null) ||
  zb_fail "the check of SOLID.RAR failed"
[ ! -e "$ZB_TMP/planted" ] || zb_fail "a planted lsar ran"
echo "PASS"
