# A tree of hostile names through the menus and back: "Verzeichnis packen"
# with subdirectories, then "Bearbeiten von einem Archiv" / Entpacken into a
# new directory, for ARJ, PKZIP, LHA and RAR; the result equals the tree
# (diff -r).
source "$(dirname "$0")/needs.bash" tmux arj lhasa zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup

mkdir -p "$ZB_TREE/WORK/SUB/TIEF" "$ZB_TREE/WORK/SUB/Ordner mit Blank" "$ZB_TREE/WORK/.git" "$ZB_TREE/WORK/leer" "$ZB_TREE/ARCHIV"
w=$ZB_TREE/WORK
printf 'b1\n' >"$w/b[1].txt"
printf 'star\n' >"$w/*"
printf 'env\n' >"$w/.env"
printf 'cfg\n' >"$w/.git/config"
printf 'ue\n' >"$w/übung.txt"
printf 'nl\n' >"$w/$(printf 'new\nline')"
printf 'minus\n' >"$w/-MINUS.TXT"
printf 'upper\n' >"$w/README"
printf 'lower\n' >"$w/readme.txt"
: >"$w/zero"
printf 's2\n' >"$w/SUB/s[2].txt"
printf 'tief\n' >"$w/SUB/TIEF/t.txt"
printf 'blank\n' >"$w/SUB/Ordner mit Blank/b.txt"
printf 'GROSS\n' >"$w/README.TXT"
printf 'latin1\n' >"$w/$(printf 'alt\xe9.txt')"
cp "$ZB_SOURCE_DIR/README.md" "$w/GPL3.TXT"

# round PACKER EXT UNPACKED: packs C:\WORK with subdirectories into
# C:\ARCHIV, unpacks it into C:\UNPACKED through the menus, compares.
round() {
  local packer=$1 ext=$2 target=$3
  zb_round_trip "$packer" "$w" "$target"
  diff -r "$w" "$ZB_TREE/$target" >/dev/null || zb_fail "$packer round trip: $(diff -r "$w" "$ZB_TREE/$target" 2>&1 | head -5)"
  [ -z "$(find "$ZB_TREE/ARCHIV" -mindepth 1 ! -iname "WORK.$ext")" ] || zb_fail "$packer left files: $(ls -A "$ZB_TREE/ARCHIV")"
  rm -f "$ZB_TREE"/ARCHIV/*
}
round ARJ ARJ ZIELARJ
round PKZIP ZIP ZIELZIP
round LHA LZH ZIELLHA
round RAR RAR ZIELRAR
echo "PASS"
