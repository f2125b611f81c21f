# Whole-directory packs through the kit against the packer run alone on the
# same tree: ARJ (packers/ARJ, kitlist's patterns) against arj walking the
# tree itself, PKZIP (packers/PKZIP, one zip -@ run) against zip -r, on six
# trees (goal: at most 1.05x). Both sides store the same entries,
# directories included; every archive goes beside the tree, packed afresh.
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build kitlist zb_bin_dir

rss="$BENCH_TMP/rss"
tree="$BENCH_TMP/tree"
arj_archive="$BENCH_TMP/A.arj"
zip_archive="$BENCH_TMP/A.ZIP"
sub=
kit_arj() {
  rm -f "$arj_archive"
  (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/ARJ" A $sub -I1 "$arj_archive" </dev/null)
}
arj_alone() {
  rm -f "$arj_archive"
  if [ -n "$sub" ]; then
    (cd "$tree" && arj a -r -a1 -jf -i1 "$arj_archive" </dev/null)
  else
    (cd "$tree" && arj a -jf -i1 "$arj_archive" </dev/null)
  fi
}
kit_zip() {
  rm -f "$zip_archive"
  if [ -n "$sub" ]; then
    (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/PKZIP" -RP "$zip_archive" </dev/null)
  else
    (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/PKZIP" "$zip_archive" </dev/null)
  fi
}
zip_alone() {
  rm -f "$zip_archive"
  if [ -n "$sub" ]; then
    (cd "$tree" && zip -r "$zip_archive" . </dev/null)
  else
    (cd "$tree" && zip "$zip_archive" ./* </dev/null)
  fi
}
peak() { grep -E '^[0-9]+$' "$rss" | bench_max; }
same() {
  [ "$(arj l "$arj_archive" </dev/null | tail -1 | awk '{print $1}')" -gt 0 ] ||
    { echo "kit_pack: $1: empty ARJ archive" >&2; exit 1; }
  zip -T "$zip_archive" >/dev/null || { echo "kit_pack: $1: the ZIP archive does not test" >&2; exit 1; }
}

# One tree at a time: NAME DIRECTORIES FILES BYTES RUNS.
row() {
  rm -rf "$tree"
  bench_text_tree "$tree" "$2" "$3" "$4"
  if [ "$2" -gt 0 ]; then sub=-R; else sub=; fi
  : >"$rss"
  bench_pairs kit_arj arj_alone "$5"
  bench_row "ARJ pack, $1 (ours: packers/ARJ, peer: arj alone)" "$(peak)"
  : >"$rss"
  bench_pairs kit_zip zip_alone "$5"
  kit_arj >/dev/null 2>&1
  kit_zip >/dev/null 2>&1
  same "$1"
  bench_row "PKZIP pack, $1 (ours: packers/PKZIP, peer: zip alone)" "$(peak)"
}

row "200 MB, 2 000 files in 100 directories" 100 20 100000 3
row "200 MB, 20 000 files of 10 KB" 100 200 10000 3
row "200 MB, 100 000 files of 2 KB" 100 1000 2000 3
row "5 000 files in one directory" 0 5000 2000 "$BENCH_RUNS"
row "10 000 files in one directory" 0 10000 2000 "$BENCH_RUNS"
row "20 000 files in one directory" 0 20000 2000 "$BENCH_RUNS"
