# Shared helpers for the end-to-end scripts: a private copy of the program
# directory, a tree to work in, and the real program in a private tmux server.
# Source it, then: zb_setup; zb_start [DIR]; zb_keys ...; zb_wait_for TEXT.
set -euo pipefail

: "${ZB_BIN_DIR:?ZB_BIN_DIR must name the assembled program directory}"
# tmux starts its sessions through the user's shell: this bash, whatever the
# login shell is (a packager's user may have nologin and no SHELL).
export SHELL="$BASH"

zb_setup() {
  ZB_TMP=$(mktemp -d /tmp/zbe2e.XXXXXX)
  ZB_PROG="$ZB_TMP/prog"
  ZB_TREE="$ZB_TMP/tree"
  ZB_SOCK="$ZB_TMP/tmux.0.sock"
  cp -a "$ZB_BIN_DIR" "$ZB_PROG"
  mkdir -p "$ZB_TREE" "$ZB_PROG/A"
  printf 'C: %s\nA: A A.IMG\n' "$ZB_TREE" > "$ZB_PROG/ZORBEL.DRV"
  # Standard packer ARJ, clock off so the screen is still between captures.
  zb_config ARJ "" "" "" "" "" 0 0 1 0 0
  trap zb_cleanup EXIT
}

# Writes ZORBEL.CFG from its arguments, one line each, CR LF.
zb_config() {
  : > "$ZB_PROG/ZORBEL.CFG"
  local line
  for line in "$@"; do printf '%s\r\n' "$line" >> "$ZB_PROG/ZORBEL.CFG"; done
}

# tmux on a private socket in the temp directory (a new one at every start,
# see zb_new_session).
zb_tmux() { tmux -S "$ZB_SOCK" -f /dev/null "$@"; }

zb_cleanup() {
  local sock
  for sock in "$ZB_TMP"/tmux.*.sock; do
    if [ -S "$sock" ]; then tmux -S "$sock" -f /dev/null kill-server 2>/dev/null || true; fi
  done
  # A test may have made directories read-only (a shared install).
  chmod -R u+w "$ZB_TMP" 2>/dev/null || true
  rm -rf "$ZB_TMP"
}

# Starts a new tmux session (the arguments of new-session) on a server of
# its own: every start takes a fresh socket, so it never meets a server of
# an earlier start that is still shutting down (that one would take the new
# session and drop it: "server exited unexpectedly"). The earlier server is
# told to end first.
zb_new_session() {
  zb_tmux kill-server 2>/dev/null || true
  ZB_SOCK_COUNT=$((${ZB_SOCK_COUNT:-0} + 1))
  ZB_SOCK="$ZB_TMP/tmux.$ZB_SOCK_COUNT.sock"
  zb_tmux new-session "$@"
}

# Replaces the kit's ARJ of the private program directory by a packer that
# ignores SIGINT, SIGTERM and SIGHUP (and so does its child); it prints
# "STUR: PID" and runs until it is killed.
zb_stubborn_arj() {
  cat > "$ZB_PROG/packers/ARJ" <<'STUB'
#!/bin/sh
trap '' INT TERM HUP
echo "STUR: $$"
while :; do sleep 0.1; done
STUB
  chmod 755 "$ZB_PROG/packers/ARJ"
}

# The session id of the stubborn packer shown on the screen.
zb_stubborn_session() {
  local pid
  pid=$(zb_screen | sed -n 's/.*STUR: \([0-9]*\).*/\1/p' | head -1)
  [ -n "$pid" ] && ps -o sid= -p "$pid" | tr -d ' '
}

# Ends the tmux server and waits until it is gone, so that the next start
# meets no server that is still shutting down (that one would take the new
# session and drop it: "server exited unexpectedly").
zb_stop() {
  local pid
  pid=$(zb_tmux display-message -p '#{pid}' 2>/dev/null) || pid=
  zb_tmux kill-server 2>/dev/null || true
  [ -n "$pid" ] || return 0
  zb_wait_ended "$pid" 10 && return 0
  echo "FAIL: the tmux server did not end" >&2
  return 1
}

# Waits up to ${2:-10} seconds until process PID has ended: gone, or a
# zombie until its parent reaps it. Otherwise names its state and fails.
zb_wait_ended() {
  local pid=$1 limit=${2:-10} state i
  for ((i = 0; i < limit * 20; i++)); do
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1) || return 0
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.05
  done
  echo "process $pid still runs (state $state)" >&2
  return 1
}

# Starts the program in DIR (default: the tree); its exit code lands in
# $ZB_TMP/exit when it ends. With ZB_FILE_LIMIT set (KiB), no file the
# program writes may grow beyond it: a medium that is full. PREFIX, if given,
# comes before the program on its command line (env settings, another
# user); the terminal is ZB_COLS x ZB_ROWS (80x25).
zb_start() {
  local dir="${1:-$ZB_TREE}" prefix="${2:-}"
  local limit="${ZB_FILE_LIMIT:+ulimit -f $ZB_FILE_LIMIT && }"
  local cmd="cd '$dir' && $limit TERM=xterm-256color $prefix '$ZB_PROG/zorbel'; echo \$? > '$ZB_TMP/exit'; sleep 600"
  zb_new_session -d -x "${ZB_COLS:-80}" -y "${ZB_ROWS:-25}" "$cmd"
}

zb_keys() { zb_tmux send-keys "$@"; }
zb_screen() { zb_tmux capture-pane -p; }

# grep over the screen: zb_screen_grep -q TEXT. The screen is captured whole
# before grep reads it; a plain "zb_screen | grep -q" can fail under pipefail
# when grep stops reading before the capture has written everything. The same
# holds for any "COMMAND | grep -q": take "grep -q TEXT <<<\"$(COMMAND)\"".
zb_screen_grep() {
  local s
  s=$(zb_screen)
  grep "$@" <<<"$s"
}

# Waits up to ${2:-10} seconds for TEXT on the screen.
zb_wait_for() {
  local text="$1" limit="${2:-10}" i
  for ((i = 0; i < limit * 10; i++)); do
    if zb_screen_grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: did not see '$text' within ${limit}s. Screen:" >&2
  zb_screen >&2
  return 1
}

# Waits up to ${2:-10} seconds until TEXT is no longer on the screen.
zb_wait_gone() {
  local text="$1" limit="${2:-10}" i
  for ((i = 0; i < limit * 10; i++)); do
    if ! zb_screen_grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: '$text' still on the screen after ${limit}s. Screen:" >&2
  zb_screen >&2
  return 1
}

# Sends KEYS to close what shows TEXT, waits until TEXT is gone and the
# main menu is back: zb_close TEXT KEYS...
# From the main menu: "Bearbeiten von einem Archiv", the picker's key $1
# (the archive's first letter), Entpacken, and the target $2 typed over the
# proposed one.
zb_extract_to() {
  zb_keys b; zb_wait_for "Datei ausw"; zb_keys "$1" Enter
  zb_wait_for "Entpacken"; zb_keys Enter
  zb_wait_for "Verzeichnis:"
  local i
  for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
  zb_keys -l "$2"; zb_keys Enter
}

zb_close() {
  local shown=$1
  shift
  zb_keys "$@"
  zb_wait_gone "$shown"
  zb_wait_for "Programm verlassen"
}

# zb_start_backup [NAME [DIR]]: from the main menu, "Backup auf Diskette(n)"
# under the proposed archive name NAME (default WORK), of the directory DIR
# as the screen names it (any if not given), started with "Ja".
zb_start_backup() {
  zb_keys d; zb_wait_for "Backup auf Diskette(n)"
  zb_keys b; zb_wait_for "Archivname: ${1:-WORK}"
  zb_keys Enter
  zb_wait_for "Sie machen ein Backup von: ${2:-}"
  zb_wait_for "Starten ?"
  zb_keys Enter
}

# zb_pack_tree PACKER DIR [SECONDS]: a fresh start in DIR with PACKER as the
# standard packer, then "Verzeichnis packen" with subdirectories into
# C:\ARCHIV under the proposed name; returns once the end message shows
# (within SECONDS, default 30).
zb_pack_tree() {
  zb_config "$1" "" 'C:\ARCHIV' "" "" "" 0 0 1 0 0
  zb_start "$2"
  zb_wait_for "Dateien/Verzeichnisse packen"
  zb_keys d; zb_wait_for "Verzeichnis packen"
  zb_keys v; zb_wait_for "Wie packen"
  zb_keys Down Enter
  zb_wait_for "Archivname:"; zb_keys Enter
  zb_wait_for "Verzeichnis:"; zb_keys Enter
  zb_wait_for "beendet" "${3:-30}"
}

# zb_round_trip PACKER DIR TARGET [SECONDS]: packs DIR (zb_pack_tree), then
# in a fresh start unpacks its archive in C:\ARCHIV into C:\TARGET through
# "Bearbeiten von einem Archiv" / Entpacken; fails when either run shows
# "Fehler". Each run may take SECONDS (default 30); the end message of the
# unpacking stays on the screen.
zb_round_trip() {
  local packer=$1 dir=$2 target=$3 limit=${4:-30} name
  name=$(basename "$dir")
  zb_pack_tree "$packer" "$dir" "$limit"
  zb_screen_grep -q "Fehler" && zb_fail "$packer: the pack failed"
  zb_keys Escape
  zb_wait_for "Programm verlassen"
  zb_tmux kill-server 2>/dev/null || true
  zb_start "$ZB_TREE/ARCHIV"
  zb_wait_for "Bearbeiten von einem Archiv"
  zb_extract_to "${name:0:1}" "C:\\$target"
  zb_wait_for "beendet" "$limit"
  zb_screen_grep -q "Fehler" && zb_fail "$packer: unpacking failed"
  return 0
}

# Waits for the program to end; prints its exit code.
zb_wait_exit() {
  local i
  for ((i = 0; i < 100; i++)); do
    if [ -s "$ZB_TMP/exit" ]; then cat "$ZB_TMP/exit"; return 0; fi
    sleep 0.1
  done
  echo "FAIL: the program did not end" >&2
  return 1
}

# From the main menu: Esc, "Programm verlassen"; the program must end with
# exit code 0, and the tmux server goes, ready for the next zb_start.
zb_quit() {
  zb_wait_for "Dateien/Verzeichnisse packen"
  zb_keys Escape; sleep 0.2; zb_keys Enter
  local code
  code=$(zb_wait_exit)
  [ "$code" = 0 ] || zb_fail "exit code $code"
  rm -f "$ZB_TMP/exit"
  zb_tmux kill-server 2>/dev/null || true
}

# From the main menu: pack submenu, "Disketten formatieren", "Ja".
zb_start_format() {
  zb_wait_for "Dateien/Verzeichnisse packen"
  zb_keys d; zb_wait_for "Disketten formatieren"
  zb_keys d; zb_wait_for "ACHTUNG! Alle Daten auf Diskette"
  zb_keys Enter
}

zb_fail() { echo "FAIL: $*" >&2; zb_screen >&2; exit 1; }
