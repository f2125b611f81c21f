#!/bin/bash
# RAR through zcmd with the command lines the program builds: packing and
# comments over the kit's writer, self-extractors over its stub, listing and
# extracting over its reader (kitx). Every archive is checked by readers we
# did not write: unrar-free, bsdtar and python3-rarfile (the one that shows
# the comment).
source "$(dirname "$0")/needs.bash" arc bsdtar python3 py:rarfile unrar
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV W=$KT/c/WORK
export LC_ALL=C.UTF-8

# rar_py ARCHIVE [TREE]: the entries as python3-rarfile reads them, sorted,
# directories with a trailing "/", then "comment=" and the comment's bytes;
# with TREE every file's data (its CRC checked by the reader) must equal the
# file of that name in TREE.
rar_py() {
  /usr/bin/python3 - "$@" <<'EOF'
import os, sys, rarfile
arc = rarfile.RarFile(sys.argv[1])
names = []
for info in arc.infolist():
    names.append(info.filename.rstrip("/") + ("/" if info.isdir() else ""))
    if len(sys.argv) > 2 and not info.isdir():
        with open(os.path.join(sys.argv[2], info.filename), "rb") as f:
            if arc.read(info) != f.read():
                sys.exit("data of %s differs" % info.filename)
for n in sorted(names, key=lambda s: s.encode("utf-8", "surrogateescape")):
    print(n)
print("comment=%r" % (arc.comment,))
EOF
}
unrar_ok() { unrar -t "$1" >/dev/null 2>&1 || kt_fail "unrar-free does not read $1"; }
bsdtar_ok() { bsdtar -tf "$1" >/dev/null || kt_fail "bsdtar does not read $1"; }

flat=$(kt_sorted .profile A.TXT B.TXT x 'a;rm -rf x' '$(touch y)')
# A time with an odd second and a fraction, which the DOS time cannot hold.
touch -d '2023-05-06 07:08:09.123456789' "$W/A.TXT"
kt_zcmd 'RAR A C:\ARCHIV\FLACH' </dev/null >/dev/null
unrar_ok "$A/FLACH.RAR"
kt_same "RAR A directory" "$flat"$'\n'"comment=None" "$(rar_py "$A/FLACH.RAR" "$W")"
kt_same "exact time" "2023-05-06 07:08:09.123456" "$(/usr/bin/python3 -c "
import rarfile, sys; print(rarfile.RarFile(sys.argv[1]).getinfo('A.TXT').mtime.strftime('%Y-%m-%d %H:%M:%S.%f'))" "$A/FLACH.RAR")"

kt_zcmd 'RAR A -R C:\ARCHIV\BAUM' </dev/null >/dev/null
unrar_ok "$A/BAUM.RAR"
bsdtar_ok "$A/BAUM.RAR"
kt_same "RAR A -R tree" "$(kt_sorted .profile A.TXT B.TXT SUB/ SUB/.git/ SUB/.git/config SUB/.hidden \
  SUB/C.TXT x 'a;rm -rf x' '$(touch y)')"$'\n'"comment=None" "$(rar_py "$A/BAUM.RAR" "$W")"
kt_zcmd 'RAR X C:\ARCHIV\BAUM.RAR C:\ZIEL\' </dev/null >/dev/null
diff -r "$W" "$KT/c/ZIEL" || kt_fail "RAR X: the tree did not come back as it was"
mkdir "$KT/bsd" && bsdtar -xf "$A/BAUM.RAR" -C "$KT/bsd"
diff -r "$W" "$KT/bsd" || kt_fail "bsdtar -x: the tree did not come back as it was"
kt_zcmd 'RAR l C:\ARCHIV\BAUM.RAR >C:\ARCHIV\zorbel.tmp' </dev/null
grep -qx ' *7  [0-9.]*  [0-9:]*  SUB/C.TXT' "$A/zorbel.tmp" || kt_fail "listing lacks SUB/C.TXT"
grep -qx ' *55  9 Dateien, 2 Verzeichnisse' "$A/zorbel.tmp" || kt_fail "listing lacks the total: $(cat "$A/zorbel.tmp")"
# E: every file straight into the target; X again replaces without a
# question when the program has asked (ZB_REPLACE=1).
mkdir "$KT/c/FLACH"
kt_zcmd 'RAR E C:\ARCHIV\BAUM.RAR C:\FLACH\' </dev/null >/dev/null
kt_same "RAR E" "$(kt_sorted .hidden .profile A.TXT B.TXT C.TXT config x 'a;rm -rf x' '$(touch y)')" \
  "$(ls -A "$KT/c/FLACH" | LC_ALL=C sort)"
printf 'mine\n' >"$KT/c/ZIEL/A.TXT"
ZB_REPLACE=1 kt_zcmd 'RAR X C:\ARCHIV\BAUM.RAR C:\ZIEL\' </dev/null >/dev/null
diff -r "$W" "$KT/c/ZIEL" || kt_fail "RAR X did not replace A.TXT"

# Marked files; adding again replaces a same-named entry and keeps the rest;
# the comment (CP437, CR LF) as ZORBEL.CMT holds it.
kt_zcmd 'RAR A C:\ARCHIV\BRIEFE A.TXT B.TXT  ' </dev/null >/dev/null
printf 'alpha, neu\r\n' >"$W/A.TXT"
kt_zcmd 'RAR A C:\ARCHIV\BRIEFE A.TXT  ' </dev/null >/dev/null
printf 'Gr\x81\xe1e aus Zorbel-Box\r\nZeile 2\r\n' >"$A/ZORBEL.CMT"
kt_zcmd 'RAR c -zC:\ARCHIV\zorbel.CMT C:\ARCHIV\BRIEFE' </dev/null >/dev/null
unrar_ok "$A/BRIEFE.RAR"
bsdtar_ok "$A/BRIEFE.RAR"
# rarfile decodes a comment that is no UTF-8 as code page 1252.
/usr/bin/python3 -c "
import rarfile, sys
want = open(sys.argv[2], 'rb').read().decode('cp1252', 'replace')
sys.exit(rarfile.RarFile(sys.argv[1]).comment != want)" "$A/BRIEFE.RAR" "$A/ZORBEL.CMT" ||
  kt_fail "the comment is not the one of ZORBEL.CMT"
kt_same "RAR marked and updated" "$(kt_sorted A.TXT B.TXT)" "$(rar_py "$A/BRIEFE.RAR" "$W" | head -n -1)"

# A self-extractor beside the archive, which stays as it was; run in an
# empty directory it gives the tree back; it is never made twice.
cp "$A/BAUM.RAR" "$KT/baum.orig"
kt_zcmd 'RAR s C:\ARCHIV\BAUM.RAR' </dev/null >/dev/null
cmp "$A/BAUM.RAR" "$KT/baum.orig" || kt_fail "RAR s changed the archive"
mkdir "$KT/leer" && (cd "$KT/leer" && "$A/BAUM.EXE" </dev/null >/dev/null) || kt_fail "BAUM.EXE failed"
diff -r "$KT/c/ZIEL" "$KT/leer" || kt_fail "BAUM.EXE: the tree did not come back as it was"
cp "$A/BAUM.EXE" "$KT/baum.exe"
status=0
out=$(kt_zcmd 'RAR s C:\ARCHIV\BAUM.RAR' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -q 'gibt es schon' <<<"$out" || kt_fail "second RAR s: $status $out"
cmp "$A/BAUM.EXE" "$KT/baum.exe" || kt_fail "RAR s replaced BAUM.EXE"

# Damaged input: a cut archive is refused by update and conversion, the
# archive stays and no program appears; a self-extractor cut short
# extracts nothing.
head -c -40 "$A/BAUM.RAR" >"$A/KAPUTT.RAR"
cp "$A/KAPUTT.RAR" "$KT/kaputt.orig"
for line in 'RAR A C:\ARCHIV\KAPUTT A.TXT  ' 'RAR s C:\ARCHIV\KAPUTT.RAR'; do
  status=0
  out=$(kt_zcmd "$line" </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || kt_fail "$line succeeded"
  grep -q 'beschädigt' <<<"$out" || kt_fail "$line: no clear message ($out)"
done
cmp "$A/KAPUTT.RAR" "$KT/kaputt.orig" || kt_fail "the damaged archive was changed"
[ ! -e "$A/KAPUTT.EXE" ] || kt_fail "a program was made from a damaged archive"
# A wrong CRC in the stored data (which bsdtar does not test), a cut
# archive, and a name with "..": RAR X fails with a message; the file whose
# data is wrong never appears (the files before it may).
/usr/bin/python3 -c "
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[data.index(b'gamma')] ^= 1
open(sys.argv[2], 'wb').write(data)" "$A/BAUM.RAR" "$A/CRC.RAR"
"$(dirname "$0")/rar_craft.py" "$A/FLUCHT.RAR" A.TXT alpha ../FLUCHT.TXT evil
for want in 'CRC.RAR:Prüfsumme von SUB/C.TXT falsch' 'KAPUTT.RAR:beschädigt' 'FLUCHT.RAR:unsicheren Namen ../FLUCHT.TXT'; do
  rm -rf "$KT/c/LEER" && mkdir "$KT/c/LEER"
  status=0
  out=$(kt_zcmd "RAR X C:\\ARCHIV\\${want%%:*} C:\\LEER\\" </dev/null 2>&1) || status=$?
  [ "$status" -eq 2 ] && grep -qF "${want#*:}" <<<"$out" || kt_fail "RAR X ${want%%:*}: $status $out"
  [ ! -e "$KT/c/LEER/SUB/C.TXT" ] || kt_fail "RAR X ${want%%:*} wrote the damaged file"
  if [ "${want%%:*}" != CRC.RAR ] && [ -n "$(ls -A "$KT/c/LEER")" ]; then
    kt_fail "RAR X ${want%%:*} wrote $(ls -A "$KT/c/LEER")"
  fi
done
[ ! -e "$KT/c/FLUCHT.TXT" ] || kt_fail "a name with .. was written outside the target"
head -c -100 "$A/BAUM.EXE" >"$KT/cut.exe" && chmod +x "$KT/cut.exe"
mkdir "$KT/leer2"
status=0
out=$(cd "$KT/leer2" && "$KT/cut.exe" </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -q 'abgeschnitten' <<<"$out" || kt_fail "cut self-extractor: $status $out"
[ -z "$(ls -A "$KT/leer2")" ] || kt_fail "the cut self-extractor wrote files"

# Hostile names: packed with subdirectories and given back exactly by
# bsdtar and by the self-extractor. A "\" cannot be held by the format (it
# is the separator): a line names it and the status says so.
H=$KT/c/HOSTIL
mkdir -p "$H/SUB/Ordner mit Blank" "$H/LEER" "$H/.git"
printf 'x' >"$H/b[1].txt"; printf 'x' >"$H/[abc]"; printf 's' >"$H/*"; printf 'm' >"$H/-MINUS.TXT"
printf 'u' >"$H/übung.txt"; printf 'r' >"$H/README"; printf 'r2' >"$H/readme.txt"; : >"$H/NULL.TXT"
printf 'g' >"$H/.git/config"; printf 'e' >"$H/.env"; printf 'l' >"$H/SUB/Ordner mit Blank/s[2].txt"
printf 'n' >"$H/$(printf 'zeile\nbruch')"; printf 'i' >"$H/$(printf 'bad\xff.bin')"
printf 'k' >"$H/$(printf '%0255d' 0)"; printf 'w' >"$H/emoji😀.txt"
ln -s "b[1].txt" "$H/link"
mkdir "$KT/hostil.want" && cp -a "$H/." "$KT/hostil.want/"
printf 'b' >"$H/back\\slash"
status=0
out=$(cd "$H" && timeout 60 "$KT/prog/zcmd" '/C RAR A -R C:\ARCHIV\HOSTIL' </dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || kt_fail "hostile pack: status $status ($out)"
grep -q 'back\\slash' <<<"$out" || kt_fail "the name with a \\ was left out without a line: $out"
bsdtar_ok "$A/HOSTIL.RAR"
rm "$H/back\\slash"
mkdir "$KT/h1" "$KT/h2"
bsdtar -xf "$A/HOSTIL.RAR" -C "$KT/h1"
diff -r "$H" "$KT/h1" || kt_fail "bsdtar -x: the hostile tree did not come back as it was"
kt_zcmd 'RAR s C:\ARCHIV\HOSTIL.RAR' </dev/null >/dev/null
(cd "$KT/h2" && "$A/HOSTIL.EXE" </dev/null >/dev/null) || kt_fail "HOSTIL.EXE failed"
diff -r "$H" "$KT/h2" || kt_fail "HOSTIL.EXE: the hostile tree did not come back as it was"
rar_py "$A/HOSTIL.RAR" >/dev/null || kt_fail "python3-rarfile does not read HOSTIL.RAR"
mkdir "$KT/c/H3"
kt_zcmd 'RAR X C:\ARCHIV\HOSTIL.RAR C:\H3\' </dev/null >/dev/null || kt_fail "RAR X of the hostile tree failed"
diff -r "$H" "$KT/c/H3" || kt_fail "RAR X: the hostile tree did not come back as it was"
rm "$A/zorbel.tmp"
kt_zcmd 'RAR l C:\ARCHIV\HOSTIL.RAR >C:\ARCHIV\zorbel.tmp' </dev/null
for name in übung.txt $'bad\xff.bin' emoji😀.txt 'zeile?bruch' 'SUB/Ordner mit Blank/s[2].txt'; do
  grep -qF "  $name" "$A/zorbel.tmp" || kt_fail "the listing lacks $name: $(cat "$A/zorbel.tmp")"
done

kt_untouched
echo "RAR: ok"
