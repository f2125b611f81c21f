#!/bin/bash
# PKZIP and PKUNZIP through zcmd over the real zip and unzip, with the
# command lines the program builds.
source "$(dirname "$0")/needs.bash" zip unzip
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
names() { unzip -Z1 "$1" | LC_ALL=C sort; }
flat=$(kt_sorted .profile A.TXT B.TXT x 'a;rm -rf x' '$(touch y)')

# The directory without subdirectories: all its files, dot names included.
kt_zcmd 'PKZIP C:\ARCHIV\FLACH' </dev/null >/dev/null
zip -T "$A/FLACH.ZIP" >/dev/null || kt_fail "FLACH.ZIP does not test"
kt_same "PKZIP directory" "$flat" "$(names "$A/FLACH.ZIP")"

# With subdirectories: the whole tree with its paths and directories.
kt_zcmd 'PKZIP -RP C:\ARCHIV\BAUM' </dev/null >/dev/null
kt_same "PKZIP -RP tree" "$(kt_sorted "$flat" SUB/ SUB/.git/ SUB/.git/config SUB/.hidden SUB/C.TXT)" "$(names "$A/BAUM.ZIP")"

# Marked files; the trailing blanks give no arguments. A name that keeps
# its extension keeps it.
kt_zcmd 'PKZIP C:\ARCHIV\NAME.ZIP A.TXT B.TXT  ' </dev/null >/dev/null
kt_same "PKZIP marked" "$(kt_sorted A.TXT B.TXT)" "$(names "$A/NAME.ZIP")"

# The listing, redirected into a file as the contents listing does it.
kt_zcmd 'PKZIP -v C:\ARCHIV\BAUM.ZIP >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q 'SUB/C.TXT' "$A/zorbel.tmp" || kt_fail "listing lacks SUB/C.TXT"

# Extraction keeping the directories, into the target directory.
kt_zcmd 'PKUNZIP -d C:\ARCHIV\BAUM.ZIP C:\ZIEL\' </dev/null >/dev/null
kt_same "PKUNZIP -d" "$(printf 'gamma\r\n')" "$(cat "$KT/c/ZIEL/SUB/C.TXT")"
cmp -s "$KT/c/WORK/a;rm -rf x" "$KT/c/ZIEL/a;rm -rf x" || kt_fail "PKUNZIP: hostile name not restored"

# Without -d every file lands in the target itself.
mkdir "$KT/c/FLAT"
kt_zcmd 'PKUNZIP C:\ARCHIV\BAUM.ZIP C:\FLAT\' </dev/null >/dev/null
[ -f "$KT/c/FLAT/C.TXT" ] || kt_fail "PKUNZIP without -d kept the directory"

# An existing file is not overwritten silently: unzip asks, the answer "n"
# keeps it.
printf 'changed\n' >"$KT/c/ZIEL/A.TXT"
printf 'n\nn\nn\nn\nn\nn\nn\n' | kt_zcmd 'PKUNZIP -d C:\ARCHIV\BAUM.ZIP C:\ZIEL\' >/dev/null 2>&1 || true
kt_same "no silent overwrite" changed "$(cat "$KT/c/ZIEL/A.TXT")"

# A switch the adapter does not know: a message, nothing made.
if kt_zcmd 'PKZIP -ex C:\ARCHIV\ANDERS' </dev/null 2>/dev/null; then kt_fail "PKZIP -ex succeeded"; fi
[ ! -e "$A/ANDERS.ZIP" ] || kt_fail "PKZIP -ex made an archive"

kt_untouched
echo "PKZIP, PKUNZIP: ok"
