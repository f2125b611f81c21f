# ARJ volume sets read from a real diskette drive (A: bound to a block
# device, loop devices over one file per diskette): the check before the
# extraction reads only the first volume, the next one comes in when the
# user answers arj's prompt. Whatever the later volume holds, nothing is
# written outside the target or through a link in it, and no file there is
# replaced unasked:
# 1. set L, whose second volume holds lnk/y (a link to an outside directory
#    stands as lnk in the target) and Z.TXT (already in the target): the
#    sound files come in, lnk/y is left out and named, Z.TXT is asked about
#    and stays after "n";
# 2. set X, whose second volume holds a/../../../x (above the target) and
#    lnk/z: nothing lands, and the run names both in its own words (arj,
#    which reads that volume only after the check, names the first in its
#    own);
# 3. set M of three volumes on three diskettes, whose middle volume holds
#    a/../../../m: that diskette is out of the drive when arj ends, and the
#    run names the entry all the same.
# Needs root and loop devices.
source "$(dirname "$0")/needs.bash" tmux arj mcopy mkfs.fat
source "$(dirname "$0")/lib.bash"
[ "$(id -u)" = 0 ] || { echo "SKIP: loop devices need root (diskette drive)"; exit 77; }
command -v losetup >/dev/null || { echo "SKIP: no losetup here (diskette drive)"; exit 77; }
zb_setup
source "$(dirname "$0")/drive.bash"
craft="$(dirname "$0")/craft.py"

out="$ZB_TMP/draussen"
t="$ZB_TREE/ZIEL/T"
src="$ZB_TMP/src"
mkdir -p "$out" "$t" "$src"
ln -s "$out" "$t/lnk"
printf 'alt\r\n' >"$t/Z.TXT"

# set_of NAME STANDIN NAME-IN-ARCHIVE...: a set of two volumes, each
# standin's name in the second one replaced by the crafted name (same
# length).
set_of() {
  local set=$1 standins=() i
  shift
  for ((i = 1; i <= $#; i += 2)); do standins+=("${!i}"); done
  (cd "$src" && rm -f ./* && head -c 150000 /dev/urandom >BIG.BIN && printf 'e\r\n' >E.TXT &&
    printf 'neu\r\n' >Z.TXT && for f in "${standins[@]}"; do printf 'y\r\n' >"$f"; done &&
    arj a -y -v100k "$ZB_TMP/$set.ARJ" BIG.BIN E.TXT Z.TXT "${standins[@]}" >/dev/null) || zb_fail "arj a $set"
  [ -f "$ZB_TMP/$set.A01" ] && [ ! -f "$ZB_TMP/$set.A02" ] || zb_fail "$set is not two volumes"
  while [ $# -gt 0 ]; do
    grep -q "$1" "$ZB_TMP/$set.A01" || zb_fail "$1 is not in the second volume of $set"
    "$craft" arjname "$ZB_TMP/$set.new" "$ZB_TMP/$set.A01" "$1" "$2"
    mv "$ZB_TMP/$set.new" "$ZB_TMP/$set.A01"
    shift 2
  done
  cp "$src/BIG.BIN" "$ZB_TMP/$set.BIG"
}
set_of L LNKYY lnk/y
set_of X ABCDEFGHIJKL a/../../../x LNKZZ lnk/z
# M: BIG1.BIN fills the first volume, E.TXT and the crafted name come in
# the middle one, BIG2.BIN goes on into the third.
(cd "$src" && rm -f ./* && head -c 150000 /dev/urandom >BIG1.BIN && head -c 140000 /dev/urandom >BIG2.BIN &&
  printf 'e\r\n' >E.TXT && printf 'm\r\n' >ABCDEFGHIJKL &&
  arj a -y -v100k "$ZB_TMP/M.ARJ" BIG1.BIN E.TXT ABCDEFGHIJKL BIG2.BIN >/dev/null) || zb_fail "arj a M"
[ -f "$ZB_TMP/M.A02" ] && [ ! -f "$ZB_TMP/M.A03" ] || zb_fail "M is not three volumes"
grep -q ABCDEFGHIJKL "$ZB_TMP/M.A01" || zb_fail "the crafted name is not in M's middle volume"
"$craft" arjname "$ZB_TMP/M.new" "$ZB_TMP/M.A01" ABCDEFGHIJKL a/../../../m
mv "$ZB_TMP/M.new" "$ZB_TMP/M.A01"
# Diskette 1 holds the first volumes, diskette 2 the second ones, diskette
# 3 M's third.
for n in 1 2 3; do
  f=$(zb_disk "$n")
  head -c 1474560 /dev/zero >"$f"
  mkfs.fat -F 12 -n "" "$f" >/dev/null
done
mcopy -i "$(zb_disk 1)" "$ZB_TMP/L.ARJ" "$ZB_TMP/X.ARJ" "$ZB_TMP/M.ARJ" ::
mcopy -i "$(zb_disk 2)" "$ZB_TMP/L.A01" "$ZB_TMP/X.A01" "$ZB_TMP/M.A01" ::
mcopy -i "$(zb_disk 3)" "$ZB_TMP/M.A02" ::
zb_drive_bind

# from_diskettes LETTER [N]: extracts A:\LETTER.ARJ into C:\ZIEL\T,
# diskette 1 in the drive and nothing else in A:'s folder; at each of arj's
# prompts the next diskette goes in, up to diskette N (2).
from_diskettes() {
  local n
  rm -f "$ZB_PROG/A"/*
  zb_insert 1
  zb_start "$ZB_PROG/A"
  zb_wait_for "Bearbeiten von einem Archiv"
  zb_extract_to "$1" 'C:\ZIEL\T'
  for ((n = 1; n < ${2:-2}; n++)); do
    zb_wait_for "OK to process next volume ($n)?" 30
    zb_insert $((n + 1))
    zb_keys y Enter
  done
}

from_diskettes L
zb_wait_for "Z.TXT gibt es schon. Ersetzen?" 30
zb_keys n Enter
zb_wait_for "lnk: führt über den symbolischen Link lnk - ausgelassen" 30
zb_wait_for "Entpacken mit Fehler beendet" 30
zb_keys Escape
zb_quit
cmp -s "$ZB_TMP/L.BIG" "$t/BIG.BIN" || zb_fail "BIG.BIN did not come in whole"
[ "$(cat "$t/E.TXT")" = $'e\r' ] || zb_fail "E.TXT did not come in"
[ "$(cat "$t/Z.TXT")" = $'alt\r' ] || zb_fail "Z.TXT was replaced unasked"

rm -f "$t/BIG.BIN" "$t/E.TXT"
from_diskettes X
zb_wait_for "Das Archiv enthält den unsicheren Namen a/../../../x - nichts ausgepackt" 30
zb_wait_for "lnk/z: führt über den symbolischen Link lnk - ausgelassen" 30
zb_wait_for "Entpacken mit Fehler beendet" 30
zb_keys Escape
zb_quit
[ ! -e "$t/BIG.BIN" ] || zb_fail "a run that met a name above the target placed its files"

from_diskettes M 3
zb_wait_for "Das Archiv enthält den unsicheren Namen a/../../../m - nichts ausgepackt" 30
zb_wait_for "Entpacken mit Fehler beendet" 30
zb_keys Escape
zb_quit
[ ! -e "$t/BIG1.BIN" ] || zb_fail "a run that met a name above the target on its middle diskette placed its files"

[ -z "$(ls -A "$out")" ] || zb_fail "written outside the target: $(ls -A "$out")"
for f in x m; do
  [ ! -e "$ZB_TREE/$f" ] && [ ! -e "$ZB_TREE/ZIEL/$f" ] && [ ! -e "$t/$f" ] || zb_fail "$f written above the target"
done
[ -z "$(cd "$t" && ls -A | grep -v -x -e lnk -e Z.TXT)" ] || zb_fail "left in the target: $(ls -A "$t")"
echo "PASS"
