# Packing LHA archives. Two kinds of rows, each from paired runs (the order
# of the pair alternates) with the median of the per-pair ratios:
# - the kit's writer lhapack against jlha (Java) packing the same tree
#   (goal: faster, under 20 MB peak memory);
# - the whole kit (packers/LHA: listing the names, then one lhapack run)
#   against lhapack alone with the names listed beforehand, on five trees
#   (goal: at most 1.05x).
# File contents are slices of a text pool, so compression has work to do.
source "$(dirname "$0")/common.bash"
bench_tmp
runs=${ZB_BENCH_RUNS:-3}
build=$(dirname "$ZB_BENCH_TOOLS")
kit="$ZB_BENCH_BIN/packers"

cmake --build "$build" --target lhapack zb_bin_dir >"$BENCH_TMP/build.log" 2>&1 ||
  { cat "$BENCH_TMP/build.log" >&2; echo "lha_pack: the build failed" >&2; exit 1; }

# make_tree DIR DIRECTORIES FILES_PER_DIRECTORY BYTES_PER_FILE (DIRECTORIES
# 0: the files lie in DIR itself).
make_tree() {
  python3 - "$@" <<'PY'
import os, random, sys
root, dirs, files, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rnd = random.Random(1)
words = ["".join(rnd.choice("abcdefghijklmnopqrstuvwxyzäöü ") for _ in range(rnd.randrange(2, 12)))
         for _ in range(4000)]
pool = " ".join(rnd.choice(words) for _ in range(400000)).encode()
for d in range(max(dirs, 1)):
    where = os.path.join(root, f"Ordner {d:03d}") if dirs else root
    os.makedirs(where, exist_ok=True)
    for f in range(files):
        at = rnd.randrange(0, len(pool) - size)
        with open(os.path.join(where, f"Datei_{f:05d}.txt"), "wb") as out:
            out.write(pool[at:at + size])
PY
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired NAME PEER_COMMAND OURS_COMMAND: runs both, each after removing the
# archive $BENCH_TMP/A.LZH, in the tree $tree; prints the result row.
paired() {
  local name=$1 peer=$2 ours=$3 i o p
  local -a os=() ps=() rs=() kb=()
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      rm -f "$BENCH_TMP/A.LZH"; p=$(cd "$tree" && bench_wall sh -c "$peer")
      rm -f "$BENCH_TMP/A.LZH"; o=$(cd "$tree" && bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/rss" sh -c "$ours")
    else
      rm -f "$BENCH_TMP/A.LZH"; o=$(cd "$tree" && bench_wall /usr/bin/time -f %M -o "$BENCH_TMP/rss" sh -c "$ours")
      rm -f "$BENCH_TMP/A.LZH"; p=$(cd "$tree" && bench_wall sh -c "$peer")
    fi
    lhasa t "$BENCH_TMP/A.LZH" >/dev/null || { echo "lha_pack: $name: the archive does not test" >&2; exit 1; }
    os+=("$o") ps+=("$p") kb+=("$(cat "$BENCH_TMP/rss")")
    rs+=("$(awk -v o="$o" -v p="$p" 'BEGIN { print (p > 0 ? o / p : 0) }')")
  done
  awk -v n="$name" -v o="$(printf '%s\n' "${os[@]}" | median)" -v p="$(printf '%s\n' "${ps[@]}" | median)" \
    -v r="$(printf '%s\n' "${rs[@]}" | median)" -v kb="$(printf '%s\n' "${kb[@]}" | sort -n | tail -1)" \
    'BEGIN { printf "%s | %.3f s | %.3f s | %.2fx | %.1f MB\n", n, o, p, r, kb / 1024 }'
}

# One tree at a time: NAME DIRECTORIES FILES BYTES JLHA(yes/no).
row() {
  tree="$BENCH_TMP/tree"
  rm -rf "$tree"
  make_tree "$tree" "$2" "$3" "$4"
  local mode=-R flat=
  [ "$2" -gt 0 ] || { mode= flat=1; }
  if [ -n "$flat" ]; then
    (cd "$tree" && find . -mindepth 1 -maxdepth 1 -type f -printf '%P\0' | LC_ALL=C sort -z) >"$BENCH_TMP/list"
  else
    (cd "$tree" && find . -mindepth 1 \( -type d -printf '%P/\0' -o -type f -printf '%P\0' \) | LC_ALL=C sort -z) >"$BENCH_TMP/list"
  fi
  cat -- "$tree"/* >/dev/null 2>&1 || true
  local alone="'$kit/lhapack' -0 '$BENCH_TMP/A.LZH' <'$BENCH_TMP/list' >/dev/null"
  if [ "$5" = yes ]; then
    if command -v jlha >/dev/null 2>&1; then
      paired "LHA: lhapack / jlha, $1" "jlha a '$BENCH_TMP/A.LZH' * >/dev/null" "$alone"
    else
      echo "LHA: lhapack / jlha, $1 | jlha not installed | | |"
    fi
  fi
  paired "LHA: kit / lhapack alone, $1" "$alone" "'$kit/LHA' A $mode '$BENCH_TMP/A.LZH' >/dev/null"
}

row "200 MB, 2 000 files in 100 directories" 100 20 100000 yes
row "200 MB, 20 000 files of 10 KB" 100 200 10000 yes
row "200 MB, 100 000 files of 2 KB" 100 1000 2000 no
row "5 000 files in one directory" 0 5000 2000 no
row "20 000 files in one directory" 0 20000 2000 no
