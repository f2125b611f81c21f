# The terminal is always put back: a copy that runs into a file-size limit
# (ulimit -f) fails with its message and the program goes on; signals that
# end the program leave the terminal's modes as they were (stty -g before
# and after); and a closed terminal that sends no hang-up (the program in a
# session of its own) ends the program and its packer instead of a loop.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/WORK" "$ZB_TMP/src"
head -c 2000000 /dev/urandom > "$ZB_TMP/src/DATEN.BIN"
(cd "$ZB_TMP/src" && arj a -y "$ZB_TREE/WORK/DATEN.ARJ" DATEN.BIN >/dev/null)

# Starts the program in C:\WORK after `$1` (shell words), with the terminal
# modes saved before it starts and after it ends.
start_with() {
  rm -f "$ZB_TMP/exit" "$ZB_TMP/before" "$ZB_TMP/after"
  local cmd="cd '$ZB_TREE/WORK' && stty -g > '$ZB_TMP/before' && $1 && TERM=xterm-256color '$ZB_PROG/zorbel'; echo \$? > '$ZB_TMP/exit'; stty -g > '$ZB_TMP/after'; sleep 600"
  zb_new_session -d -x 80 -y 25 "$cmd"
  zb_wait_for "Bearbeiten von einem Archiv"
}
same_modes() {
  for ((i = 0; i < 50; i++)); do [ -s "$ZB_TMP/after" ] && break; sleep 0.1; done
  [ -s "$ZB_TMP/after" ] || zb_fail "$1: the shell never came back"
  [ "$(cat "$ZB_TMP/before")" = "$(cat "$ZB_TMP/after")" ] || zb_fail "$1: terminal modes changed"
}
program_pid() { pgrep -o -f -x "$ZB_PROG/zorbel"; }

# 1. Copying a 2 MB archive under a 1 MB file-size limit.
start_with "ulimit -f 1000"
zb_keys b; zb_wait_for "Datei ausw"; zb_keys D Enter
zb_wait_for "Entpacken"; zb_keys Down Enter
zb_wait_for "Kopieren nach:"
for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
zb_keys -l 'C:\KOPIE'; zb_keys Enter
zb_wait_for "Fehler beim Kopieren"
[ ! -e "$ZB_TREE/KOPIE/DATEN.ARJ" ] || zb_fail "the cut copy was left"
zb_keys Escape; zb_wait_for "Programm verlassen"
zb_keys Escape; sleep 0.2; zb_keys Enter
[ "$(zb_wait_exit)" = 0 ] || zb_fail "exit code $(cat "$ZB_TMP/exit") after the file-size limit"
same_modes "file-size limit"
zb_stop

# 2. Signals that end the program, among them some it did not handle once.
for sig in TRAP SYS USR1 XCPU; do
  start_with "ulimit -c 0"
  kill -"$sig" "$(program_pid)"
  code=$(zb_wait_exit)
  [ "$code" = $((128 + $(kill -l "$sig"))) ] || zb_fail "SIG$sig: exit code $code"
  same_modes "SIG$sig"
  zb_stop
done

# 3. The terminal closes under a program in a session of its own while a
# packer that ignores every signal runs.
zb_stubborn_arj
zb_config ARJ "" 'C:\ARCHIV' "" "" "" 0 0 1 0 0
rm -f "$ZB_TREE/WORK/DATEN.ARJ"
zb_new_session -d -x 80 -y 25 "cd '$ZB_TREE/WORK' && TERM=xterm-256color setsid -w '$ZB_PROG/zorbel'; sleep 600"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Verzeichnis packen"
zb_keys v; zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "STUR: "
pid=$(program_pid)
sid=$(zb_stubborn_session)
[ -n "$pid" ] && [ -n "$sid" ] || zb_fail "program or packer not found"
zb_stop
running() { ps -eo pid=,sid=,stat= | awk -v p="$pid" -v s="$sid" '($1 == p || $2 == s) && $3 !~ /^Z/' | wc -l; }
for ((i = 0; i < 50 && $(running) > 0; i++)); do sleep 0.1; done
[ "$(running)" = 0 ] || zb_fail "still running after the terminal closed: $(ps -eo pid=,sid=,stat=,args= | awk -v p="$pid" -v s="$sid" '$1 == p || $2 == s')"
echo "PASS"
