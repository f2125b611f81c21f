# The kit's RAR writer and its self-extractor on a 200 MB tree (2 000 files
# of 100 KB of random data in 100 directories):
# - packers/RAR A -R (the kit's lister, then rarwrite storing every file)
#   against zip -0 -r storing the same tree (goal at most 1.2x);
# - the self-extractor made from that archive, run in an empty directory,
#   against bsdtar -x of the same archive (goal at most 1.2x);
# - packers/RAR X (kitx: each byte read once, every CRC tested on the way
#   into a file that gets its name only when right) against bsdtar -x
#   (goal at most 1.1x).
# Warm caches; each run writes into a fresh directory (the old one is moved
# aside, not removed, inside the timing).
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build rarwrite kitx sfxstub kitlist zb_bin_dir

tree="$BENCH_TMP/tree"
python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(100):
    where = os.path.join(root, f"ordner_{d:03d}")
    os.makedirs(where)
    for f in range(20):
        with open(os.path.join(where, f"datei_{f:02d}.bin"), "wb") as out:
            out.write(os.urandom(100000))
PY

rss="$BENCH_TMP/rss"
archive="$BENCH_TMP/BAUM.RAR"
peak() { grep -E '^[0-9]+$' "$rss" | bench_max; }

rar_ours() { rm -f "$archive"; (cd "$tree" && /usr/bin/time -f %M -a -o "$rss" "$kit/RAR" A -R "$archive"); }
rar_peer() { rm -f "$BENCH_TMP/BAUM.ZIP"; (cd "$tree" && zip -0 -q -r "$BENCH_TMP/BAUM.ZIP" .); }
: >"$rss"
bench_pairs rar_ours rar_peer
bsdtar -tf "$archive" >/dev/null 2>&1 || { echo "rar_sfx: bsdtar does not read the archive" >&2; exit 1; }
bench_row "RAR pack, 200 MB in 2 000 files (ours: packers/RAR A -R, peer: zip -0 -r)" "$(peak)"

rm -f "$BENCH_TMP/BAUM.EXE"
"$kit/sfxstub" --make "$archive" "$BENCH_TMP/BAUM.EXE" >/dev/null
mkdir -p "$BENCH_TMP/aside"
fresh() {
  [ ! -e "$BENCH_TMP/$1" ] || mv "$BENCH_TMP/$1" "$(mktemp -d "$BENCH_TMP/aside/$1.XXXXXX")/"
  mkdir "$BENCH_TMP/$1"
}
sfx_ours() { fresh ours && (cd "$BENCH_TMP/ours" && /usr/bin/time -f %M -a -o "$rss" "$BENCH_TMP/BAUM.EXE" </dev/null); }
sfx_peer() { fresh peer && bsdtar -xf "$archive" -C "$BENCH_TMP/peer"; }
: >"$rss"
bench_pairs sfx_ours sfx_peer
[ "$(find "$BENCH_TMP/aside" -name datei_00.bin | wc -l)" -ge $((2 * 100 * BENCH_RUNS)) ] ||
  { echo "rar_sfx: a run extracted nothing" >&2; exit 1; }
diff -r "$tree" "$BENCH_TMP/ours" >/dev/null || { echo "rar_sfx: the self-extractor did not give the tree back" >&2; exit 1; }
bench_row "RAR self-extractor, 200 MB in 2 000 files (peer: bsdtar -x)" "$(peak)"

kitx_ours() { fresh ours && /usr/bin/time -f %M -a -o "$rss" "$kit/RAR" X "$archive" "$BENCH_TMP/ours" >/dev/null; }
: >"$rss"
bench_pairs kitx_ours sfx_peer
diff -r "$tree" "$BENCH_TMP/ours" >/dev/null || { echo "rar_sfx: RAR X did not give the tree back" >&2; exit 1; }
bench_row "RAR X through kitx, each byte read once, CRC on the way, 200 MB in 2 000 files (peer: bsdtar -x)" "$(peak)"
