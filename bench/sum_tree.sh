# The size of a directory tree as the main screen sums it (SumDirTree
# through the DOS services: find first/next, change directory, 8.3 aliases
# for host names), against `du -sb` on the same tree: 100 000 files in
# 10 000 directories, names as Linux trees have them (lower case, longer
# than 8.3). Warm caches, best of three each; goal at most 1.5x.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
tree="$BENCH_TMP/tree"

python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(1)
n = 0
for top in range(100):
    for sub in range(100):
        # 100 top directories with 99 subdirectories each: 10 000 in all.
        d = os.path.join(root, f"projekt_{top:03d}") if sub == 0 else \
            os.path.join(root, f"projekt_{top:03d}", f"Unterordner {sub:02d}")
        os.makedirs(d, exist_ok=True)
        for f in range(10):
            name = f"datei_{n:06d}.txt" if f % 3 else f"D{n:06d}.DAT"
            with open(os.path.join(d, name), "wb") as out:
                out.write(b"x" * rnd.randrange(0, 3000))
            n += 1
PY
expected=$(find "$tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
got=$("$ZB_BENCH_TOOLS/sumtree" "$tree")
[ "$got" = "$expected" ] || { echo "sum_tree: SumDirTree gave $got bytes, the files hold $expected" >&2; exit 1; }

ours=() peer=() rss=()
du -sb "$tree" >/dev/null
for ((i = 0; i < runs; i++)); do
  peer+=("$(bench_wall du -sb "$tree")")
  ours+=("$(bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/rss" "$ZB_BENCH_TOOLS/sumtree" "$tree")")
  rss+=("$(cat "$BENCH_TMP/rss")")
done
bench_result "SumDirTree, 100 000 files in 10 000 directories" \
  "$(printf '%s\n' "${ours[@]}" | bench_min)" "$(printf '%s\n' "${peer[@]}" | bench_min)" \
  "$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)"
