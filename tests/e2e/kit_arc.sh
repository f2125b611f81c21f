#!/bin/bash
# PKARC and PKXARC through zcmd over the real arc, with the command lines
# the program builds.
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
# arc v: the names are the first 12 columns of the lines between the rules.
names() { arc v "$1" </dev/null | sed -n '3,$p' | grep -v '^ *====\|^Total' | cut -c1-12 | sed 's/ *$//' | LC_ALL=C sort; }
tested() { grep -q 'No errors detected' <<<"$(arc t "$1" </dev/null)" || kt_fail "$1 does not test"; }
flat=$(kt_sorted A.TXT B.TXT x 'a;rm -rf x' '$(touch y)')

kt_zcmd 'PKARC A C:\ARCHIV\FLACH' </dev/null >/dev/null
tested "$A/FLACH.ARC"
kt_same "PKARC A directory" "$flat" "$(names "$A/FLACH.ARC")"

# The with-subdirectories line: arc has no directories, a note says so.
out=$(kt_zcmd 'PKARC -A C:\ARCHIV\BAUM' </dev/null)
grep -q 'keine Unterverzeichnisse' <<<"$out" || kt_fail "PKARC -A gave no note"
kt_same "PKARC -A directory" "$flat" "$(names "$A/BAUM.ARC")"

kt_zcmd 'PKARC A C:\ARCHIV\NAME A.TXT B.TXT  ' </dev/null >/dev/null
kt_same "PKARC marked" "$(kt_sorted A.TXT B.TXT)" "$(names "$A/NAME.ARC")"

# Packing into the current directory again does not pack the old archive.
kt_zcmd 'PKARC A C:\WORK\WORK' </dev/null >/dev/null
kt_zcmd 'PKARC A C:\WORK\WORK' </dev/null >/dev/null
kt_same "archive left out of itself" "$flat" "$(names "$KT/c/WORK/WORK.ARC")"
rm "$KT/c/WORK/WORK.ARC"

kt_zcmd 'PKXARC -V C:\ARCHIV\FLACH.ARC >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q '^B.TXT ' "$A/zorbel.tmp" || kt_fail "listing lacks B.TXT"

kt_zcmd 'PKXARC C:\ARCHIV\FLACH.ARC C:\ZIEL\' </dev/null >/dev/null
for f in A.TXT B.TXT x 'a;rm -rf x' '$(touch y)'; do
  cmp -s "$KT/c/WORK/$f" "$KT/c/ZIEL/$f" || kt_fail "PKXARC: $f not restored"
done

kt_untouched
echo "PKARC, PKXARC: ok"
