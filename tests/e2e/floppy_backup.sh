# Backup to diskettes with the real program and the real arj: a tree of
# about 3 MB of incompressible files goes into the folder of drive A: as
# several volumes of at most one 1.44 MB diskette each, which arj tests and
# extracts whole again. arj asks before every further volume; the user
# answers in the packer window.
source "$(dirname "$0")/lib.bash"
zb_setup
command -v arj >/dev/null || { echo "SKIP: arj is not installed"; exit 0; }

work="$ZB_TREE/work"
mkdir -p "$work/sub/deep"
head -c 1200000 /dev/urandom >"$work/daten.bin"
head -c 1000000 /dev/urandom >"$work/sub/b.bin"
head -c 900000 /dev/urandom >"$work/sub/deep/C.DAT"

zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Backup auf Diskette(n)"
zb_keys b; zb_wait_for "Archivname: WORK"
zb_keys Enter
zb_wait_for "Sie machen ein Backup von: C:\\WORK"
zb_wait_for "beträgt   3.100.000 Byte"
zb_wait_for "Starten ?"
zb_keys Enter

# Every further volume: arj's question, answered with y.
for volume in 1 2; do
  zb_wait_for "OK to process next volume ($volume)?" 30
  zb_keys y Enter
done
zb_wait_for "Backup beendet:" 30
zb_keys Enter; sleep 0.3
zb_screen_grep -qF "Backup beendet:" || zb_fail "a key other than Esc left the end message"
zb_keys Escape
zb_wait_gone "Backup beendet:"
zb_wait_for "Dateien/Verzeichnisse packen"

# The volumes: WORK.ARJ, .A01, .A02 (in whatever case arj names them),
# each small enough for the free space of a 1.44 MB diskette.
vols=$(cd "$ZB_PROG/A" && ls)
[ "$(printf '%s\n' "$vols" | wc -l)" = 3 ] || zb_fail "volumes in A: $vols"
for ext in arj a01 a02; do
  f=$(cd "$ZB_PROG/A" && ls | grep -ix "work\.$ext") || zb_fail "no volume .$ext among: $vols"
  size=$(stat -c %s "$ZB_PROG/A/$f")
  [ "$size" -le 1457664 ] || zb_fail "volume $f has $size bytes, more than a diskette holds"
done
first=$(cd "$ZB_PROG/A" && ls | grep -ix 'work\.arj')
out=$(cd "$ZB_PROG/A" && arj t "$first" -v -y 2>&1) || zb_fail "arj t: $out"
mkdir "$ZB_TMP/back"
out=$(cd "$ZB_TMP/back" && arj x "$ZB_PROG/A/$first" -v -y 2>&1) || zb_fail "arj x: $out"
for f in daten.bin sub/b.bin sub/deep/C.DAT; do
  cmp -s "$work/$f" "$ZB_TMP/back/$f" || zb_fail "$f came back changed or missing"
done

zb_keys Escape; sleep 0.2; zb_keys Enter
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code"
echo "PASS"
