# A backup set is found by the name the user gave it, whatever the name
# looks like, and a backup packs nothing of the diskette itself:
# 1. a proposal with a dot (directory v1.2), a typed name with an umlaut
#    and one with a blank are sets like any other, their files named in
#    8.3 form (V1_2.ARJ, UEBUNG.ARJ, MEIN_SET.ARJ): tested, imaged, and a
#    second backup asks before it replaces the old set (a file deleted
#    since stays deleted);
# 2. a tree that holds A:'s folder, A:'s image and another set's images
#    leaves them out (named in the window, scrolled away by the test), and
#    the set is still tested and imaged;
# 3. marked files packed onto A: have the same guards: tested, imaged, and
#    a second pack of the name asks before it replaces the old set.
source "$(dirname "$0")/needs.bash" tmux arj mdir
source "$(dirname "$0")/lib.bash"
zb_setup
export MTOOLS_SKIP_CHECK=1

# The end message of a sound set, left with Esc.
finish_sound() {
  zb_wait_for "Prüfung OK." 30
  zb_keys Escape
  zb_wait_gone "Prüfung OK."
  zb_wait_for "Dateien/Verzeichnisse packen"
}
# The set's first volume in A:'s folder (host name, any case).
first_volume() { (cd "$ZB_PROG/A" && ls | grep -ix "$1\.arj"); }
# What arj extracts from the set $1 equals the directory $2.
check_restore() {
  local first out
  first=$(first_volume "$1") || zb_fail "no first volume of $1 in A: $(ls "$ZB_PROG/A")"
  rm -rf "$ZB_TMP/back"; mkdir "$ZB_TMP/back"
  out=$(cd "$ZB_TMP/back" && arj x "$ZB_PROG/A/$first" -v -y 2>&1) || zb_fail "arj x $1: $out"
  diff -r "$2" "$ZB_TMP/back" >/dev/null || zb_fail "$1 restores another tree: $(diff -r "$2" "$ZB_TMP/back")"
}
# Image 1 of the set $1 beside A.IMG holds its first volume, dated as the
# volume is.
check_image() {
  local out day
  [ -f "$ZB_PROG/$1-1.IMG" ] || zb_fail "no image $1-1.IMG: $(ls "$ZB_PROG")"
  out=$(mdir -i "$ZB_PROG/$1-1.IMG" :: 2>&1) || zb_fail "mdir $1-1.IMG: $out"
  grep -q " 1 file" <<<"$out" || zb_fail "$1-1.IMG: $out"
  day=$(date -r "$ZB_PROG/A/$(first_volume "$1")" +%Y-%m-%d)
  grep -q "^$1 *ARJ .* $day " <<<"$out" || zb_fail "$1-1.IMG: the volume's entry is not dated $day: $out"
}
# The backup of DIR started under NAME typed over the proposal (the
# proposal itself when NAME is empty).
backup_as() {
  local name=$1 dir=$2 i
  zb_keys d; zb_wait_for "Backup auf Diskette(n)"
  zb_keys b; zb_wait_for "Archivname:"
  if [ -n "$name" ]; then
    for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
    zb_keys -l "$name"
  fi
  zb_keys Enter
  zb_wait_for "Sie machen ein Backup von: $dir"
  zb_wait_for "Starten ?"
  zb_keys Enter
}

# 1. The names. Each set: a first backup, a file deleted, a second backup
#    that asks first and replaces the old set with Ja.
for d in v1.2 kurs mein; do
  mkdir -p "$ZB_TREE/$d/sub"
  printf 'bleibt\n' >"$ZB_TREE/$d/bleibt.txt"
  printf 'geht\n' >"$ZB_TREE/$d/sub/geht.txt"
done
# dir | name typed (empty: the proposal) | the set's name on A:
while IFS='|' read -r dir typed set; do
  zb_start "$ZB_TREE/$dir"
  zb_wait_for "Dateien/Verzeichnisse packen"
  backup_as "$typed" "C:\\$(tr a-z A-Z <<<"$dir")"
  finish_sound
  check_restore "$set" "$ZB_TREE/$dir"
  check_image "$set"
  rm "$ZB_TREE/$dir/sub/geht.txt"
  backup_as "$typed" "C:\\"
  zb_wait_for "Altes Backup löschen ?"
  zb_keys Up Enter
  finish_sound
  check_restore "$set" "$ZB_TREE/$dir"
  zb_quit
done <<'CASES'
v1.2||V1_2
kurs|ÜBUNG|UEBUNG
mein|MEIN SET|MEIN_SET
CASES

# 2. A:'s folder, its image and another set's images inside the tree.
work="$ZB_TREE/work"
mkdir -p "$work/A" "$work/daten"
printf 'C: %s\nA: %s %s\n' "$ZB_TREE" "$work/A" "$work/A.IMG" >"$ZB_PROG/ZORBEL.DRV"
: >"$work/A.IMG"
printf 'x\n' >"$work/daten/x.txt"
head -c 1000000 /dev/urandom >"$work/A/ALT.ARJ"
head -c 1474560 /dev/urandom >"$work/ALT-1.IMG"
head -c 1474560 /dev/urandom >"$work/ALT-2.IMG"
zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_start_backup WORK 'C:\WORK'
zb_wait_for "Backup beendet, nicht alles gepackt:  Prüfung OK." 30
zb_screen_grep -qF "OK to process next volume" && zb_fail "the set spans more than one volume"
zb_keys Escape
zb_wait_for "Dateien/Verzeichnisse packen"
vols=$(cd "$work/A" && ls | grep -iv '^alt\.arj$')
[ "$(wc -l <<<"$vols")" = 1 ] || zb_fail "volumes: $vols"
names=$(arj l "$work/A/$vols" 2>&1)
grep -qi 'x.txt' <<<"$names" || zb_fail "x.txt not packed: $names"
grep -qi -e 'ALT' -e '\.IMG' <<<"$names" && zb_fail "the diskette's own files were packed: $names"
[ -f "$work/WORK-1.IMG" ] || zb_fail "the set got no image"
zb_quit

# 3. Marked files onto A:.
mkdir -p "$ZB_TREE/briefe"
printf 'eins\n' >"$ZB_TREE/briefe/EINS.TXT"
printf 'zwei\n' >"$ZB_TREE/briefe/ZWEI.TXT"
printf 'C: %s\nA: A A.IMG\n' "$ZB_TREE" >"$ZB_PROG/ZORBEL.DRV"
zb_config ARJ "" 'A:\' "" "" "" 0 0 1 0 0
pack_marked() {
  zb_keys d; zb_wait_for "Einzelne Dateien packen"
  zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
  zb_keys Space Enter
  zb_wait_for "Archivname:"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; zb_keys Enter
}
zb_start "$ZB_TREE/briefe"
zb_wait_for "Dateien/Verzeichnisse packen"
pack_marked
finish_sound
check_image BRIEFE
pack_marked
zb_wait_for "Altes Backup löschen ?"
zb_keys Up Enter
finish_sound
zb_quit
echo "PASS"
