# RAR volume sets (written byte by byte from the published formats by
# craft.py) extracted from their first part, as python3-rarfile reads them:
# a RAR 1.5-4.x set named SET.RAR, SET.R00, ... through the menus, one of
# its volumes ending with a whole file (libarchive stops at such a
# volume's end), and a RAR 5 set named neu.part1.rar, ... whose last volume
# is smaller than 512 bytes through the RAR adapter. A set with a volume
# missing is refused, naming the volume, and nothing is written.
source "$(dirname "$0")/needs.bash" tmux py:rarfile
source "$(dirname "$0")/lib.bash"
zb_setup
craft="$(dirname "$0")/craft.py"

w="$ZB_TREE/WORK"
t="$ZB_TREE/ZIEL"
mkdir -p "$w" "$t/S" "$t/W" "$t/N" "$t/M" "$ZB_TMP/rarfile"
big=$(head -c 900 /dev/zero | tr '\0' a)
"$craft" rar4vol "$w/SET.RAR" 600 "A.TXT=$big" "SUB/B.TXT=zwei" "C.TXT=$big$big"
[ -e "$w/SET.R02" ] || zb_fail "the fixture has too few volumes"
for f in "$w"/SET.*; do cp "$f" "$w/W${f#"$w"/SET}"; done
rm "$w/W.R01"
mkdir "$ZB_TMP/neu"
"$craft" rar5vol "$ZB_TMP/neu/neu.part1.rar" 600 "A.TXT=$big" "SUB/B.TXT=zwei" "C.TXT=${big:0:400}"
[ "$(stat -c %s "$ZB_TMP/neu/neu.part3.rar")" -lt 512 ] || zb_fail "the RAR 5 fixture's last volume is too large"

# theirs ARCHIVE DIR: what python3-rarfile reads from the set, as files in DIR.
theirs() {
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import os, rarfile, sys
archive = rarfile.RarFile(sys.argv[1])
for info in archive.infolist():
    path = os.path.join(sys.argv[2], info.filename)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(archive.read(info))
EOF
}

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"

zb_extract_to S 'C:\ZIEL\S'
zb_wait_for "Entpacken beendet" 20
zb_close "Entpacken beendet" Escape
theirs "$w/SET.RAR" "$ZB_TMP/rarfile/S"
diff -r "$ZB_TMP/rarfile/S" "$t/S" || zb_fail "the RAR 4 set: not what python3-rarfile reads"

zb_extract_to W 'C:\ZIEL\W'
zb_wait_for "wird nicht entpackt:" 20
zb_wait_for "Folgeband W.R01 fehlt"
zb_close "wird nicht entpackt" Enter
[ -z "$(ls -A "$t/W")" ] || zb_fail "an incomplete set wrote $(ls -A "$t/W")"
zb_quit

rar="$ZB_PROG/packers/RAR"
(cd "$ZB_TMP/neu" && ZB_REPLACE=1 "$rar" X neu.part1.rar "$t/N/" </dev/null >/dev/null) || zb_fail "the RAR 5 set did not extract"
theirs "$ZB_TMP/neu/neu.part1.rar" "$ZB_TMP/rarfile/N"
diff -r "$ZB_TMP/rarfile/N" "$t/N" || zb_fail "the RAR 5 set: not what python3-rarfile reads"
# A later part is no place to start; a volume whose data is damaged stops
# the run at the file it holds, which never appears.
mkdir -p "$t/P" "$t/C"
status=0
out=$(cd "$ZB_TMP/neu" && "$rar" X neu.part2.rar "$t/P/" </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -qF "nicht der erste Teil" <<<"$out" || zb_fail "a later part: $status $out"
[ -z "$(ls -A "$t/P")" ] || zb_fail "a later part wrote $(ls -A "$t/P")"
mkdir "$ZB_TMP/kaputt"
cp "$w"/SET.* "$ZB_TMP/kaputt/"
printf 'X' | dd of="$ZB_TMP/kaputt/SET.R00" bs=1 seek=60 conv=notrunc status=none
status=0
out=$(cd "$ZB_TMP/kaputt" && ZB_REPLACE=1 "$rar" X SET.RAR "$t/C/" </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -qF "beschädigt" <<<"$out" || zb_fail "a damaged volume: $status $out"
[ ! -e "$t/C/A.TXT" ] || zb_fail "a file of damaged data appeared"

# Volumes whose extensions come in the other letter case (copied from
# another system) belong to the set all the same.
mkdir -p "$ZB_TMP/fall" "$t/G"
cp "$w/SET.RAR" "$ZB_TMP/fall/set.rar"
for f in "$w"/SET.R0*; do cp "$f" "$ZB_TMP/fall/set.${f##*.}"; done
(cd "$ZB_TMP/fall" && ZB_REPLACE=1 "$rar" X set.rar "$t/G/" </dev/null >/dev/null) || zb_fail "volumes in the other case"
diff -r "$ZB_TMP/rarfile/S" "$t/G" || zb_fail "volumes in the other case: not what python3-rarfile reads"

rm "$ZB_TMP/neu/neu.part2.rar"
status=0
out=$(cd "$ZB_TMP/neu" && "$rar" X neu.part1.rar "$t/M/" </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -qF "der Folgeband neu.part2.rar fehlt" <<<"$out" || zb_fail "a missing RAR 5 volume: $status $out"
[ -z "$(ls -A "$t/M")" ] || zb_fail "an incomplete RAR 5 set wrote $(ls -A "$t/M")"
echo "PASS"
