# The backup to diskettes of a 4 MB tree (half incompressible, half text),
# with everything the program adds: arj's test of the volumes and a
# diskette image per volume. Peer: the same "arj a -r -I1 -v1440" alone.
# ARJ_SW=-y answers arj's volume questions in both. Ours, twice:
# - the backup's engine (backuprun: the program's backup with the real
#   runner, arj through zcmd on a pseudo-terminal, on the headless screen),
#   from "Ja" to the end message; goal at most 1.3x;
# - the real program in tmux, timed from "Ja" at " Starten ? " to the end
#   message of a sound backup (polled every 10 ms); the end message's tone
#   sounds once the message is shown, so it is not counted; goal 1.5x.
# Paired runs (peer, then ours): medians, the median of the pairs' ratios
# and their spread.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
command -v arj >/dev/null && command -v mcopy >/dev/null ||
  { echo "backup: arj and mcopy are needed" >&2; exit 1; }

bench_build zorbel zcmd kitlist backuprun

tree="$BENCH_TMP/tree/DATEN"
mkdir -p "$tree/bin" "$tree/text"
for i in 1 2 3 4 5 6 7 8; do
  head -c 262144 /dev/urandom >"$tree/bin/r$i.bin"
  head -c 196608 /dev/urandom | base64 >"$tree/text/t$i.txt"
done
export ARJ_SW=-y

prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$prog/A" "$BENCH_TMP/peer"
printf 'C: %s\nA: A A.IMG\n' "$BENCH_TMP/tree" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"

peer_run() { (cd "$tree" && arj a -r -I1 -v1440 "$BENCH_TMP/peer/DATEN" </dev/null); }

sock="$BENCH_TMP/tmux.sock"
tm() { tmux -S "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$BENCH_TMP"' EXIT
now_ns() { date +%s%N; }
wait_text() {  # TEXT: polls every 10 ms, up to 60 s
  local i
  for ((i = 0; i < 6000; i++)); do
    tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "backup: '$1' did not appear" >&2
  tm capture-pane -p >&2
  return 1
}
tm new-session -d -x 80 -y 25 \
  "cd '$tree' && TERM=xterm-256color /usr/bin/time -f %M -o '$BENCH_TMP/zrss' '$prog/zorbel'"
wait_text "Dateien/Verzeichnisse packen"

engine=() epeer=() erss=0
for ((i = 0; i < runs; i++)); do
  rm -f "$BENCH_TMP/peer/"* "$prog/A/"* "$prog"/DATEN-*.IMG
  epeer+=("$(bench_wall peer_run)")
  engine+=("$(cd "$tree" && bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/erss" "$ZB_BENCH_TOOLS/backuprun" "$prog")")
  [ -s "$prog/DATEN-3.IMG" ] || { echo "backup: backuprun made no third image" >&2; exit 1; }
  erss=$(( $(cat "$BENCH_TMP/erss") > erss ? $(cat "$BENCH_TMP/erss") : erss ))
done

ours=() peer=()
for ((i = 0; i < runs; i++)); do
  rm -f "$BENCH_TMP/peer/"*
  peer+=("$(bench_wall peer_run)")
  ls "$BENCH_TMP/peer" | grep -qi 'DATEN\.a02' || { echo "backup: the peer made no three volumes" >&2; exit 1; }

  # Formatting first empties A:, so no old set is asked about.
  tm send-keys d; wait_text "Disketten formatieren"
  tm send-keys d; wait_text "ACHTUNG! Alle Daten"
  tm send-keys Enter; wait_text "Formatierung OK."
  tm send-keys Escape; wait_text "Dateien/Verzeichnisse packen"
  rm -f "$prog"/DATEN-*.IMG
  tm send-keys d; wait_text "Backup auf Diskette(n)"
  tm send-keys b; wait_text "Archivname: DATEN"
  tm send-keys Enter; wait_text "Starten ?"
  sleep 0.2
  t0=$(now_ns)
  tm send-keys Enter
  wait_text "Backup beendet:  Prüfung OK."
  t1=$(now_ns)
  ours+=("$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f\n", ns / 1e9 }')")
  [ -s "$prog/DATEN-3.IMG" ] || { echo "backup: no third image" >&2; exit 1; }
  tm send-keys Escape; wait_text "Dateien/Verzeichnisse packen"
done
tm send-keys Escape; sleep 0.2; tm send-keys Enter
for ((j = 0; j < 200; j++)); do [ -s "$BENCH_TMP/zrss" ] && break; sleep 0.05; done

BENCH_OURS=("${engine[@]}") BENCH_PEER=("${epeer[@]}")
bench_row "backup 4 MB with arj t and images, engine (backuprun)" "$erss"
BENCH_OURS=("${ours[@]}") BENCH_PEER=("${peer[@]}")
bench_row "backup 4 MB with arj t and images, from the menu" "$(cat "$BENCH_TMP/zrss" 2>/dev/null || echo 0)"
