# The backup to diskettes of a 4 MB tree (half incompressible, half text),
# with everything the program adds: arj's test of the volumes and a
# diskette image per volume. Peer: the same "arj a -r -I1 -v1440" alone.
# ARJ_SW=-y answers arj's volume questions in both. Ours, twice:
# - the backup's engine (backuprun: the program's backup with the real
#   runner, arj through zcmd on a pseudo-terminal, on the headless screen),
#   from "Ja" to the end message; goal at most 1.3x;
# - the real program on a pseudo-terminal (backup_menu.py), timed from
#   "Ja" at " Starten ? " to the end message of a sound backup on the
#   screen; the end message's tone sounds once the message is shown, so it
#   is not counted; goal 1.5x.
# Paired runs (peer, then ours): medians, the median of the pairs' ratios
# and their spread.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
command -v arj >/dev/null && command -v mcopy >/dev/null ||
  { echo "backup: arj and mcopy are needed" >&2; exit 1; }

bench_build zorbel zcmd kitlist backuprun

tree="$BENCH_TMP/tree/DATEN"
bench_backup_tree "$tree/bin" "$tree/text"
export ARJ_SW=-y

prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$prog/A" "$BENCH_TMP/peer"
printf 'C: %s\nA: A A.IMG\n' "$BENCH_TMP/tree" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"

peer_run() { (cd "$tree" && arj a -r -I1 -v1440 "$BENCH_TMP/peer/DATEN" </dev/null); }

engine=() epeer=() erss=0
for ((i = 0; i < runs; i++)); do
  rm -f "$BENCH_TMP/peer/"* "$prog/A/"* "$prog"/DATEN-*.IMG
  epeer+=("$(bench_wall peer_run)")
  engine+=("$(cd "$tree" && bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/erss" "$ZB_BENCH_TOOLS/backuprun" "$prog")")
  [ -s "$prog/DATEN-3.IMG" ] || { echo "backup: backuprun made no third image" >&2; exit 1; }
  erss=$(( $(cat "$BENCH_TMP/erss") > erss ? $(cat "$BENCH_TMP/erss") : erss ))
done
"$BENCH_PY" "$BENCH_DIR/backup_menu.py" "$prog/zorbel" "$tree" "$prog" "$runs" >"$BENCH_TMP/menu"

BENCH_OURS=("${engine[@]}") BENCH_PEER=("${epeer[@]}")
bench_row "backup 4 MB with arj t and images, engine (backuprun)" "$erss"
bench_row_of "$BENCH_TMP/menu" "backup 4 MB with arj t and images, from the menu"
