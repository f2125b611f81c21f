# The terminal shrunk below 80x25 and restored while a dialog is open: the
# request to enlarge it shows, keys do nothing meanwhile, and the dialog is
# back whole afterwards.
source "$(dirname "$0")/needs.bash" tmux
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
# Larger than 80x25: the screen is centred, here from row 3 and column 11.
zb_tmux resize-window -x 100 -y 30
for ((i = 0; i < 50; i++)); do
  grep -q "^            Speicher" <<<"$(sed -n 3p <<<"$(zb_screen)")" && break
  sleep 0.1
done
[ "$i" -lt 50 ] || zb_fail "screen not centred on a larger terminal"
zb_tmux resize-window -x 80 -y 25
zb_keys p
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code"
echo PASS
