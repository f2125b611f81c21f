# The extraction's check and its writer against unzip alone:
# - a ZIP of 20 000 small files in 200 directories: the kit's look before an
#   extraction (kitentries) and the extraction through packers/PKUNZIP -d
#   (kitx) into a fresh target, against unzip -q into a fresh target (goal:
#   at most 1.2x);
# - a ZIP of 2 000 entries 200 directories deep, extracted again into the
#   same target (every file replaced after the look named it), against
#   unzip -o (no goal beyond linear: it must not hang).
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build kitx kitentries kitlist zb_bin_dir

python3 - "$BENCH_TMP/wide" "$BENCH_TMP/deep" <<'PY'
import os, sys
wide, deep = sys.argv[1], sys.argv[2]
for d in range(200):
    where = os.path.join(wide, f"ordner_{d:03d}")
    os.makedirs(where)
    for f in range(100):
        with open(os.path.join(where, f"datei_{f:03d}.txt"), "w") as out:
            out.write(f"{d} {f}\n" * 20)
where = deep
for d in range(200):
    where = os.path.join(where, f"t{d:03d}")
    os.makedirs(where)
    for f in range(9):
        with open(os.path.join(where, f"f{f}.txt"), "w") as out:
            out.write("x" * 700)
PY
(cd "$BENCH_TMP/wide" && zip -q -r "$BENCH_TMP/WIDE.ZIP" .)
(cd "$BENCH_TMP/deep" && zip -q -r "$BENCH_TMP/DEEP.ZIP" .)

rss="$BENCH_TMP/rss"
# The look and the extraction, as the program runs them one after the other.
ours() {
  /usr/bin/time -f %M -a -o "$rss" "$kit/kitentries" ZIP "$BENCH_TMP/$1" "$BENCH_TMP/ours" >/dev/null &&
    ZB_REPLACE=1 /usr/bin/time -f %M -a -o "$rss" "$kit/PKUNZIP" -d "$BENCH_TMP/$1" "$BENCH_TMP/ours" </dev/null
}

wide_ours() { bench_fresh ours && ours WIDE.ZIP; }
wide_peer() { bench_fresh peer && unzip -q "$BENCH_TMP/WIDE.ZIP" -d "$BENCH_TMP/peer"; }
: >"$rss"
bench_pairs wide_ours wide_peer
diff -r "$BENCH_TMP/wide" "$BENCH_TMP/ours" >/dev/null || { echo "extract_check: the tree did not come back" >&2; exit 1; }
bench_row "ZIP look and extraction, 20 000 files in 200 directories (ours: kitentries + PKUNZIP -d, peer: unzip)" "$(bench_peak "$rss")"

bench_fresh ours && ours DEEP.ZIP >/dev/null
bench_fresh peer && unzip -q "$BENCH_TMP/DEEP.ZIP" -d "$BENCH_TMP/peer"
deep_ours() { ours DEEP.ZIP; }
deep_peer() { unzip -q -o "$BENCH_TMP/DEEP.ZIP" -d "$BENCH_TMP/peer"; }
: >"$rss"
bench_pairs deep_ours deep_peer
diff -r "$BENCH_TMP/deep" "$BENCH_TMP/ours" >/dev/null || { echo "extract_check: the deep tree did not come back" >&2; exit 1; }
bench_row "ZIP again into the same target, 2 000 files 200 directories deep (ours: kitentries + PKUNZIP -d, peer: unzip -o)" "$(bench_peak "$rss")"
