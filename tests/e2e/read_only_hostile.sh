# Hostile tar archives are refused through the menus, with the real program
# in tmux: a name that climbs out with "../", an absolute name, and a
# symbolic link followed by a file through it. Nothing is written, not even
# the target directory, and nothing outside it changes.
source "$(dirname "$0")/needs.bash" tmux python3
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ "" "" "" "" "" 0 0 0 0 0

out="$ZB_TMP/draussen"
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/Z" "$out"
printf 'alt\n' > "$out/V"
python3 - "$ZB_TREE/WORK" "$out" <<'PY'
import io, sys, tarfile
work, out = sys.argv[1], sys.argv[2]

def member(t, name, data=b'boese\n', kind=tarfile.REGTYPE, link=''):
    info = tarfile.TarInfo(name)
    info.type, info.linkname = kind, link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)

with tarfile.open(work + '/n.tar.gz', 'w:gz') as t:
    member(t, 'OK.TXT', b'gut\n')
    member(t, '../V')
with tarfile.open(work + '/o.tar', 'w') as t:
    member(t, 'OK.TXT', b'gut\n')
    member(t, out + '/V')
with tarfile.open(work + '/p.tar.xz', 'w:xz') as t:
    member(t, 'lnk', kind=tarfile.SYMTYPE, link=out)
    member(t, 'lnk/V')
PY

# refused KEY ENTRY WHY: archive KEY extracted into C:\Z\KEY is refused,
# naming ENTRY and WHY; no target directory is made.
refused() {
  zb_extract_to "$1" "C:\\Z\\$1"
  zb_wait_for "wird nicht entpackt: der Eintrag" 20
  zb_wait_for "$2"
  zb_wait_for "$3"
  zb_close "wird nicht entpackt" Enter
  [ ! -e "$ZB_TREE/Z/${1^^}" ] || zb_fail "$1: the target was made: $(ls -la "$ZB_TREE/Z/${1^^}")"
}

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"
refused n ../V "käme außerhalb des Zielverzeichnisses zu liegen."
refused o "$out/V" "käme außerhalb des Zielverzeichnisses zu liegen."
refused p lnk "ist ein Link."
[ "$(cat "$out/V")" = alt ] || zb_fail "V outside the target was overwritten"
[ "$(ls -A "$out")" = V ] || zb_fail "written outside the target: $(ls -A "$out")"
zb_quit
echo "PASS"
