# Formatting the 1.44 MB image of drive A:. Ours, twice: the formatter's
# engine alone (fmtimage: every track through the sector-file back end,
# then the system area), and the real program from the menu, timed from
# "Ja" to "Formatierung OK." on its screen in tmux (polled every 10 ms).
# Peer: dd writing the image's 2880 sectors one by one, then mkfs.fat
# laying down the same FAT12 file system on it. Best of three each; goal
# well under a second from the menu.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
build=$(dirname "$ZB_BENCH_TOOLS")

# bench/run builds the tools of the other benchmarks; these two are ours.
cmake --build "$build" --target fmtimage zorbel >"$BENCH_TMP/build.log" 2>&1 ||
  { cat "$BENCH_TMP/build.log" >&2; echo "format: the build failed" >&2; exit 1; }
[ -x "$ZB_BENCH_BIN/zorbel" ] || { echo "format: no zorbel in $ZB_BENCH_BIN" >&2; exit 1; }

img="$BENCH_TMP/A.IMG"
peer_run() {
  dd if=/dev/zero of="$img" bs=512 count=2880 status=none &&
    mkfs.fat -F 12 -M 0xF0 -r 224 -s 1 -f 2 -S 512 "$img" >/dev/null
}

peer=() engine=() engine_rss=()
for ((i = 0; i < runs; i++)); do
  peer+=("$(bench_wall peer_run)")
  engine+=("$(bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/rss" "$ZB_BENCH_TOOLS/fmtimage" "$img")")
  engine_rss+=("$(cat "$BENCH_TMP/rss")")
done
peer_best=$(printf '%s\n' "${peer[@]}" | bench_min)

# The program in tmux on a copy of the program directory.
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/tree" "$prog/A"
printf 'C: %s\nA: A A.IMG\n' "$BENCH_TMP/tree" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"
sock="$BENCH_TMP/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$BENCH_TMP"' EXIT
now_ns() { date +%s%N; }
wait_text() {  # TEXT: polls every 10 ms, up to 20 s
  local i
  for ((i = 0; i < 2000; i++)); do
    tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "format: '$1' did not appear" >&2
  tm capture-pane -p >&2
  return 1
}
tm new-session -d -x 80 -y 25 \
  "cd '$BENCH_TMP/tree' && TERM=xterm-256color /usr/bin/time -f %M -o '$BENCH_TMP/zrss' '$prog/zorbel'"
wait_text "Dateien/Verzeichnisse packen"
menu=()
for ((i = 0; i < runs; i++)); do
  head -c 1474560 /dev/urandom >"$prog/A.IMG"
  tm send-keys d; wait_text "Disketten formatieren"
  tm send-keys d; wait_text "ACHTUNG! Alle Daten"
  sleep 0.2
  t0=$(now_ns)
  tm send-keys Enter
  wait_text "Formatierung OK."
  t1=$(now_ns)
  menu+=("$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f\n", ns / 1e9 }')")
  tm send-keys Escape
  for ((j = 0; j < 200; j++)); do
    tm capture-pane -p | grep -qF "Formatierung OK." || break
    sleep 0.01
  done
done
tm send-keys Escape; sleep 0.2; tm send-keys Enter
for ((j = 0; j < 200; j++)); do [ -s "$BENCH_TMP/zrss" ] && break; sleep 0.05; done

bench_result "format A.IMG, engine (fmtimage)" \
  "$(printf '%s\n' "${engine[@]}" | bench_min)" "$peer_best" \
  "$(printf '%s\n' "${engine_rss[@]}" | sort -n | tail -1)"
bench_result "format A.IMG from the menu to Formatierung OK." \
  "$(printf '%s\n' "${menu[@]}" | bench_min)" "$peer_best" "$(cat "$BENCH_TMP/zrss" 2>/dev/null || echo 0)"
