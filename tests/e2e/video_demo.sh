#!/usr/bin/env bash
# Runs the screen demo in a private tmux server and checks what the terminal
# shows: frames, shades and umlauts, colours (and the monochrome set), key
# codes, a mouse click, the request to enlarge a small terminal, and that the
# terminal is restored after a normal exit and after fatal signals.
source "$(dirname "$0")/needs.bash" tmux script
set -u

DEMO="${ZB_TOOLS_DIR:?}/demo"
[ -x "$DEMO" ] || { echo "no demo program at $DEMO"; exit 1; }

TMP=$(mktemp -d)
SOCK="zbtest$$"
T() { tmux -L "$SOCK" -f /dev/null "$@"; }
cleanup() { T kill-server >/dev/null 2>&1; rm -rf "$TMP"; }
trap cleanup EXIT

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

screen() { T capture-pane -p -t zb; }

# Waits up to 5 s until the pane shows the fixed string $1.
wait_for() {
  local i
  for i in $(seq 1 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "timed out waiting for '$1'"
  screen | sed 's/^/  | /'
  return 1
}

# Waits until the last line written in the demo's key window is $1.
wait_last() {
  local i
  for i in $(seq 1 100); do
    [ "$(screen | sed -n '14,20p' | grep -v '^ *$' | tail -n 1 | sed 's/ *$//')" = " $1" ] && return 0
    sleep 0.05
  done
  fail "last key line is not '$1'"
  screen | sed -n '14,20p' | sed 's/^/  | /'
  return 1
}

alt_screen() { T display -p -t zb '#{alternate_on}'; }

# Runs the demo from the pane's shell with the given TERM; a small script
# prints the exit code afterwards (also when the demo dies of SIGINT, which
# would make an interactive shell skip it), and the demo's process id lands
# in $TMP/pid.
cat >"$TMP/run.sh" <<'SCRIPT'
sh -c 'echo $$ > "$1"; exec "$2"' sh "$PIDFILE" "$DEMO"
echo EXIT=$?
SCRIPT
start_demo() {
  rm -f "$TMP/pid"
  T send-keys -t zb "clear; TERM=$1 PIDFILE=$TMP/pid DEMO=$DEMO sh $TMP/run.sh" Enter
  wait_for "BEREIT"
}

T new-session -d -s zb -x 80 -y 25 "env -i PATH=$PATH HOME=$TMP LANG=C.UTF-8 TERM=xterm-256color PS1='$ ' bash --norc --noprofile" ||
  { echo "tmux did not start"; exit 1; }
T set-option -t zb -g window-size manual >/dev/null 2>&1
wait_for '$'
T send-keys -t zb "stty -g > $TMP/stty.before" Enter
sleep 0.2

# --- colour terminal -------------------------------------------------------
start_demo xterm-256color
[ "$(alt_screen)" = 1 ] || fail "the demo does not use the alternate screen"
for s in "┌──" "──┐" "└──" "──┘" "╔══" "══╗" "║" "╚══" "░░░░░░░░░░▒▒▒▒▒▒▒▒▒▒▓▓▓▓▓▓▓▓▓▓██████████" \
         "Grüße äöü ß" "einfach weiß/blau"; do
  screen | grep -qF -- "$s" || fail "screen lacks '$s'"
done
colours=$(T capture-pane -p -e -t zb)
for sgr in "44m" "41m" "47m" "93m" "97m"; do
  grep -qF -- "$sgr" <<<"$colours" || fail "no colour SGR ...$sgr in the escape output"
done

T send-keys -t zb F1;      wait_last "KEY 315"
T send-keys -t zb Up;      wait_last "KEY 328"
T send-keys -t zb C-PgUp;  wait_last "KEY 388"
T send-keys -t zb BTab;    wait_last "KEY 271"
T send-keys -t zb M-x;     wait_last "KEY 301"
T send-keys -t zb -l "ä";  wait_last "KEY 132"
T send-keys -t zb -l $'\e[<0;10;5M'; wait_last "MOUSE 10 5"
T send-keys -t zb Escape;  wait_last "KEY 27"
T send-keys -t zb a;       wait_last "KEY 97"

# F9: the demo hands the terminal to line mode and takes it back after Enter.
T send-keys -t zb F9
wait_for "DRAUSSEN"
[ "$(alt_screen)" = 0 ] || fail "suspended, but the alternate screen is still on"
T send-keys -t zb Enter
wait_for "Grüße äöü ß"
[ "$(alt_screen)" = 1 ] || fail "resumed, but not on the alternate screen"
T send-keys -t zb F1;      wait_last "KEY 315"

# Too small: the request; large again: the screen is back.
T resize-window -t zb -x 60 -y 20
wait_for "mindestens 80x25"
T resize-window -t zb -x 80 -y 25
wait_for "Grüße äöü ß"
screen | grep -qF "mindestens" && fail "the request to enlarge stays on the screen"

T send-keys -t zb Escape Escape
wait_for "EXIT=0"
[ "$(alt_screen)" = 0 ] || fail "the alternate screen is still on after exit"
T send-keys -t zb "stty -g > $TMP/stty.after" Enter
sleep 0.3
cmp -s "$TMP/stty.before" "$TMP/stty.after" || fail "terminal modes not restored after exit"

# --- fatal signals -----------------------------------------------------------
for sig in INT TERM HUP SEGV; do
  start_demo xterm-256color
  kill -s "$sig" "$(cat "$TMP/pid")"
  wait_for "EXIT=$((128 + $(kill -l "$sig")))"
  [ "$(alt_screen)" = 0 ] || fail "alternate screen still on after SIG$sig"
  rm -f "$TMP/stty.after"
  T send-keys -t zb "stty -g > $TMP/stty.after" Enter
  sleep 0.3
  cmp -s "$TMP/stty.before" "$TMP/stty.after" || fail "terminal modes not restored after SIG$sig"
done

# --- eight colours: bright foregrounds through bold ----------------------------
start_demo xterm
eight=$(T capture-pane -p -e -t zb)
grep -qE $'\e\\[[0-9;]*33m' <<<"$eight" || fail "8 colours: no yellow"
grep -qE $'\e\\[[0-9;]*1m' <<<"$eight" || fail "8 colours: no bold for bright colours"
grep -qE $'\e\\[(9[0-7]|10[0-7])m' <<<"$eight" && fail "8 colours: bright colour codes sent"
T send-keys -t zb Escape Escape
wait_for "EXIT=0"

# --- monochrome terminal -----------------------------------------------------
start_demo xterm-mono
mono=$(T capture-pane -p -e -t zb)
grep -qF "Grüße äöü ß" <<<"$mono" || fail "mono: umlauts missing"
grep -qE $'\e\\[[0-9;]*7m' <<<"$mono" || fail "mono: no reverse video"
grep -qE $'\e\\[[0-9;]*1m' <<<"$mono" || fail "mono: no bold"
grep -qE $'\e\\[[0-9;]*4m' <<<"$mono" || fail "mono: no underline"
grep -qE $'\e\\[(4[0-7]|3[1-7])m' <<<"$mono" && fail "mono: colours sent to a monochrome terminal"
T send-keys -t zb F2; wait_last "KEY 316"
T send-keys -t zb Escape Escape
wait_for "EXIT=0"

if [ "$FAILS" -ne 0 ]; then
  echo "$FAILS check(s) failed"
  exit 1
fi
echo "video demo: all checks passed"
