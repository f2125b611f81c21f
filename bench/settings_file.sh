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
bench_tmux
# One session of the program with ZORBEL.CFG = $1; peak memory into $2.
session() {
  BENCH_SOCK="$BENCH_TMP/tmux.$BASHPID.sock"  # each timed run is a subshell of its own
  cp "$1" "$prog/ZORBEL.CFG"
  rm -f "$BENCH_TMP/done"
  bench_tm new-session -d -x 80 -y 25 \
    "cd '$BENCH_TMP/tree' && TERM=xterm-256color /usr/bin/time -f %M -a -o '$2' '$prog/zorbel'; touch '$BENCH_TMP/done'"
  bench_wait_text "Dateien/Verzeichnisse packen"
  local i
  for ((i = 0; i < 10; i++)); do
    bench_tm send-keys d; bench_wait_text "Programm-Einstellungen"
    bench_tm send-keys Escape; bench_wait_text "Programm verlassen"
  done
  bench_tm send-keys Escape; sleep 0.1; bench_tm send-keys Enter
  for ((i = 0; i < 500; i++)); do [ -e "$BENCH_TMP/done" ] && break; sleep 0.01; done
  bench_tm kill-server 2>/dev/null || true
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
