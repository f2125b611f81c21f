# Packing LHA archives, three kinds of rows:
# - the kit's writer lhapack against jlha (Java) packing the same tree
#   (goal: at most 0.5x, under 20 MB peak memory);
# - lhapack against 7zz a -tzip -mx1 (deflate at its fastest, in parallel)
#   on a mixed tree of 1 GB (text, machine code, incompressible bytes, small
#   files, one large file), both on 4 cores (goal: at most 2x);
# - the whole kit (packers/LHA: listing the names, then one lhapack run)
#   against lhapack alone with the names listed beforehand, on five trees
#   (goal: at most 1.05x).
# lhapack takes the lister's records (each name with what the walk saw of
# it), so every list given to it alone is made by kitlist beforehand.
# File contents are slices of a text pool, so compression has work to do.
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build lhapack kitlist zb_bin_dir

rss="$BENCH_TMP/rss"
archive="$BENCH_TMP/A.LZH"
tree="$BENCH_TMP/tree"
mode=
# Each run packs afresh, inside the tree as the program's packs do.
alone() { rm -f "$archive"; (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/lhapack" -0 "$archive" <"$BENCH_TMP/list"); }
alone_peer() { rm -f "$archive"; (cd "$tree" && "$kit/lhapack" -0 "$archive" <"$BENCH_TMP/list"); }
kit_lha() { rm -f "$archive"; (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/LHA" A $mode "$archive"); }
jlha_peer() { rm -f "$archive"; (cd "$tree" && jlha a "$archive" *); }
peak() { grep -E '^[0-9]+$' "$rss" | bench_max; }
tested() { lhasa t "$archive" >/dev/null || { echo "lha_pack: $1: the archive does not test" >&2; exit 1; }; }

# One tree at a time: NAME DIRECTORIES FILES BYTES JLHA(yes/no) RUNS.
row() {
  rm -rf "$tree"
  bench_text_tree "$tree" "$2" "$3" "$4"
  if [ "$2" -gt 0 ]; then
    mode=-R
    (cd "$tree" && "$kit/kitlist" tree "$archive") >"$BENCH_TMP/list"
  else
    mode=
    (cd "$tree" && "$kit/kitlist" flat "$archive") >"$BENCH_TMP/list"
  fi
  if [ "$5" = yes ]; then
    if command -v jlha >/dev/null 2>&1; then
      : >"$rss"
      bench_pairs alone jlha_peer "$6"
      tested "$1"
      bench_row "LHA pack, $1 (ours: lhapack, peer: jlha)" "$(peak)"
    else
      echo "LHA pack, $1 (peer: jlha) | jlha not installed | | | |"
    fi
  fi
  : >"$rss"
  bench_pairs kit_lha alone_peer "$6"
  tested "$1"
  bench_row "LHA pack, $1 (ours: packers/LHA, peer: lhapack alone)" "$(peak)"
}

# The mixed tree on 4 cores (fewer where the run has fewer).
mixed="$BENCH_TMP/mixed"
"$BENCH_PY" "$BENCH_DIR/make_mixed.py" "$mixed" "${ZB_BENCH_MIXED_MB:-1024}"
(cd "$mixed" && "$kit/kitlist" tree "$archive") >"$BENCH_TMP/mixed.list"
four=$(( $(nproc) < 4 ? $(nproc) : 4 ))
on_four() { taskset -c "0-$((four - 1))" "$@"; }  # bench/run gives the cores from 0 on
zip_archive="$BENCH_TMP/A.ZIP"
mixed_lha() { rm -f "$archive"; (cd "$mixed" && on_four /usr/bin/time -f %M -a -o "$rss" "$kit/lhapack" -0 "$archive" <"$BENCH_TMP/mixed.list"); }
mixed_zip() { rm -f "$zip_archive"; (cd "$mixed" && on_four 7zz a -tzip -mx1 "$zip_archive" .); }
if command -v 7zz >/dev/null 2>&1; then
  : >"$rss"
  bench_pairs mixed_lha mixed_zip 3
  tested "mixed tree"
  bench_row "LHA pack, 1 GB mixed tree on $four cores (ours: lhapack, peer: 7zz a -tzip -mx1)" "$(peak)"
  echo "lha_pack: mixed tree: lhapack $(stat -c %s "$archive") bytes, 7zz $(stat -c %s "$zip_archive") bytes" >&2
else
  echo "LHA pack, 1 GB mixed tree (peer: 7zz) | 7zz not installed | | | |"
fi
rm -rf "$mixed"

row "200 MB, 2 000 files in 100 directories" 100 20 100000 yes 3
row "200 MB, 20 000 files of 10 KB" 100 200 10000 yes 3
row "200 MB, 100 000 files of 2 KB" 100 1000 2000 no 3
row "5 000 files in one directory" 0 5000 2000 no "$BENCH_RUNS"
row "20 000 files in one directory" 0 20000 2000 no "$BENCH_RUNS"
