# Drive A: as a real diskette drive: A: is bound to a block device (loop
# devices over one file per diskette), and "changing the diskette" points
# the drive at the next loop device. A backup of 4 MB writes each volume
# onto the diskette in the drive before arj asks for the next one; every
# diskette then lists its volume (mdir), and formatting a diskette later
# loses nothing of the set. The set comes back from the diskettes alone,
# through the program (the same prompt, diskette by diskette) and with
# plain arj, equal to the tree (diff -r). Needs root and loop devices.
source "$(dirname "$0")/needs.bash" tmux arj mcopy mdir mkfs.fat
source "$(dirname "$0")/lib.bash"
[ "$(id -u)" = 0 ] || { echo "SKIP: loop devices need root (block-device backup)"; exit 77; }
command -v losetup >/dev/null || { echo "SKIP: no losetup here (block-device backup)"; exit 77; }
zb_setup
source "$(dirname "$0")/drive.bash"

work="$ZB_TREE/work"
mkdir -p "$work/sub/tief" "$ZB_TREE/ziel"
head -c 2000000 /dev/urandom >"$work/eins.bin"
head -c 1500000 /dev/urandom >"$work/sub/zwei.bin"
head -c 700000 /dev/urandom >"$work/sub/tief/drei.bin"
printf 'klein\n' >"$work/klein.txt"
zb_drive_bind

# 1. The backup, diskette by diskette.
zb_insert 1
zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_start_backup WORK 'C:\WORK'
volumes=(WORK.ARJ WORK.A01 WORK.A02)
for ((n = 1; n < ${#volumes[@]}; n++)); do
  zb_wait_for "OK to process next volume ($n)?" 60
  zb_wait_for "Diskette: ${volumes[$((n - 1))]} geschrieben und geprüft" 60
  zb_insert $((n + 1))
  zb_keys y Enter
done
# The last volume's line scrolls away under arj's test; the diskettes are
# looked at below.
zb_wait_for "Prüfung OK." 60
zb_screen_grep -qF "OK to process next volume (${#volumes[@]})" && zb_fail "more volumes than expected"
zb_keys Escape
zb_wait_for "Dateien/Verzeichnisse packen"
zb_quit

# Each diskette lists its volume alone; its file is what arj wrote.
zb_eject
rm -rf "$ZB_TMP/vols"; mkdir "$ZB_TMP/vols"
for ((n = 1; n <= ${#volumes[@]}; n++)); do
  v=${volumes[$((n - 1))]}
  out=$(mdir -i "$(zb_disk $n)" :: 2>&1) || zb_fail "mdir diskette $n: $out"
  grep -q "^${v%.*} *${v#*.} " <<<"$out" || zb_fail "diskette $n does not list $v: $out"
  grep -q " 1 file" <<<"$out" || zb_fail "diskette $n holds more than $v: $out"
  mcopy -n -i "$(zb_disk $n)" "::$v" "$ZB_TMP/vols/$v" || zb_fail "mcopy $v from diskette $n"
done
out=$(cd "$ZB_TMP/vols" && for v in *; do cmp "$v" "$(ls "$ZB_PROG/A" | grep -ix "$v" | sed "s|^|$ZB_PROG/A/|")" || echo "$v"; done)
[ -z "$out" ] || zb_fail "the diskettes hold other bytes than arj wrote: $out"

# 2. Formatting the diskette now in the drive erases that diskette (and
#    A:'s folder), but the set is on the other diskettes and its own.
zb_insert 4
zb_start
zb_start_format
zb_wait_for "Formatierung OK." 60
zb_keys Escape; sleep 0.2
zb_keys Escape
zb_quit
[ -z "$(ls -A "$ZB_PROG/A")" ] || zb_fail "A:'s folder after the format: $(ls -A "$ZB_PROG/A")"
zb_eject
for ((n = 1; n <= ${#volumes[@]}; n++)); do
  grep -q "${volumes[$((n - 1))]%.*}" <<<"$(mdir -i "$(zb_disk $n)" :: 2>&1)" || zb_fail "diskette $n lost its volume"
done

# 3. Plain arj from the volumes copied off the diskettes.
rm -rf "$ZB_TMP/back"; mkdir "$ZB_TMP/back"
out=$(cd "$ZB_TMP/back" && arj x "$ZB_TMP/vols/WORK.ARJ" -v -y 2>&1) || zb_fail "arj x: $out"
diff -r "$work" "$ZB_TMP/back" >/dev/null || zb_fail "arj restores another tree: $(diff -r "$work" "$ZB_TMP/back")"

# 4. The program, from the diskettes alone (A:'s folder is empty): diskette
#    1 in the drive, the program started in A:, A:\WORK.ARJ unpacked to
#    C:\ZIEL; at arj's prompt the next diskette goes in.
zb_insert 1
zb_start "$ZB_PROG/A"
zb_wait_for "Bearbeiten von einem Archiv"
zb_extract_to w 'C:\ziel'
for ((n = 1; n < ${#volumes[@]}; n++)); do
  zb_wait_for "OK to process next volume ($n)?" 60
  zb_insert $((n + 1))
  zb_keys y Enter
done
zb_wait_for "Entpacken beendet" 60
zb_keys Escape
zb_quit
diff -r "$work" "$ZB_TREE/ziel" >/dev/null || zb_fail "the program restores another tree: $(diff -r "$work" "$ZB_TREE/ziel" | head -5)"
echo "PASS"
