# Extracting a 1 GB .tar.zst (256 files of 4 MB in 16 directories, half of
# them random, half text) as the program does it: the kit's reader looks at
# every entry first (kitentries), then the kit's checked extractor writes
# every file beneath the target (kitx x TAR), against tar --zstd -xf alone
# (goal: at most 1.0x, memory under 20 MB). Warm caches; each run writes
# into a fresh directory (the old one is moved aside, not removed, inside
# the timing).
source "$(dirname "$0")/common.bash"
bench_tmp
kit="$ZB_BENCH_BIN/packers"

bench_build kitx kitentries zb_bin_dir

tree="$BENCH_TMP/tree"
python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(1)
words = [b"archiv", b"datei", b"verzeichnis", b"packer", b"diskette", b"entpacken", b"liste"]
for d in range(16):
    where = os.path.join(root, f"ordner_{d:02d}")
    os.makedirs(where)
    for f in range(16):
        with open(os.path.join(where, f"datei_{f:02d}.bin"), "wb") as out:
            if f % 2:
                out.write(os.urandom(4 << 20))
            else:
                line = b" ".join(random.choice(words) for _ in range(12)) + b"\n"
                out.write((line * ((4 << 20) // len(line) + 1))[: 4 << 20])
PY
archive="$BENCH_TMP/BAUM.TAR.ZST"
tar --zstd -cf "$archive" -C "$tree" .

rss="$BENCH_TMP/rss"
ours() {
  bench_fresh ours
  /usr/bin/time -f %M -a -o "$rss" "$kit/kitentries" TAR "$archive" "$BENCH_TMP/ours" >/dev/null
  /usr/bin/time -f %M -a -o "$rss" "$kit/kitx" x TAR "$archive" "$BENCH_TMP/ours" >/dev/null
}
peer() { bench_fresh peer && tar --zstd -xf "$archive" -C "$BENCH_TMP/peer"; }
: >"$rss"
bench_pairs ours peer
diff -r "$tree" "$BENCH_TMP/ours" >/dev/null || { echo "tar_zst: the extraction did not give the tree back" >&2; exit 1; }
bench_row "TAR X of a 1 GB .tar.zst: kitentries, then kitx x TAR (peer: tar --zstd -xf)" "$(bench_peak "$rss")"
