# The settings dialog with the real program: directories typed in small
# letters, another standard packer and the clock switched on; after Ok the
# main screen shows them at once and ZORBEL.CFG holds them in its lines.
# Then "Nein" after a change leaves the file as it was.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ 'C:\ALT' 'C:\ALT' "" "reserviert 5" "reserviert 6" 1 0 1 0 0
mkdir -p "$ZB_TREE/WORK"

zb_start "$ZB_TREE/WORK"
zb_wait_for "PACKER: ARJ"
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "ZORBEL-Voreinstellungen"
zb_wait_for "[ESC] beenden"
# Field 1 and 2: the directories; Alt+S: RAR (item 3); Alt+A: clock on.
zb_keys End; for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
zb_keys -l 'c:\pack\neu'; zb_keys Tab
zb_keys End; for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
zb_keys -l 'c:\ent'
zb_keys M-s Home Down Down Space
zb_keys M-a Down Space
zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"; zb_keys Enter
zb_wait_for "Programm verlassen"
zb_wait_for "PACKER: RAR"
s=$(zb_screen)
grep -q 'Wohin Packen         : C:\\PACK\\NEU' <<<"$s" || zb_fail "pack target not shown"
grep -q 'Wohin Entpacken      : C:\\ENT' <<<"$s" || zb_fail "unpack target not shown"
# The clock runs in place of the help hint.
for ((i = 0; i < 50; i++)); do
  tail -n 1 <<<"$(zb_screen)" | grep -qE '^  [ 1][0-9]:[0-5][0-9]:[0-5][0-9] [ap]m' && break
  sleep 0.1
done
[ "$i" -lt 50 ] || zb_fail "no clock on the status line"
printf 'RAR\r\nC:\\ENT\r\nC:\\PACK\\NEU\r\n\r\nreserviert 5\r\nreserviert 6\r\n1\r\n1\r\n1\r\n\r\n\r\n' > "$ZB_TMP/expected"
cmp "$ZB_TMP/expected" "$ZB_PROG/ZORBEL.CFG" || zb_fail "ZORBEL.CFG: $(od -c "$ZB_PROG/ZORBEL.CFG")"

# A change answered with "Nein": the file stays, the screen shows the file.
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys M-s Home Space Escape
zb_wait_for "Konfiguration Abspeichern?"; zb_keys n
zb_wait_for "Programm verlassen"
zb_wait_for "PACKER: RAR"
cmp "$ZB_TMP/expected" "$ZB_PROG/ZORBEL.CFG" || zb_fail "Nein changed ZORBEL.CFG"
echo "PASS"
