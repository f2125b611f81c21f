#!/bin/bash
# The DOS code page of foreign archives: names of DOS-made ZIP, LHA and ARJ
# archives are CP437 unless ZB_DOS_CODEPAGE names another (866 for
# archives from Russian systems); the check (kitentries) and the extraction
# read them alike, and Python's zipfile told the same code page agrees.
source "$(dirname "$0")/needs.bash" python3
. "$(dirname "$0")/kit_lib.sh"
kt_setup
K=$KT/prog/packers
craft() { python3 "$(dirname "$0")/craft.py" "$1" "$KT/$2" "${@:3}"; }
checked() { "$K/kitentries" "$1" "$KT/$2" "$KT/leer" | tr '\0' '\n' | sed -n 's/^F//p' | LC_ALL=C sort; }
files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
zipnames() {
  python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1], metadata_encoding=sys.argv[2]).namelist())))' "$@" |
    LC_ALL=C sort
}
mkdir "$KT/leer"
craft zip ru.zip 'r:Привет.txt=1' 'd:Übung.txt=2'
craft lzh ru.lzh 2 M -lh0- '\x8f\xe0\xa8\xa2\xa5\xe2.txt=3'

for page in "" 437 866 abc; do
  # What names no code page reads as CP437.
  want=$(zipnames "$KT/ru.zip" "$([ "$page" = 866 ] && echo cp866 || echo cp437)")
  lha=$([ "$page" = 866 ] && echo Привет.txt || echo Åα¿óÑΓ.txt)
  export ZB_DOS_CODEPAGE=$page
  kt_same "ZIP, code page '$page': kitentries" "$want" "$(checked ZIP ru.zip)"
  kt_same "LHA, code page '$page': kitentries" "$lha" "$(checked LHA ru.lzh)"
  rm -rf "$KT/z" "$KT/y" && mkdir "$KT/z" "$KT/y"
  "$K/PKUNZIP" -d "$KT/ru.zip" "$KT/z" >/dev/null || kt_fail "PKUNZIP with code page '$page' failed"
  "$K/LHA" X "$KT/ru.lzh" "$KT/y" >/dev/null || kt_fail "LHA X with code page '$page' failed"
  kt_same "ZIP, code page '$page': extracted" "$want" "$(files "$KT/z")"
  kt_same "LHA, code page '$page': extracted" "$lha" "$(files "$KT/y")"
done
echo "DOS code page: ok"
