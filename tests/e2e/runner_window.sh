# The packer console window on a real terminal: the runcmd tool opens it,
# runs a command line through an interpreter script named by COMSPEC, closes
# it and shows the end message. Scrolling, wrapping, the untouched rows
# around the window, a question answered in the window, Esc as the only way
# out of the end message, a terminal resize while the child runs, and the
# child's end when the program is killed.
source "$(dirname "$0")/needs.bash" tmux script
source "$(dirname "$0")/lib.bash" || exit 1
: "${ZB_TOOLS_DIR:?ZB_TOOLS_DIR must name the built test tools}"
zb_setup

# The interpreter: runs what follows "/C " with bash.
printf '#!/bin/bash\nexec /bin/bash -c "${1#/C }"\n' > "$ZB_PROG/testsh"
chmod +x "$ZB_PROG/testsh"

# Starts runcmd in the tree with the given command line; its exit code lands
# in $ZB_TMP/exit.
rc_start() {
  rm -f "$ZB_TMP/exit"
  zb_tmux kill-server 2>/dev/null || true
  local cmd="cd '$ZB_TREE' && TERM=xterm-256color COMSPEC='$ZB_PROG/testsh' '$ZB_TOOLS_DIR/runcmd' '$ZB_PROG' '$1'; echo \$? > '$ZB_TMP/exit'; sleep 600"
  zb_new_session -d -x 80 -y 25 "$cmd"
}
row() { sed -n "${1}p" <<<"$(zb_screen)"; }
expect_row() { [ "$(row "$1")" = "$2" ] || zb_fail "row $1 is '$(row "$1")', expected '$2'"; }

# --- output, question, end message -------------------------------------------
cat > "$ZB_TREE/lines.sh" <<'EOF'
for i in $(seq -w 1 30); do echo "Zeile $i"; done
printf 'y%.0s' $(seq 100); echo
printf 'Weiter? '; read -r a; echo "Antwort: $a"
EOF
rc_start "bash lines.sh"
zb_wait_for "Weiter?"
# 30 lines, the long one over two rows and the question: 33 rows, the last
# 21 in the window from column 2.
expect_row 1 "  RUNCMD TITELZEILE"
expect_row 2 ""
expect_row 3 " Zeile 13"
expect_row 20 " Zeile 30"
expect_row 21 " $(printf 'y%.0s' $(seq 78))"
expect_row 22 " $(printf 'y%.0s' $(seq 22))"
expect_row 23 " Weiter?"
expect_row 24 ""
expect_row 25 "  RUNCMD STATUSZEILE"
# Yellow on black inside the window.
zb_tmux capture-pane -e -p | sed -n 3p | grep -qE $'\e\\[(1;)?(93|33)(;40)?m|38;5;11' ||
  zb_fail "the window's text is not yellow: $(zb_tmux capture-pane -e -p | sed -n 3p | od -c | head -3)"

zb_keys j a Enter
zb_wait_for "Antwort: ja"
zb_wait_for "Packen beendet:  Weiter mit ESC-Taste"
zb_screen_grep -q "Zeile 2[0-9]" || zb_fail "the window is not readable above the end message"
zb_keys x Enter F1 Space; sleep 0.5
[ -s "$ZB_TMP/exit" ] && zb_fail "a key other than Esc ended the end message"
zb_screen_grep -q "Packen beendet" || zb_fail "the end message went away without Esc"
zb_keys Escape
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "runcmd ended with $code"

# --- a resize while the child runs -------------------------------------------
cat > "$ZB_TREE/slow.sh" <<'EOF'
for i in $(seq -w 1 25); do echo "Zeile $i"; done
printf 'Weiter? '; read -r a
for i in $(seq -w 26 28); do echo "Zeile $i"; done
printf 'Fertig? '; read -r a
EOF
rc_start "bash slow.sh"
zb_wait_for "Weiter?"
before=$(zb_screen)
zb_tmux resize-window -x 60 -y 20
zb_wait_for "mindestens 80x25"
zb_tmux resize-window -x 100 -y 30
zb_wait_for "Weiter?"
# The screen stands centred on the larger terminal: rows 3 to 27 from column 11.
after=$(sed -n 3,27p <<<"$(zb_screen)" | sed 's/^          //; s/ *$//')
[ "$after" = "$before" ] || zb_fail "the screen after the resize differs: $(diff <(echo "$before") <(echo "$after"))"
zb_keys Enter
zb_wait_for "Fertig?"
expect_row 24 "           Zeile 28"
expect_row 25 "           Fertig?"
expect_row 27 "            RUNCMD STATUSZEILE"
zb_tmux resize-window -x 80 -y 25
zb_keys Enter
zb_wait_for "Packen beendet"
zb_keys Escape
zb_wait_exit >/dev/null

# --- SIGTERM and SIGHUP to the program while the child runs -------------------
cat > "$ZB_TREE/wait.sh" <<'EOF'
trap '' HUP TERM   # a child that ignores the hang-up must end all the same
echo $$ > child.pid
echo "Kind läuft"
sleep 60
EOF
for sig in TERM HUP; do
  rm -f "$ZB_TREE/child.pid"
  rc_start "bash wait.sh"
  zb_wait_for "Kind l"
  child=$(cat "$ZB_TREE/child.pid")
  shell=$(zb_tmux display -p '#{pane_pid}')
  prog=$(pgrep -P "$shell" -x runcmd) || zb_fail "runcmd is not running"
  kill -"$sig" "$prog"
  code=$(zb_wait_exit)
  [ "$code" = $((128 + $(kill -l "$sig"))) ] || zb_fail "runcmd ended with $code after SIG$sig"
  for ((i = 0; i < 50; i++)); do kill -0 "$child" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$child" 2>/dev/null && { kill -KILL "$child"; zb_fail "the child outlived SIG$sig to the program"; }
  [ "$(zb_tmux display -p '#{alternate_on}')" = 0 ] || zb_fail "the terminal was not restored after SIG$sig"
done
echo "PASS"
