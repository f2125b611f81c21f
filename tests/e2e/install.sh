# The installed program: cmake --install with a prefix and DESTDIR lays out
# PREFIX/lib/zorbel (the program, zcmd, the packers and the kit's tools, the
# default settings), the link PREFIX/bin/zorbel and the man page; --version
# and --help answer and end. Run through the link by a user who may not
# write it (as root: the user nobody) with a fresh home and a packager's
# PATH, it seeds the user's settings from the shipped ones, gives the user a
# drive A: of their own, and packs, extracts, formats A: and backs up onto it.
source "$(dirname "$0")/needs.bash" tmux cmake arj fsck.fat
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/fat.bash"
zb_setup

stage="$ZB_TMP/stage"
DESTDIR="$stage" cmake --install "$ZB_BIN_DIR/.." --prefix /usr/local >/dev/null ||
  zb_fail "cmake --install failed"
prog="$stage/usr/local/lib/zorbel"
for f in zorbel zcmd packers/ARJ packers/LHA packers/RAR packers/kit.sh packers/kitlist \
  packers/kitentries packers/lhapack packers/rarwrite packers/kitx packers/sfxstub; do
  [ -x "$prog/$f" ] || zb_fail "not installed: lib/zorbel/$f"
done
cmp "$ZB_SOURCE_DIR/dist/ZORBEL.CFG" "$prog/ZORBEL.CFG" || zb_fail "ZORBEL.CFG is not the shipped one"
cmp "$ZB_SOURCE_DIR/dist/ZORBEL.DRV" "$prog/ZORBEL.DRV" || zb_fail "ZORBEL.DRV is not the shipped one"
[ "$(readlink "$stage/usr/local/bin/zorbel")" = ../lib/zorbel/zorbel ] || zb_fail "no link bin/zorbel"
grep -q '^\.TH ZORBEL 1' "$stage/usr/local/share/man/man1/zorbel.1" || zb_fail "no man page zorbel(1)"
[ ! -e "$prog/A" ] && [ ! -e "$prog/A.IMG" ] || zb_fail "a drive A: was installed into the program directory"

out=$("$stage/usr/local/bin/zorbel" --version </dev/null) || zb_fail "--version exits $?"
[[ $out =~ ^Zorbel-Box\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || zb_fail "--version printed '$out'"
out=$("$stage/usr/local/bin/zorbel" egal --help </dev/null) || zb_fail "--help exits $?"
grep -q '^Aufruf: zorbel' <<<"$out" || zb_fail "--help printed '$out'"

home="$ZB_TMP/home"
work="$ZB_TMP/work"
mkdir -p "$home" "$work/sub"
printf 'eins\r\n' >"$work/EINS.TXT"
head -c 20000 /dev/urandom >"$work/sub/ZWEI.BIN"
chmod 755 "$ZB_TMP"
if [ "$(id -u)" = 0 ]; then
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chown -R 65534:65534 "$home" "$work"
else
  as_user=""
  chmod -R a-w "$prog"
fi

# The DOS path of a host path under C: (bound to /), by the DOS view's names.
dos_path() {
  local path="" dir=/ part alias
  local IFS=/
  for part in ${1#/}; do
    alias=$("$ZB_TOOLS_DIR/dosnames" "$dir" | awk -F'\t' -v h="$part" '$2 == h { print $1 }')
    [ -n "$alias" ] || zb_fail "no DOS name for $dir/$part"
    path="$path\\$alias"
    dir="${dir%/}/$part"
  done
  printf 'C:%s' "$path"
}

ZB_PROG="$prog"
zb_new_session -d -x 80 -y 25 "cd '$work' && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u TMPDIR \
  HOME='$home' PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color \
  $as_user '$stage/usr/local/bin/zorbel' egal; echo \$? > '$ZB_TMP/exit'; sleep 600"
zb_wait_for "Dateien/Verzeichnisse packen"
cmp "$prog/ZORBEL.CFG" "$home/.config/zorbel/ZORBEL.CFG" || zb_fail "the shipped settings were not seeded"
data="$home/.local/share/zorbel"
[ -d "$data/A" ] || zb_fail "no drive A: folder in $data"
[ "$(stat -c %s "$data/A.IMG")" = 1474560 ] || zb_fail "no empty diskette image in $data"

# Pack the directory with ARJ (the shipped standard packer) beside it.
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Wie packen"
zb_keys Down Enter
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_TMP" -path "$stage" -prune -o -iname WORK.ARJ -print | head -1)
[ -s "$archive" ] || zb_fail "no WORK.ARJ"
zb_keys Escape; zb_wait_for "Programm verlassen"

# Extract it into a new directory.
archive_dir=$(dirname "$archive")
mkdir "$archive_dir/ziel"
[ -z "$as_user" ] || chown 65534:65534 "$archive_dir/ziel"
zb_extract_to W "$(dos_path "$archive_dir/ziel")"
zb_wait_for "Entpacken beendet" 30
cmp "$work/sub/ZWEI.BIN" "$archive_dir/ziel/sub/ZWEI.BIN" 2>/dev/null ||
  cmp "$work/sub/ZWEI.BIN" "$archive_dir/ziel/SUB/ZWEI.BIN" || zb_fail "not extracted: $(ls -R "$archive_dir/ziel")"
zb_keys Escape; zb_wait_gone "Entpacken beendet"
rm -rf "$archive_dir/ziel" "$archive"

# Format the user's A:, then back the directory up onto it.
zb_start_format
zb_wait_for "Formatierung OK." 20
zb_fat_check "$data/A.IMG" 0 || zb_fail "the user's A.IMG is no clean FAT12 diskette"
zb_keys Escape; zb_wait_gone "Formatierung OK."
zb_start_backup
zb_wait_for "Backup beendet:  Prüfung OK." 60
volume=$(cd "$data/A" && ls | grep -ix 'work\.arj') || zb_fail "no backup volume on the user's A:"
[ -z "$as_user" ] || [ "$(stat -c %u "$data/A/$volume")" = 65534 ] || zb_fail "the volume is not the user's"
zb_fat_check "$data/WORK-1.IMG" 1 || zb_fail "the volume's image is no clean FAT12 diskette"
zb_keys Escape
zb_quit
echo "PASS"
