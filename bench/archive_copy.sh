# Kopieren in the archive actions: the program's copy of a 100 MB archive
# through the DOS services (copybench: the prompt answered, the copy, the
# closing display), against cp of the same file in the same run, and
# against cp followed by sync of the copy: ours says "fertig!" only once the
# copy is on the medium, so that is the same work. Warm caches; the target
# removed before each run. Goal at most 1.1x.
source "$(dirname "$0")/common.bash"
bench_tmp

src="$BENCH_TMP/DATEN.ARJ"
head -c 100000000 /dev/urandom >"$src"
mkdir -p "$BENCH_TMP/ours" "$BENCH_TMP/peer"
rss="$BENCH_TMP/rss"
ours() {
  rm -f "$BENCH_TMP/ours/DATEN.ARJ"
  /usr/bin/time -f %M -a -o "$rss" "$ZB_BENCH_TOOLS/copybench" "$src" "$BENCH_TMP/ours"
}
peer() {
  rm -f "$BENCH_TMP/peer/DATEN.ARJ"
  cp "$src" "$BENCH_TMP/peer/DATEN.ARJ"
}
: >"$rss"
bench_pairs ours peer
cmp -s "$src" "$BENCH_TMP/ours/DATEN.ARJ" || { echo "archive_copy: the copy differs" >&2; exit 1; }
bench_row "archive copy, 100 MB (peer: cp)" "$(grep -E '^[0-9]+$' "$rss" | bench_max)"
synced() { peer && sync "$BENCH_TMP/peer/DATEN.ARJ"; }
: >"$rss"
bench_pairs ours synced
bench_row "archive copy, 100 MB (peer: cp, then sync of the copy)" "$(grep -E '^[0-9]+$' "$rss" | bench_max)"

# The copy as the user sees it: the real program in tmux, from Enter at
# "Kopieren nach:" until "fertig!" is on the screen (polled every 10 ms),
# against cp followed by sync. Goal at most 1.1x.
bench_tmux
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/c/WORK"
mv "$src" "$BENCH_TMP/c/WORK/DATEN.ARJ"
src="$BENCH_TMP/c/WORK/DATEN.ARJ"
printf 'C: %s\n' "$BENCH_TMP/c" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"
bench_tm new-session -d -x 80 -y 25 "cd '$BENCH_TMP/c/WORK' && TERM=xterm-256color '$prog/zorbel'"
bench_wait_text "Bearbeiten von einem Archiv"
now_ns() { date +%s%N; }
seen=() peer=()
for ((i = 0; i < BENCH_RUNS + 1; i++)); do
  rm -rf "$BENCH_TMP/c/KOPIE" "$BENCH_TMP/peer/DATEN.ARJ"
  mkdir -p "$BENCH_TMP/c/KOPIE"
  p=$(bench_wall synced)
  bench_tm send-keys b; bench_wait_text "Datei ausw"
  bench_tm send-keys D Enter; bench_wait_text "Entpacken"
  bench_tm send-keys Down Enter; bench_wait_text "Kopieren nach:"
  for ((k = 0; k < 40; k++)); do bench_tm send-keys BSpace; done
  bench_tm send-keys -l 'C:\KOPIE'
  sleep 0.2
  t0=$(now_ns)
  bench_tm send-keys Enter
  bench_wait_text "fertig!"
  t1=$(now_ns)
  cmp -s "$src" "$BENCH_TMP/c/KOPIE/DATEN.ARJ" || { echo "archive_copy: the program's copy differs" >&2; exit 1; }
  bench_tm send-keys Escape
  for ((k = 0; k < 500; k++)); do bench_tm capture-pane -p | grep -qF "fertig!" || break; sleep 0.01; done
  [ "$i" -eq 0 ] && continue  # the warm-up
  seen+=("$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.6f\n", ns / 1e9 }')")
  peer+=("$p")
done
BENCH_OURS=("${seen[@]}") BENCH_PEER=("${peer[@]}")
bench_row "archive copy, 100 MB, as the user sees it (peer: cp, then sync of the copy)" 0
