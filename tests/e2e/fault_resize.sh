# The terminal shrunk below 80x25 and restored while a dialog is open: the
# request to enlarge it shows, keys do nothing meanwhile, and the dialog is
# back whole afterwards.
source "$(dirname "$0")/lib.bash"
zb_setup
zb_start
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys F1
zb_wait_for "Weitere Tastenbelegung"
zb_tmux resize-window -x 60 -y 20
zb_wait_for "80x25"
zb_keys Enter   # ignored while the terminal is too small
sleep 0.3
zb_tmux resize-window -x 80 -y 25
zb_wait_for "Weitere Tastenbelegung"
zb_keys Enter
zb_wait_gone "Weitere Tastenbelegung"
# Larger than 80x25: the screen stands at the top left.
zb_tmux resize-window -x 100 -y 30
sleep 0.3
sed -n 1p <<<"$(zb_screen)" | grep -q "^  Speicher" || zb_fail "screen not at the top left of a larger terminal"
zb_tmux resize-window -x 80 -y 25
zb_keys p
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code"
echo PASS
