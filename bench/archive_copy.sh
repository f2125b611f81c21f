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

# The copy as the user sees it: the real program on a pseudo-terminal
# with a millisecond clock (copy_menu.py), from Enter at "Kopieren nach:"
# until "fertig!" is on the screen, against cp followed by sync, in turn.
# Goal at most 1.1x.
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/c/WORK"
mv "$src" "$BENCH_TMP/c/WORK/DATEN.ARJ"
printf 'C: %s\n' "$BENCH_TMP/c" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"
"$BENCH_PY" "$BENCH_DIR/copy_menu.py" "$prog/zorbel" "$BENCH_TMP/c/WORK" "$BENCH_TMP/c/WORK/DATEN.ARJ" \
  "$BENCH_TMP/c/KOPIE" "$BENCH_TMP/peer" "$BENCH_RUNS" >"$BENCH_TMP/menu"
bench_row_of "$BENCH_TMP/menu" "archive copy, 100 MB, as the user sees it (peer: cp, then sync of the copy)"
