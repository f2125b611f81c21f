#!/bin/bash
# PKARC and PKXARC through zcmd over the real arc, with the command lines
# the program builds.
source "$(dirname "$0")/needs.bash" arc
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
# arc v: the names are the first 12 columns of the lines between the rules.
names() { arc v "$1" </dev/null | sed -n '3,$p' | grep -v '^ *====\|^Total' | cut -c1-12 | sed 's/ *$//' | LC_ALL=C sort; }
tested() { grep -q 'No errors detected' <<<"$(arc t "$1" </dev/null)" || kt_fail "$1 does not test"; }
# Names that are no DOS names are stored under their DOS names, each named
# in the window as "Als DOS-Name gespeichert: ALIAS für NAME".
stored() { sed -n 's/^Als DOS-Name gespeichert: \([^ ]*\) für .*/\1/p' <<<"$1"; }

out=$(kt_zcmd 'PKARC A C:\ARCHIV\FLACH' </dev/null 2>&1)
tested "$A/FLACH.ARC"
aliases=$(stored "$out")
kt_same "DOS names named" 3 "$(grep -c . <<<"$aliases")"
grep -qF 'für a;rm -rf x' <<<"$out" && grep -qF 'für .profile' <<<"$out" || kt_fail "aliases not named: $out"
flat=$(kt_sorted A.TXT B.TXT x $aliases)
kt_same "PKARC A directory" "$flat" "$(names "$A/FLACH.ARC")"

# The with-subdirectories line: arc has no directories; each one is named,
# and the run fails.
status=0
out=$(kt_zcmd 'PKARC -A C:\ARCHIV\BAUM' </dev/null 2>&1) || status=$?
grep -qF 'Nicht gepackt: SUB/ (ARC kennt keine Unterverzeichnisse)' <<<"$out" || kt_fail "PKARC -A named no directory: $out"
[ "$status" -ne 0 ] || kt_fail "PKARC -A left SUB out with status 0"
kt_same "PKARC -A directory" "$flat" "$(names "$A/BAUM.ARC")"

kt_zcmd 'PKARC A C:\ARCHIV\NAME A.TXT B.TXT  ' </dev/null >/dev/null
kt_same "PKARC marked" "$(kt_sorted A.TXT B.TXT)" "$(names "$A/NAME.ARC")"

# Long names that share their first 12 bytes: no question, no collision.
mkdir "$KT/c/LANG"
printf 'one\n' >"$KT/c/LANG/Bericht_2024_01.txt"
printf 'two\n' >"$KT/c/LANG/Bericht_2024_02.txt"
out=$( (cd "$KT/c/LANG" && timeout 60 "$KT/prog/zcmd" '/C PKARC A C:\ARCHIV\LANG') </dev/null 2>&1)
kt_same "two long names" 2 "$(names "$A/LANG.ARC" | sort -u | grep -c .)"

# Packing into the current directory again does not pack the old archive.
kt_zcmd 'PKARC A C:\WORK\WORK' </dev/null >/dev/null
kt_zcmd 'PKARC A C:\WORK\WORK' </dev/null >/dev/null
kt_same "archive left out of itself" "$flat" "$(names "$KT/c/WORK/WORK.ARC")"
rm "$KT/c/WORK/WORK.ARC"

kt_zcmd 'PKXARC -V C:\ARCHIV\FLACH.ARC >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q '^B.TXT ' "$A/zorbel.tmp" || kt_fail "listing lacks B.TXT"

kt_zcmd 'PKXARC C:\ARCHIV\FLACH.ARC C:\ZIEL\' </dev/null >/dev/null
for f in A.TXT B.TXT x; do
  cmp -s "$KT/c/WORK/$f" "$KT/c/ZIEL/$f" || kt_fail "PKXARC: $f not restored"
done

# Times outside UTC: arc would set each unpacked file's time an hour or two
# late in Berlin; the kit sets the stored one. A time a DOS time cannot
# hold (1975, 2120) is stored as the nearest one it holds, with a line.
export TZ=Europe/Berlin
Z=$KT/c/ZEIT
mkdir -p "$Z"
for f in SOMMER.TXT WINTER.TXT ALT.TXT NEU.TXT; do printf '%s\n' "$f" >"$Z/$f"; done
touch -d '2001-07-01 12:00:00' "$Z/SOMMER.TXT"
touch -d '2001-01-15 12:00:00' "$Z/WINTER.TXT"
touch -d '1975-03-04 05:06:07' "$Z/ALT.TXT"
touch -d '2120-01-01 00:00:00' "$Z/NEU.TXT"
out=$( (cd "$Z" && timeout 60 "$KT/prog/zcmd" '/C PKARC A C:\ARCHIV\ZEIT') </dev/null 2>&1) || kt_fail "PKARC A with old times failed: $out"
grep -qF 'PKARC: ALT.TXT vom 04.03.1975 mit dem Datum 01.01.1980 gespeichert' <<<"$out" || kt_fail "no line for 1975: $out"
grep -qF 'PKARC: NEU.TXT vom 01.01.2120 mit dem Datum 31.12.2107 gespeichert' <<<"$out" || kt_fail "no line for 2120: $out"
rm -rf "$KT/c/ZIEL" && mkdir "$KT/c/ZIEL"
kt_zcmd 'PKXARC C:\ARCHIV\ZEIT.ARC C:\ZIEL\' </dev/null >/dev/null || kt_fail "PKXARC of ZEIT.ARC failed"
when() { date -r "$1" '+%Y-%m-%d %H:%M:%S'; }
kt_same "summer time" "2001-07-01 12:00:00" "$(when "$KT/c/ZIEL/SOMMER.TXT")"
kt_same "winter time" "2001-01-15 12:00:00" "$(when "$KT/c/ZIEL/WINTER.TXT")"
kt_same "1975 clamped" "1980-01-01 00:00:00" "$(when "$KT/c/ZIEL/ALT.TXT")"
kt_same "2120 clamped" "2107-12-31 23:59:58" "$(when "$KT/c/ZIEL/NEU.TXT")"
unset TZ

kt_untouched
echo "PKARC, PKXARC: ok"
