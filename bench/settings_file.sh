# The settings file read at every return to the main menu: the real program
# in tmux, started, taken into the pack submenu and back ten times (each
# return reads ZORBEL.CFG again), then ended. Ours: a ZORBEL.CFG of its
# eleven settings and 20 MB of empty lines; peer: the same program with
# the eleven settings alone. Goal: no dearer than the peer (the reader
# takes the first lines only), and the same peak memory.
source "$(dirname "$0")/common.bash"
bench_tmp
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/tree" "$prog/A"
printf 'C: %s\nA: A A.IMG\n' "$BENCH_TMP/tree" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$BENCH_TMP/small.cfg"
cp "$BENCH_TMP/small.cfg" "$BENCH_TMP/big.cfg"
head -c 10000000 /dev/zero | tr '\0' '\n' | sed 's/$/\r/' >>"$BENCH_TMP/big.cfg"
sock="$BENCH_TMP/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$BENCH_TMP"' EXIT
wait_text() {  # TEXT: polls every 10 ms, up to 30 s
  local i
  for ((i = 0; i < 3000; i++)); do
    tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "settings_file: '$1' did not appear" >&2
  return 1
}
# One session of the program with ZORBEL.CFG = $1; peak memory into $2.
session() {
  cp "$1" "$prog/ZORBEL.CFG"
  rm -f "$BENCH_TMP/done"
  tm new-session -d -x 80 -y 25 \
    "cd '$BENCH_TMP/tree' && TERM=xterm-256color /usr/bin/time -f %M -a -o '$2' '$prog/zorbel'; touch '$BENCH_TMP/done'"
  wait_text "Dateien/Verzeichnisse packen"
  local i
  for ((i = 0; i < 10; i++)); do
    tm send-keys d; wait_text "Programm-Einstellungen"
    tm send-keys Escape; wait_text "Programm verlassen"
  done
  tm send-keys Escape; sleep 0.1; tm send-keys Enter
  for ((i = 0; i < 500; i++)); do [ -e "$BENCH_TMP/done" ] && break; sleep 0.01; done
  tm kill-server 2>/dev/null || true
}
: >"$BENCH_TMP/rss.ours"
: >"$BENCH_TMP/rss.peer"
ours() { session "$BENCH_TMP/big.cfg" "$BENCH_TMP/rss.ours"; }
peer() { session "$BENCH_TMP/small.cfg" "$BENCH_TMP/rss.peer"; }
bench_pairs ours peer "${ZB_BENCH_RUNS:-3}"
ours_kb=$(grep -E '^[0-9]+$' "$BENCH_TMP/rss.ours" | bench_max)
peer_kb=$(grep -E '^[0-9]+$' "$BENCH_TMP/rss.peer" | bench_max)
echo "settings_file: the peer's peak RSS: ${peer_kb} KB" >&2
bench_row "start + 10 returns to the menu, ZORBEL.CFG of 20 MB (peer: of 11 lines)" "$ours_kb"
