# Start-up to the full first screen (the main menu over the panel of an
# empty directory) on a pseudo-terminal, against a bare ncurses program
# that draws one full screen (barescreen), each started afresh, in turn.
# Goals: at most 1.3x, and at most 5 MB resident at the menu.
source "$(dirname "$0")/common.bash"
bench_tmp
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/leer"
printf 'C: %s\n' "$BENCH_TMP/leer" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 1 >"$prog/ZORBEL.CFG"
name="start-up to the full first screen (peer: bare ncurses screen)"
if "$BENCH_PY" "$BENCH_DIR/startup.py" "$prog/zorbel" "$ZB_BENCH_TOOLS/barescreen" "$BENCH_TMP/leer" \
    "${ZB_BENCH_STARTS:-20}" >"$BENCH_TMP/starts"; then
  bench_row_of "$BENCH_TMP/starts" "$name" ms
else
  echo "$name | failed | | | |"
fi
