# The program as a good citizen of the terminal, run from an interactive
# shell: at 80x24 the request to enlarge says how to leave and Ctrl+C or Esc
# leaves (non-zero exit code, terminal modes as before); a terminal that
# cannot place the cursor is refused in German with exit code 2; NO_COLOR
# gives a first screen without colours; Ctrl+Z stops the program and fg
# brings the screen back whole; Ctrl+L repaints over stray output; Esc 1 is
# F1; the mouse wheel moves the picker's bar; the real name of the alias
# under the bar shows.
source "$(dirname "$0")/needs.bash" tmux zip
source "$(dirname "$0")/lib.bash"
zb_setup
for n in eins zwei drei; do
  echo "$n" > "$ZB_TMP/$n.txt"
  (cd "$ZB_TMP" && zip -q "$ZB_TREE/${n^^}.ZIP" "$n.txt")
done
cp "$ZB_TREE/EINS.ZIP" "$ZB_TREE/Jahresbericht 2023.zip"

# An interactive shell in a terminal of $1 x $2; the program is started from
# it with `run PREFIX`, which notes the terminal modes before and after and
# the exit code.
shell() {
  zb_new_session -d -x "$1" -y "$2" \
    "env -i PATH='$PATH' HOME='$ZB_TMP' HISTFILE=/dev/null LANG=C.UTF-8 TERM=xterm-256color PS1='$ ' bash --norc --noprofile -i"
  zb_wait_for '$'
}
run() {
  rm -f "$ZB_TMP/before" "$ZB_TMP/after" "$ZB_TMP/exit"
  zb_keys -l "clear; cd '$ZB_TREE'; stty -g > '$ZB_TMP/before'; $1 '$ZB_PROG/zorbel'; echo \$? > '$ZB_TMP/exit'; stty -g > '$ZB_TMP/after'"
  zb_keys Enter
}
same_modes() {
  for ((i = 0; i < 50; i++)); do [ -s "$ZB_TMP/after" ] && break; sleep 0.1; done
  [ -s "$ZB_TMP/after" ] || zb_fail "$1: the shell never came back"
  [ "$(cat "$ZB_TMP/before")" = "$(cat "$ZB_TMP/after")" ] || zb_fail "$1: terminal modes changed"
}
# The screen without the clock and with trailing blanks dropped.
picture() { zb_screen | sed 's/ *$//'; }

# 1. 80x24, as in a tmux pane of an 80x25 terminal: Ctrl+C, then Esc leave.
shell 80 24
for key in C-c Escape; do
  run ""
  zb_wait_for "beendet das Programm."
  zb_keys q; sleep 0.2  # still only a beep
  zb_wait_for "beendet das Programm."
  zb_keys "$key"
  code=$(zb_wait_exit)
  [ "$code" != 0 ] || zb_fail "$key at the request: exit code 0"
  same_modes "$key at the request"
  zb_wait_for "das Terminal ist kleiner als 80x25 Zeichen"
done

# 2. Terminals that cannot show the screen are refused with exit code 2.
run "TERM=dumb"
[ "$(zb_wait_exit)" = 2 ] || zb_fail "TERM=dumb: exit code $(cat "$ZB_TMP/exit")"
zb_wait_for "kann den Cursor nicht setzen"
same_modes "TERM=dumb"
run "TERM=kein-solches-terminal"
[ "$(zb_wait_exit)" = 2 ] || zb_fail "unknown TERM: exit code $(cat "$ZB_TMP/exit")"
zb_wait_for "unbekannter Terminaltyp TERM=kein-solches-terminal"
run "env -u TERM"
[ "$(zb_wait_exit)" = 2 ] || zb_fail "no TERM: exit code $(cat "$ZB_TMP/exit")"
zb_wait_for "TERM ist nicht gesetzt"
zb_stop

# 3. NO_COLOR: the first screen has no colour codes (39 and 49, the
# terminal's own colours, are none), only the monochrome set.
shell 80 25
run "NO_COLOR=1"
zb_wait_for "Programm verlassen"
sgr=$(zb_tmux capture-pane -p -e | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | tr ';' '\n' | sort -u)
colours=$(grep -xE '3[0-8]|4[0-8]|9[0-7]|10[0-7]' <<<"$sgr" || true)
[ -z "$colours" ] || zb_fail "colour codes under NO_COLOR: $(tr '\n' ' ' <<<"$colours")"
grep -qx 7 <<<"$sgr" || zb_fail "no reverse video for the bar under NO_COLOR"
zb_keys Escape; sleep 0.2; zb_keys Enter
[ "$(zb_wait_exit)" = 0 ] || zb_fail "NO_COLOR: exit code $(cat "$ZB_TMP/exit")"

# 4. Ctrl+Z stops, fg brings the screen back whole; Ctrl+L repaints over
# output that did not come from the program. The program alone on the
# command line, so that nothing runs on while it is stopped.
zb_keys -l "clear; cd '$ZB_TREE'; stty -g > '$ZB_TMP/before'"; zb_keys Enter
zb_keys -l "'$ZB_PROG/zorbel'"; zb_keys Enter
zb_wait_for "Programm verlassen"
before=$(picture)
zb_keys C-z
zb_wait_for "Stopped"
zb_wait_gone "Programm verlassen"
zb_keys -l "fg"; zb_keys Enter
zb_wait_for "Programm verlassen"
sleep 0.3
[ "$(picture)" = "$before" ] || zb_fail "the screen after fg differs"
printf '\033[5;5HSTRAY OUTPUT' > "$(zb_tmux display -p '#{pane_tty}')"
zb_wait_for "STRAY OUTPUT"
zb_keys C-l
zb_wait_gone "STRAY OUTPUT"
[ "$(picture)" = "$before" ] || zb_fail "the screen after Ctrl+L differs"

# 5. Esc 1 shows what F1 shows: the help of the item under the bar.
zb_keys Down; sleep 0.3
menu=$(picture)
zb_keys F1; sleep 0.5
help=$(picture)
[ "$help" != "$menu" ] || zb_fail "F1 showed nothing"
zb_keys Escape; sleep 0.5
[ "$(picture)" = "$menu" ] || zb_fail "the help did not close"
zb_keys Escape 1; sleep 0.5
[ "$(picture)" = "$help" ] || zb_fail "Esc 1 did not show the help of F1"
zb_keys Escape; sleep 0.5

# 6. The wheel moves the picker's bar (DREI, EINS, JAE032~1, ZWEI): with
# the bar on the alias its real name shows; one notch on, Enter lists ZWEI.
zb_keys Home a; zb_wait_for "DREI.ZIP"
zb_screen_grep -qF "Jahresbericht 2023.zip" && zb_fail "a real name shows with the bar on DREI.ZIP"
for notch in 65 65 64 65; do zb_keys -l $'\e[<'"$notch"';40;12M'; sleep 0.1; done
zb_wait_for "JAE032~1.ZIP"
zb_wait_for " Jahresbericht 2023.zip "
zb_keys -l $'\e[<65;40;12M'
zb_wait_gone "Jahresbericht 2023.zip"
zb_keys Enter
zb_wait_for "zwei.txt"
zb_keys Escape; zb_wait_gone "zwei.txt"
zb_wait_for "Programm verlassen"
zb_keys Escape; sleep 0.2; zb_keys Enter
zb_wait_gone "Programm verlassen"
zb_keys -l "echo EXIT=\$?; stty -g > '$ZB_TMP/after'"; zb_keys Enter
zb_wait_for "EXIT=0"
same_modes "the end"
echo PASS
