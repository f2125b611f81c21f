# What a packer's format cannot hold is named in the packer window, one line
# each, and the run ends as failed: through the menus, PKARC with
# subdirectories (ARC holds none; a long name goes in under its DOS name),
# PKZIP with a link out of the drives, LHA with that link and a name holding
# the byte FF.
source "$(dirname "$0")/needs.bash" tmux zip unzip arc lhasa
source "$(dirname "$0")/lib.bash"
zb_setup
w=$ZB_TREE/WORK
mkdir -p "$w/SUB" "$ZB_TREE/ARCHIV"
printf 'a\n' >"$w/A.TXT"
printf 'lang\n' >"$w/Bericht_2024_01.txt"
printf 's\n' >"$w/SUB/S.TXT"
ln -s /etc/passwd "$w/notes.txt"

# pack PACKER: the tree packed with subdirectories; the run must fail.
pack() {
  zb_pack_tree "$1" "$w"
  zb_wait_for "mit Fehler beendet"
}

pack PKARC
zb_screen_grep -qF "Nicht gepackt: SUB/ (ARC kennt keine Unterverzeichnisse)" || zb_fail "PKARC: SUB/ not named"
zb_screen_grep -qF "Nicht gepackt: notes.txt (Verkn" || zb_fail "PKARC: the link out of the drives not named"
zb_screen_grep -q "Als DOS-Name gespeichert: [^ ]*~[0-9]*\.TXT für Bericht_2024_01.txt" || zb_fail "PKARC: the DOS name not named"
grep -q '^A.TXT' <<<"$(arc l "$ZB_TREE/ARCHIV/WORK.ARC" </dev/null)" || zb_fail "PKARC: A.TXT not packed"

pack PKZIP
zb_screen_grep -qF "Nicht gepackt: notes.txt (Verkn" || zb_fail "PKZIP: the link out of the drives not named"
names=$(unzip -Z1 "$ZB_TREE/ARCHIV/WORK.ZIP")
grep -qx 'SUB/S.TXT' <<<"$names" || zb_fail "PKZIP: SUB/S.TXT not packed: $names"
grep -q notes <<<"$names" && zb_fail "PKZIP packed the link out of the drives"

# The byte FF separates directory names in LHA headers.
ff="$w/ff$(printf '\xff')name"
printf 'ff\n' >"$ff"
pack LHA
zb_screen_grep -qF "Nicht gepackt: notes.txt (Verkn" || zb_fail "LHA: the link out of the drives not named"
zb_screen_grep -qF "(Byte FF im Namen" || zb_fail "LHA: the name with the byte FF not named"
names=$(lhasa l "$ZB_TREE/ARCHIV/WORK.LZH" </dev/null)
grep -q 'SUB/S.TXT' <<<"$names" || zb_fail "LHA: SUB/S.TXT not packed: $names"
grep -q notes <<<"$names" && zb_fail "LHA packed the link out of the drives"
rm -f "$ff"
echo "PASS"
