# Esc ends the reading before an extraction, as it may end a packer run:
# with a reader that never ends (the kit's reader stands in by one blocked
# on a pipe that nobody writes), Esc kills it and what it started, nothing
# is extracted, the target is not even made, and the message says why.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup

mkdir -p "$ZB_TREE/WORK" "$ZB_TMP/src"
printf 'eins\r\n' >"$ZB_TMP/src/EINS.TXT"
(cd "$ZB_TMP/src" && arj a -y "$ZB_TREE/WORK/DATEN.ARJ" EINS.TXT >/dev/null)
mkfifo "$ZB_TMP/never"
cat >"$ZB_PROG/packers/kitentries" <<STUB
#!/bin/sh
echo "LIEST: \$\$" >&2
exec cat "$ZB_TMP/never"
STUB
chmod 755 "$ZB_PROG/packers/kitentries"

zb_start "$ZB_TREE/WORK"
zb_wait_for "Bearbeiten von einem Archiv"
zb_extract_to D 'C:\ZIEL\NEU'
zb_wait_for "LIEST:" 20
reader=$(zb_screen | sed -n 's/.*LIEST: \([0-9]*\).*/\1/p' | head -1)
zb_keys Escape
zb_wait_for "Das Archiv DATEN.ARJ wird nicht entpackt:" 20
zb_wait_for "die Prüfung wurde mit Esc abgebrochen."
# Killed: gone, or a zombie until its new parent reaps it.
[ -n "$reader" ] || zb_fail "the reader did not show its process"
zb_wait_ended "$reader" 5 || zb_fail "the reader $reader still runs"
[ ! -e "$ZB_TREE/ZIEL" ] || zb_fail "the target was made: $(find "$ZB_TREE/ZIEL")"
zb_close "wird nicht entpackt" Enter
zb_quit
echo "PASS"
