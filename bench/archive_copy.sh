# Kopieren in the archive actions: the program's copy of a 100 MB archive
# through its 2048-byte buffer and the DOS services, against cp of the same
# file in the same run, and against dd with the same 2048-byte blocks. Warm
# caches, best of three each.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
build=$(dirname "$ZB_BENCH_TOOLS")

# bench/run builds the tools of the other benchmarks; this one is ours.
cmake --build "$build" --target copybench >"$BENCH_TMP/build.log" 2>&1 ||
  { cat "$BENCH_TMP/build.log" >&2; echo "archive_copy: the build failed" >&2; exit 1; }

src="$BENCH_TMP/DATEN.ARJ"
head -c 100000000 /dev/urandom > "$src"
mkdir -p "$BENCH_TMP/ours" "$BENCH_TMP/peer"
cat "$src" > /dev/null
ours=() peer=() dd2k=() rss=()
for ((i = 0; i < runs; i++)); do
  rm -f "$BENCH_TMP/ours/DATEN.ARJ" "$BENCH_TMP/peer/DATEN.ARJ"
  peer+=("$(bench_wall cp "$src" "$BENCH_TMP/peer/DATEN.ARJ")")
  rm -f "$BENCH_TMP/peer/DATEN.ARJ"
  dd2k+=("$(bench_wall dd if="$src" of="$BENCH_TMP/peer/DATEN.ARJ" bs=2048 status=none)")
  ours+=("$(bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/rss" "$ZB_BENCH_TOOLS/copybench" "$src" "$BENCH_TMP/ours")")
  rss+=("$(cat "$BENCH_TMP/rss")")
  cmp -s "$src" "$BENCH_TMP/ours/DATEN.ARJ" || { echo "archive_copy: the copy differs" >&2; exit 1; }
done
bench_result "archive copy, 100 MB, 2048-byte buffer (peer: cp)" \
  "$(printf '%s\n' "${ours[@]}" | bench_min)" "$(printf '%s\n' "${peer[@]}" | bench_min)" \
  "$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)"
# The same buffer size in a plain copy: what the 2048 bytes cost by themselves.
bench_result "archive copy, 100 MB, 2048-byte buffer (peer: dd bs=2048)" \
  "$(printf '%s\n' "${ours[@]}" | bench_min)" "$(printf '%s\n' "${dd2k[@]}" | bench_min)" \
  "$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)"
