#!/bin/bash
# LHA names and methods, with archives written by craft.py: names of
# MS-DOS archives (and of packers that name no system) are CP437, those of
# Unix archives their stored bytes, each in the letter case stored; the
# check (kitentries), the listing and the extraction name every entry
# alike. What libarchive cannot read (here the PMarc method pm0) goes
# through lhasa into a private directory and lands under the same names;
# what lhasa would put in one place twice, a link, a name leaving the
# target and a method no decoder reads are refused with nothing written.
source "$(dirname "$0")/needs.bash" lhasa bsdtar iconv
. "$(dirname "$0")/kit_lib.sh"
kt_setup
K=$KT/prog/packers
craft() { python3 "$(dirname "$0")/craft.py" lzh "$KT/$1" "${@:2}"; }
# The file entries kitentries names, one a line, sorted.
checked() { "$K/kitentries" LHA "$KT/$1" "$KT/leer" | tr '\0' '\n' | sed -n 's/^F//p' | LC_ALL=C sort; }
# The files below a directory with their data, sorted.
tree() { (cd "$1" && find . -type f | LC_ALL=C sort | while read -r f; do printf '%s=%s\n' "${f#./}" "$(cat "$f")"; done); }
fresh() { rm -rf "$KT/z" && mkdir "$KT/z"; }
mkdir "$KT/leer"
umlauts=$'SUB/\xc3\x9cbung f\xc3\xbcr J\xc3\xb6rg.txt'

# MS-DOS archives of every header level, and one of no system (level 0).
for spec in "0 -" "0 M" "1 M" "2 M"; do
  set -- $spec
  a=dos$1$2.lzh
  craft "$a" "$1" "$2" -lh0- 'SUB/\x9abung f\x81r J\x94rg.txt=hallo' 'README.TXT=lies'
  want=$(printf '%s\n' README.TXT "$umlauts" | LC_ALL=C sort)
  kt_same "$a: kitentries" "$want" "$(checked "$a")"
  "$K/kitx" l LHA "$KT/$a" | grep -qF "$umlauts" || kt_fail "$a: the listing lacks $umlauts"
  fresh
  "$K/LHA" X "$KT/$a" "$KT/z" >/dev/null || kt_fail "$a: LHA X failed"
  kt_same "$a: LHA X" "$(printf '%s\n' README.TXT=lies "$umlauts=hallo" | LC_ALL=C sort)" "$(tree "$KT/z")"
  # lhasa writes the stored bytes, DOS capitals in small letters; bsdtar
  # reads the names as CP437 when told.
  rm -rf "$KT/l" && mkdir "$KT/l"
  (cd "$KT/l" && lhasa xq "$KT/$a") || kt_fail "$a: lhasa x failed"
  kt_same "$a: against lhasa" "$(tree "$KT/z" | tr A-Z a-z | LC_ALL=C sort)" \
    "$(tree "$KT/l" | iconv -f CP437 -t UTF-8 | tr A-Z a-z | LC_ALL=C sort)"
  kt_same "$a: against bsdtar" "$want" \
    "$(LC_ALL=C.UTF-8 bsdtar --options lha:hdrcharset=CP437 -tf "$KT/$a" | tr -s '\\' / | LC_ALL=C sort)"
done

# A Unix archive: the name's bytes as stored, as lhasa writes them, though
# they are no UTF-8.
craft unix.lzh 2 U -lh0- 'Sub/\xdcbung.txt=x'
kt_same "unix: kitentries" $'Sub/\xdcbung.txt' "$(checked unix.lzh)"
fresh
"$K/LHA" X "$KT/unix.lzh" "$KT/z" >/dev/null || kt_fail "unix: LHA X failed"
rm -rf "$KT/l" && mkdir "$KT/l"
(cd "$KT/l" && lhasa xq "$KT/unix.lzh")
kt_same "unix: against lhasa" "$(tree "$KT/l")" "$(tree "$KT/z")"

# A level-0 Unix directory whose name the header could not hold names the
# target itself: the file beside it still comes out (lhasa 0.3.1 and the
# old adapter extracted nothing and called it success).
craft h0dir.lzh 0 U -lh0- 'd:=' 'hello.txt=hi'
fresh
"$K/LHA" X "$KT/h0dir.lzh" "$KT/z" >/dev/null || kt_fail "h0dir: LHA X failed"
kt_same "h0dir: LHA X" "hello.txt=hi" "$(tree "$KT/z")"
kt_same "h0dir: kitentries" "hello.txt" "$(checked h0dir.lzh)"

# The listing the program shows is the kit's, in UTF-8.
"$K/LHA" l "$KT/dos2M.lzh" | grep -qF "$umlauts" || kt_fail "LHA l lacks $umlauts"

# pm0, which only lhasa reads: the same names as every other row, the data
# as lhasa decodes it; LHA E puts every file into the target itself.
craft pm.lzh 0 - -pm0- 'D\x81R/\x9abung.TXT=pm' 'B.TXT=b'
! bsdtar -tf "$KT/pm.lzh" >/dev/null 2>&1 || kt_fail "libarchive reads pm0 now: the fixture shows nothing"
kt_same "pm0: kitentries" "$(printf '%s\n' B.TXT $'D\xc3\xbcR/\xc3\x9cbung.TXT' | LC_ALL=C sort)" "$(checked pm.lzh)"
fresh
"$K/LHA" X "$KT/pm.lzh" "$KT/z" >/dev/null || kt_fail "pm0: LHA X failed"
kt_same "pm0: LHA X" "$(printf '%s\n' B.TXT=b $'D\xc3\xbcR/\xc3\x9cbung.TXT=pm' | LC_ALL=C sort)" "$(tree "$KT/z")"
kt_same "pm0: no private directory stays" "" "$(find "$KT/z" -name '.zbx-*')"
fresh
"$K/LHA" E "$KT/pm.lzh" "$KT/z" >/dev/null || kt_fail "pm0: LHA E failed"
kt_same "pm0: LHA E" "$(printf '%s\n' B.TXT=b $'\xc3\x9cbung.TXT=pm' | LC_ALL=C sort)" "$(tree "$KT/z")"
"$K/kitx" l LHA "$KT/pm.lzh" | grep -qF $'D\xc3\xbcR/\xc3\x9cbung.TXT' || kt_fail "pm0: the listing lacks the name"

# Refused before lhasa runs, nothing written: two names lhasa folds into
# one, a link, a name leaving the target, a method nothing decodes.
craft twins.lzh 0 - -pm0- 'A.TXT=1' 'a.txt=2'
craft link.lzh 0 U -pm0- 'l:lnk=/tmp' 'lnk/x=1'
craft out.lzh 0 - -pm0- '../X.TXT=1'
craft lh2.lzh 2 M -lh2- 'A.TXT=1'
for case in "twins:nicht eindeutig: a.txt" "link:symbolischen Link lnk" "out:unsicheren Namen ../X.TXT" \
  "lh2:Methode -lh2-"; do
  a=${case%%:*}.lzh
  fresh
  status=0
  out=$("$K/LHA" X "$KT/$a" "$KT/z" 2>&1) || status=$?
  [ "$status" -ne 0 ] || kt_fail "$a: LHA X succeeded"
  grep -qF "${case#*:}" <<<"$out" || kt_fail "$a: no line says ${case#*:}: $out"
  kt_same "$a: nothing written" "" "$(ls -A "$KT/z")"
done
status=0
out=$("$K/kitentries" LHA "$KT/lh2.lzh" "$KT/leer" 2>/dev/null | tr '\0' '\n') || status=$?
[ "$status" -eq 2 ] && [ "${out:0:1}" = E ] || kt_fail "lh2: kitentries reads it: $status $out"
echo "LHA names: ok"
