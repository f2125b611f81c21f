# The way out of a packer that ignores every signal: Ctrl+C goes to it as
# always; a second Ctrl+C within two seconds kills its whole process group,
# the window says so, and the run ends as failed. Two Ctrl+C further apart
# than that are two ordinary interrupts.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 0 0 1 0 0
zb_stubborn_arj
mkdir -p "$ZB_TREE/WORK" "$ZB_TREE/ARCHIV"
printf 'eins\r\n' > "$ZB_TREE/WORK/EINS.TXT"

running() { ps -eo sid=,stat= | awk -v s="$1" '$1 == s && $2 !~ /^Z/' | wc -l; }

zb_start "$ZB_TREE/WORK"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname:"
zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "STUR: "
sid=$(zb_stubborn_session)
[ -n "$sid" ] || zb_fail "the packer is not running"

zb_keys C-c; sleep 2.5
[ "$(running "$sid")" -gt 0 ] || zb_fail "one Ctrl+C ended the packer that ignores it"
zb_keys C-c; sleep 0.3
[ "$(running "$sid")" -gt 0 ] || zb_fail "Ctrl+C 2.5 s after the first killed the packer"
zb_screen_grep -qF "Zweimal Strg+C" && zb_fail "kill note without a kill"
zb_keys C-c
zb_wait_for "*** Zweimal Strg+C: der Packer wurde abgebrochen ***"
zb_wait_for "Packen abgebrochen (Signal 9)"
for ((i = 0; i < 20 && $(running "$sid") > 0; i++)); do sleep 0.1; done
[ "$(running "$sid")" = 0 ] || zb_fail "the packer's processes still run"
zb_keys Escape; zb_wait_for "Programm verlassen"
echo "PASS"
