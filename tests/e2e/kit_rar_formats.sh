#!/bin/bash
# RAR archives the kit's writer does not make, through zcmd with the lines
# the program builds: a RAR 5 archive (written byte by byte from the
# published format) lists and extracts as bsdtar reads it; an encrypted
# archive (RAR 4, RAR 5, or its headers) says so and writes nothing; the
# listing shows the comment the kit's writer stores, as python3-rarfile
# reads it.
source "$(dirname "$0")/needs.bash" bsdtar python3 py:rarfile
. "$(dirname "$0")/kit_lib.sh"
kt_setup
A=$KT/c/ARCHIV
export LC_ALL=C.UTF-8
craft="$(dirname "$0")/craft.py"

"$craft" rar5 "$A/FUENF.RAR" "A.TXT=alpha" "SUB/Übung.txt=beta"
kt_zcmd 'RAR l C:\ARCHIV\FUENF.RAR >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q ' *5  01.01.2001  [0-9:]*  A.TXT$' "$A/zorbel.tmp" || kt_fail "RAR 5 listing lacks A.TXT: $(cat "$A/zorbel.tmp")"
grep -q ' *4  [0-9.]*  [0-9:]*  SUB/Übung.txt$' "$A/zorbel.tmp" || kt_fail "RAR 5 listing lacks SUB/Übung.txt"
kt_zcmd 'RAR X C:\ARCHIV\FUENF.RAR C:\ZIEL\' </dev/null >/dev/null || kt_fail "RAR X of a RAR 5 archive failed"
mkdir "$KT/bsd" && bsdtar -xf "$A/FUENF.RAR" -C "$KT/bsd"
diff -r "$KT/bsd" "$KT/c/ZIEL" || kt_fail "RAR 5: not what bsdtar extracts"

"$craft" rar4lock "$A/GEHEIM.RAR" "G.TXT=geheim"
mkdir "$KT/c/LEER"
status=0
out=$(kt_zcmd 'RAR X C:\ARCHIV\GEHEIM.RAR C:\LEER\' </dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -qF "verschlüsselt" <<<"$out" || kt_fail "an encrypted archive: $status $out"
grep -qF "beschädigt" <<<"$out" && kt_fail "an encrypted archive called damaged: $out"
[ -z "$(ls -A "$KT/c/LEER")" ] || kt_fail "an encrypted archive wrote $(ls -A "$KT/c/LEER")"

# Encrypted RAR 5 files (libarchive does not mark them): refused as
# encrypted, as python3-rarfile reads them, and nothing written.
"$craft" rar5lock "$A/GEHEIM5.RAR" "G.TXT=geheim"
/usr/bin/python3 -c 'import rarfile, sys; sys.exit(not rarfile.RarFile(sys.argv[1]).needs_password())' \
  "$A/GEHEIM5.RAR" || kt_fail "python3-rarfile does not read GEHEIM5.RAR as encrypted"
status=0
out=$(kt_zcmd 'RAR X C:\ARCHIV\GEHEIM5.RAR C:\LEER\' </dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -qF "verschlüsselt" <<<"$out" || kt_fail "an encrypted RAR 5 archive: $status $out"
[ -z "$(ls -A "$KT/c/LEER")" ] || kt_fail "an encrypted RAR 5 archive wrote $(ls -A "$KT/c/LEER")"
out=$(kt_zcmd 'RAR l C:\ARCHIV\GEHEIM5.RAR' </dev/null 2>&1) || true
grep -qF "G.TXT  (verschlüsselt)" <<<"$out" || kt_fail "the RAR 5 listing does not mark G.TXT: $out"

# Encrypted headers hide every entry: the listing says only that.
"$craft" rar4hlock "$A/KOPF.RAR"
status=0
out=$(kt_zcmd 'RAR l C:\ARCHIV\KOPF.RAR' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -qF "verschlüsselt" <<<"$out" || kt_fail "encrypted headers: $status $out"
grep -qF "0 Dateien" <<<"$out" && kt_fail "encrypted headers listed as empty: $out"

printf 'x\r\n' >"$KT/c/WORK/X.TXT"
printf 'Ein Kommentar\r\nzweite Zeile\r\n' >"$KT/c/WORK/K.CMT"
kt_zcmd 'RAR A C:\ARCHIV\KOMM' </dev/null >/dev/null
kt_zcmd 'RAR c -zC:\WORK\K.CMT C:\ARCHIV\KOMM.RAR' </dev/null >/dev/null
rm "$A/zorbel.tmp"
kt_zcmd 'RAR l C:\ARCHIV\KOMM.RAR >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q '^Kommentar:' "$A/zorbel.tmp" && grep -q '^zweite Zeile' "$A/zorbel.tmp" ||
  kt_fail "the listing does not show the comment: $(cat "$A/zorbel.tmp")"
theirs=$(/usr/bin/python3 -c 'import rarfile, sys; print(rarfile.RarFile(sys.argv[1]).comment)' "$A/KOMM.RAR")
grep -qF "$theirs" <(tr -d '\r' <"$A/zorbel.tmp") || grep -qF "zweite Zeile" <<<"$theirs" ||
  kt_fail "python3-rarfile reads another comment: $theirs"
echo "PASS"
