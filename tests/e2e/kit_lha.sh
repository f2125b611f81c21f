#!/bin/bash
# LHA through zcmd: packing over the kit's writer, listing, testing and
# extracting over lhasa, with the command lines the program builds.
source "$(dirname "$0")/needs.bash" lhasa
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
names() { lhasa l "$1" | sed -n '3,$p' | head -n -2 | cut -c52- | LC_ALL=C sort; }
tested() { lhasa t "$1" >/dev/null || kt_fail "$1 does not test"; }
flat=$(kt_sorted .profile A.TXT B.TXT x 'a;rm -rf x' '$(touch y)')

kt_zcmd 'LHA A C:\ARCHIV\FLACH' </dev/null >/dev/null
tested "$A/FLACH.LZH"
kt_same "LHA A directory" "$flat" "$(names "$A/FLACH.LZH")"

kt_zcmd 'LHA A -R C:\ARCHIV\BAUM' </dev/null >/dev/null
tested "$A/BAUM.LZH"
kt_same "LHA A -R tree" "$(kt_sorted .profile A.TXT B.TXT SUB/ SUB/.git/ SUB/.git/config SUB/.hidden \
  SUB/C.TXT x 'a;rm -rf x' '$(touch y)')" "$(names "$A/BAUM.LZH")"

kt_zcmd 'LHA A C:\ARCHIV\BRIEFE A.TXT B.TXT  ' </dev/null >/dev/null
kt_same "LHA marked" "$(kt_sorted A.TXT B.TXT)" "$(names "$A/BRIEFE.LZH")"

kt_zcmd 'LHA l C:\ARCHIV\BAUM.LZH >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q 'SUB/C.TXT' "$A/zorbel.tmp" || kt_fail "listing lacks SUB/C.TXT"

kt_zcmd 'LHA X C:\ARCHIV\BAUM.LZH C:\ZIEL\' </dev/null >/dev/null
diff -r "$KT/c/WORK" "$KT/c/ZIEL" || kt_fail "LHA X: the tree did not come back as it was"

# A self-extractor beside the archive, which stays as it was; run in an
# empty directory it gives the tree back; an existing NAME.EXE stays.
cp "$A/BAUM.LZH" "$KT/baum.orig"
kt_zcmd 'LHA s C:\ARCHIV\BAUM.LZH' </dev/null >/dev/null
cmp "$A/BAUM.LZH" "$KT/baum.orig" || kt_fail "LHA s changed the archive"
mkdir "$KT/leer" && (cd "$KT/leer" && "$A/BAUM.EXE" </dev/null >/dev/null) || kt_fail "BAUM.EXE failed"
diff -r "$KT/c/WORK" "$KT/leer" || kt_fail "BAUM.EXE: the tree did not come back as it was"
status=0
out=$(kt_zcmd 'LHA s C:\ARCHIV\BAUM.LZH' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] && grep -q 'gibt es schon' <<<"$out" || kt_fail "second LHA s: $status $out"

# What the lister leaves out gets a line, the rest is packed, the run fails.
mkfifo "$KT/c/WORK/ROHR"
status=0
out=$(kt_zcmd 'LHA A C:\ARCHIV\ROHR' </dev/null 2>&1) || status=$?
kt_same "LHA with a FIFO: status" 1 "$status"
grep -q ROHR <<<"$out" || kt_fail "no line names the FIFO: $out"
tested "$A/ROHR.LZH"
kt_same "LHA with a FIFO" "$flat" "$(names "$A/ROHR.LZH")"

kt_untouched
echo "LHA: ok"
