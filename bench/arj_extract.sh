# ARJ X as the program runs it for "Entpacken" of an ARJ archive: the kit's
# look before an extraction (kitentries ARJ), then packers/ARJ X -Y -VV
# (arjx: the kit's own decoder, every CRC tested, every file placed beneath
# the target), against arj x alone into a fresh target (goal: at most
# 1.05x), on two trees of text files: 20 000 of 10 KB and 100 000 of 2 KB,
# in 100 directories each.
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build arjx kitentries kitlist zb_bin_dir

rss="$BENCH_TMP/rss"
tree="$BENCH_TMP/tree"
archive="$BENCH_TMP/A.ARJ"
ours() {
  bench_fresh ours
  /usr/bin/time -f %M -a -o "$rss" "$kit/kitentries" ARJ "$archive" "$BENCH_TMP/ours" >/dev/null &&
    /usr/bin/time -f %M -a -o "$rss" "$kit/ARJ" X -Y -VV "$archive" "$BENCH_TMP/ours/" </dev/null
}
peer() { bench_fresh peer && arj x -y "$archive" "$BENCH_TMP/peer/" </dev/null; }

# One tree at a time: NAME DIRECTORIES FILES BYTES.
row() {
  rm -rf "$tree" "$archive"
  bench_text_tree "$tree" "$2" "$3" "$4"
  (cd "$tree" && arj a -r -a1 -jf -i1 "$archive" >/dev/null </dev/null)
  : >"$rss"
  bench_pairs ours peer
  diff -r "$tree" "$BENCH_TMP/ours" >/dev/null || { echo "arj_extract: $1: the tree did not come back" >&2; exit 1; }
  diff -r "$tree" "$BENCH_TMP/peer" >/dev/null || { echo "arj_extract: $1: arj did not give the tree back" >&2; exit 1; }
  bench_row "ARJ X, $1 (ours: kitentries + packers/ARJ X, peer: arj x)" "$(bench_peak "$rss")"
}

row "20 000 files of 10 KB in 100 directories" 100 200 10000
row "100 000 files of 2 KB in 100 directories" 100 1000 2000
