# Extraction writes nothing through a symbolic link, with the real program,
# the kit's reader and real packers in tmux: an archive with a link entry is
# refused, and so is one whose entry would go through a link standing in
# the target (a directory on its way, or its own name), for the packers that
# would follow the link (lhasa, arc), and for the kit's own ARJ reader.
source "$(dirname "$0")/needs.bash" tmux arj arc lhasa python3
source "$(dirname "$0")/lib.bash"
zb_setup

out="$ZB_TMP/draussen"
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/ZIEL" "$out" "$ZB_TMP/src/lnk" "$ZB_TMP/src/.d"
printf 'alt\r\n' > "$out/V"
printf 'durch\r\n' > "$ZB_TMP/src/lnk/through.txt"
printf 'x\r\n' > "$ZB_TMP/src/.d/x"
printf 'neu\r\n' > "$ZB_TMP/src/F.TXT"
(cd "$ZB_TMP/src" && "$ZB_PROG/packers/lhapack" "$ZB_TREE/WORK/DURCH.LZH" lnk/through.txt </dev/null >/dev/null)
# Debian's arj alone hangs on a dot name; the kit's ARJ stores it.
mkdir "$ZB_TMP/punkt" && mv "$ZB_TMP/src/.d" "$ZB_TMP/punkt/"
(cd "$ZB_TMP/punkt" && "$ZB_PROG/packers/ARJ" A -R -Y "$ZB_TREE/WORK/PUNKT.ARJ" </dev/null >/dev/null)
(cd "$ZB_TMP/src" && arc a "$ZB_TREE/WORK/F.ARC" F.TXT </dev/null >/dev/null)
python3 - "$ZB_TREE/WORK/LINK.ZIP" "$out" <<'PY'
import stat, sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('OK.TXT', 'a')
info = zipfile.ZipInfo('lnk')
info.create_system = 3
info.external_attr = (stat.S_IFLNK | 0o777) << 16
z.writestr(info, sys.argv[2])
z.close()
PY

# Extracts WORK/$1 into C:\ZIEL and waits for the refusal naming $2 and $3.
refused() {
  zb_extract_to "${1:0:1}" 'C:\ZIEL'
  zb_wait_for "$1 wird nicht entpackt: der Eintrag" 20
  zb_wait_for "$2"
  zb_wait_for "$3"
  zb_close "wird nicht entpackt" Enter
}

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"

# The link entry: refused, no link made.
refused LINK.ZIP lnk "ist ein Link."
[ ! -e "$ZB_TREE/ZIEL/lnk" ] && [ ! -L "$ZB_TREE/ZIEL/lnk" ] || zb_fail "the link entry was made"
[ ! -e "$ZB_TREE/ZIEL/OK.TXT" ] || zb_fail "the refused ZIP was extracted"

# Links standing in the target.
ln -s "$out" "$ZB_TREE/ZIEL/lnk"
ln -s "$out" "$ZB_TREE/ZIEL/.d"
ln -s "$out/V" "$ZB_TREE/ZIEL/F.TXT"
refused DURCH.LZH lnk/through.txt 'C:\ZIEL\lnk geschrieben.'
refused PUNKT.ARJ 'durch den symbolischen Link' 'C:\ZIEL\.d geschrieben.'
refused F.ARC F.TXT 'C:\ZIEL\F.TXT geschrieben.'
[ "$(cat "$out/V")" = $'alt\r' ] || zb_fail "V was overwritten through the link"
[ "$(ls -A "$out")" = V ] || zb_fail "written into the link's directory: $(ls -A "$out")"
echo "PASS"
