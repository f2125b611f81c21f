# Backup to diskettes with the real program, the real arj and mtools: a tree
# of about 3 MB of incompressible files goes onto drive A: as three volumes
# of at most one 1.44 MB diskette each, each also in a diskette image of its
# own beside A.IMG. A second backup under the same name first asks whether
# the old set goes (Nein runs nothing, Ja replaces it); after formatting, A:
# is empty; what comes back from the volumes and from the images is the tree
# as it is at the last backup. arj asks before every further volume; the
# user answers in the packer window.
source "$(dirname "$0")/needs.bash" tmux arj mcopy mdir fsck.fat
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/fat.bash"
zb_setup
here=$(cd "$(dirname "$0")" && pwd)
export MTOOLS_SKIP_CHECK=1

work="$ZB_TREE/work"
mkdir -p "$work/sub/deep"
head -c 1200000 /dev/urandom >"$work/daten.bin"
head -c 1000000 /dev/urandom >"$work/sub/b.bin"
head -c 900000 /dev/urandom >"$work/sub/deep/C.DAT"

zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"

# Pack submenu, "Backup auf Diskette(n)", the proposed name, "Ja".
start_backup() { zb_start_backup WORK 'C:\WORK'; }
# arj's question before every further volume, answered with y, then the
# end message of a sound backup, left with Esc.
finish_backup() {
  local volume
  for ((volume = 1; volume < $1; volume++)); do
    zb_wait_for "OK to process next volume ($volume)?" 30
    zb_keys y Enter
  done
  zb_wait_for "Backup beendet:  Prüfung OK." 30
  zb_keys Enter; sleep 0.3
  zb_screen_grep -qF "Backup beendet:" || zb_fail "a key other than Esc left the end message"
  zb_keys Escape
  zb_wait_gone "Backup beendet:"
  zb_wait_for "Dateien/Verzeichnisse packen"
}
# The volumes in A: (WORK.ARJ, .A01, ... in whatever case arj names them),
# each small enough for the free space of a 1.44 MB diskette.
volumes() { (cd "$ZB_PROG/A" && ls | grep -ix 'work\.arj'; ls | { grep -vix 'work\.arj' || true; } | sort -f); }
check_volumes() {
  local vols f size ext
  vols=$(volumes)
  [ "$(wc -l <<<"$vols")" = "$1" ] || zb_fail "volumes in A: $vols"
  for ext in arj a01 a02; do
    [ "$ext" = a0$(($1)) ] && break
    f=$(grep -ix "work\.$ext" <<<"$vols") || zb_fail "no volume .$ext among: $vols"
    size=$(stat -c %s "$ZB_PROG/A/$f")
    [ "$size" -le 1457664 ] || zb_fail "volume $f has $size bytes, more than a diskette holds"
  done
}
# Image N holds volume N alone, byte for byte, and is a clean FAT12 diskette
# with the program's boot sector.
check_images() {
  local n=0 f img dosname out
  while read -r f; do
    n=$((n + 1))
    img="$ZB_PROG/WORK-$n.IMG"
    [ "$(stat -c %s "$img")" = 1474560 ] || zb_fail "$img: not 1474560 bytes"
    zb_fat_check "$img" 1 || zb_fail "WORK-$n.IMG fails fsck.fat"
    [ "$(head -c 11 "$img" | tail -c 8)" = MSCOPY10 ] || zb_fail "WORK-$n.IMG: not our boot sector"
    dosname=$(tr a-z A-Z <<<"$f")
    out=$(mdir -i "$img" :: 2>&1) || zb_fail "mdir WORK-$n.IMG: $out"
    grep -q "^${dosname%.*} *${dosname#*.} *$(stat -c %s "$ZB_PROG/A/$f") " <<<"$out" ||
      zb_fail "mdir WORK-$n.IMG: $out"
    mcopy -n -i "$img" "::$dosname" "$ZB_TMP/fromimage/$dosname" || zb_fail "mcopy from WORK-$n.IMG"
    cmp -s "$ZB_PROG/A/$f" "$ZB_TMP/fromimage/$dosname" || zb_fail "WORK-$n.IMG gives $f back changed"
  done <<<"$(volumes)"
  [ ! -e "$ZB_PROG/WORK-$((n + 1)).IMG" ] || zb_fail "an image past the set: WORK-$((n + 1)).IMG"
}
# What arj extracts from the volumes in $1 equals the tree as it is now.
check_restore() {
  local first out
  rm -rf "$ZB_TMP/back"; mkdir "$ZB_TMP/back"
  first=$(cd "$1" && ls | grep -ix 'work\.arj')
  out=$(cd "$ZB_TMP/back" && arj x "$1/$first" -v -y 2>&1) || zb_fail "arj x: $out"
  diff -r "$work" "$ZB_TMP/back" >/dev/null || zb_fail "restored from $1: $(diff -r "$work" "$ZB_TMP/back")"
}

# 1. The first backup: three volumes, three images, the tree back whole.
start_backup
finish_backup 3
check_volumes 3
mkdir "$ZB_TMP/fromimage"
check_images
check_restore "$ZB_PROG/A"
check_restore "$ZB_TMP/fromimage"
sums=$(cd "$ZB_PROG/A" && md5sum *)

# 2. A file goes; the next backup asks first. Nein (preselected) runs
#    nothing: the old set stays as it was.
rm "$work/sub/b.bin"
start_backup
zb_wait_for "Backup WORK gibt es schon: 3 Datei(en) auf A:, 3 Abbild(er)"
zb_wait_for "Altes Backup löschen ?"
zb_keys Enter
zb_wait_for "Nichts gesichert: das alte Backup auf A: bleibt, wie es ist."
zb_keys Enter
zb_wait_for "Dateien/Verzeichnisse packen"
[ "$(cd "$ZB_PROG/A" && md5sum *)" = "$sums" ] || zb_fail "Nein changed the old set"

# 3. Ja: the old set goes, the new one has two volumes and two images, and
#    the deleted file does not come back.
start_backup
zb_wait_for "Altes Backup löschen ?"
zb_keys Up Enter
finish_backup 2
check_volumes 2
rm -rf "$ZB_TMP/fromimage"; mkdir "$ZB_TMP/fromimage"
check_images
check_restore "$ZB_PROG/A"
check_restore "$ZB_TMP/fromimage"

# 4. Formatting: A: lists nothing afterwards, its image is a clean empty
#    diskette; the next backup still finds the images and asks.
zb_start_format
zb_wait_for "Formatierung OK."
[ -z "$(ls -A "$ZB_PROG/A")" ] || zb_fail "A: after formatting: $(ls -A "$ZB_PROG/A")"
ZB_FLOPPY_IMAGE="$ZB_PROG/A.IMG" bash "$here/floppy_image.sh" >/dev/null || zb_fail "the formatted A.IMG fails the checks"
zb_keys Escape
zb_wait_for "Dateien/Verzeichnisse packen"
rm "$work/daten.bin"
start_backup
zb_wait_for "Backup WORK gibt es schon: 0 Datei(en) auf A:, 2 Abbild(er)"
zb_keys Up Enter
finish_backup 1
check_volumes 1
rm -rf "$ZB_TMP/fromimage"; mkdir "$ZB_TMP/fromimage"
check_images
check_restore "$ZB_PROG/A"

zb_quit
echo "PASS"
