# The main screen, both menus, the help keys and the exit codes with the
# real program in tmux.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/work/sub"
printf '%01000d' 0 > "$ZB_TREE/work/a.txt"

zb_start "$ZB_TREE/work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_wait_for "Zorbel-Box V3.2"
s=$(zb_screen)
grep -q "Aktuelles Verzeichnis: C:\\\\WORK" <<<"$s" || zb_fail "panel without the current directory"
grep -q "1.000 Byte" <<<"$s" || zb_fail "size not shown"
grep -q "PACKER: ARJ" <<<"$s" || zb_fail "status line without the packer"
grep -q "\[F1\] HILFE" <<<"$s" || zb_fail "no help hint with the clock off"

# F1 on item 1, F2 (address), F3 (acknowledgements, left only with Esc).
zb_keys F1; zb_wait_for "Weitere Tastenbelegung"; zb_keys Enter
zb_keys F2; zb_wait_for "Programierer-Daten"; zb_keys Enter
zb_keys F3; zb_wait_for "Danksagungen"; zb_keys x; sleep 0.3
zb_screen_grep -q "Danksagungen" || zb_fail "a key other than Esc closed the acknowledgements"
zb_keys Escape; sleep 0.3
zb_screen_grep -q "Danksagungen" && zb_fail "Esc did not close the acknowledgements"

# The submenu and back with Esc; it opens again on its last item.
zb_keys d; zb_wait_for "Bitte auswählen"; zb_wait_for "Programm-Einstellungen"
zb_keys Escape; sleep 0.3
zb_screen_grep -q "Bitte auswählen" && zb_fail "Esc did not leave the submenu"

# Verzeichnis wechseln: F1 shows text 13 (also the second time), Esc
# changes nothing, SUB and OK change to it, and the panel shows it at once.
zb_keys v; zb_wait_for "SUB"
zb_keys F1; zb_wait_for "TAB-Taste auf OK"; zb_keys Enter; sleep 0.2
zb_keys Escape
zb_wait_gone "Verzeichnis ausw"
zb_screen_grep -qF "Aktuelles Verzeichnis: C:\\WORK " || zb_fail "Esc in the picker changed the directory"
zb_keys v; zb_wait_for "SUB"
zb_keys F1; zb_wait_for "TAB-Taste auf OK"; zb_keys Enter; sleep 0.2
zb_keys Down Enter; sleep 0.3; zb_keys Tab Enter
zb_wait_for "Aktuelles Verzeichnis: C:\\WORK\\SUB"

# Esc in the main menu moves the bar to the last item; Enter ends with 0.
zb_keys Escape; sleep 0.2; zb_keys Enter
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code after Programm verlassen"

# Without ZORBEL.CFG: the error screen, a key, exit code 1.
rm -f "$ZB_TMP/exit" "$ZB_PROG/ZORBEL.CFG"
zb_tmux kill-server 2>/dev/null || true
zb_start "$ZB_TREE/work"
zb_wait_for "CFG-FEHLER"
zb_wait_for "Hauptprogramm:"
zb_keys x
code=$(zb_wait_exit)
[ "$code" = 1 ] || zb_fail "exit code $code without ZORBEL.CFG"
echo "PASS"
