# The main screen's pass with CountSubdirs on (SumDirTree through the DOS
# stand-in's size walk, the panel, DetectSubdirs), run by the sumtree tool,
# against `du -sb` on the same tree, warm caches, against plainwalk, a
# one-thread getdents64 + fstatat walk (the single-core floor), and against
# plainwalk --threads (as many threads as the walk may take, at most 8: the
# threaded floor). The tree shapes: files spread over many directories, one
# directory of 400 000 files, 5 000 to 40 000 directories side by side, and
# a chain of 2 000 directories each inside the one before; the siblings row
# against four walks of 10 000 checks that side-by-side directories cost
# what the same number in smaller groups costs. Goals: at most 0.7x du on
# the spread trees, 1.0x on 40 000 siblings and on the 400 000-file pass;
# 1.2x the threaded floor on 40 000 siblings and on the 400 000 files;
# 1.5x the one-thread floor and 1.0x du on the chain; 1.2x for the siblings
# against four walks of 10 000; peak memory 20 MB for the million files,
# 60 MB in the directory of 400 000. A key during a walk reaches the menu
# within 1.5x of the same key at an idle menu.
source "$(dirname "$0")/common.bash"
bench_tmp
trees="$BENCH_TMP/trees"
mkdir -p "$trees"

make_tree() { "$BENCH_PY" "$BENCH_DIR/make_tree.py" "$@"; }
make_tree spread "$trees/spread100k" 100000 10000
make_tree spread "$trees/spread1m" 1000000 50000
make_tree flat "$trees/flat400k" 400000
for n in 5000 10000 20000 40000; do make_tree siblings "$trees/siblings$n" "$n"; done
make_tree chain "$trees/chain2000" 2000
# The walk's own limit of threads: the cores it may run on, at most 8.
floor_threads=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# Our pass must count exactly what the files hold (no hard links here).
check() {
  local want got
  want=$(find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  got=$("$ZB_BENCH_TOOLS/sumtree" "$1")
  [ "$got" = "$want" ] || { echo "sum_tree: $1: our pass gave $got bytes, the files hold $want" >&2; exit 1; }
}

tree=
rss="$BENCH_TMP/rss"
ours() { /usr/bin/time -f %M -a -o "$rss" "$ZB_BENCH_TOOLS/sumtree" "$tree"; }
du_peer() { du -sb "$tree"; }
floor_peer() { "$ZB_BENCH_TOOLS/plainwalk" "$tree"; }
threaded_peer() { "$ZB_BENCH_TOOLS/plainwalk" --threads "$floor_threads" "$tree"; }
peak() { grep -E '^[0-9]+$' "$rss" | bench_max; }

row() {  # TREE NAME FLOORS (none, one, threaded or both)
  tree="$trees/$1"
  check "$tree"
  : >"$rss"
  bench_pairs ours du_peer
  bench_row "main-screen pass, $2 (peer: du -sb)" "$(peak)"
  if [ "$3" = one ] || [ "$3" = both ]; then
    : >"$rss"
    bench_pairs ours floor_peer
    bench_row "main-screen pass, $2 (peer: one-thread walk)" "$(peak)"
  fi
  if [ "$3" = threaded ] || [ "$3" = both ]; then
    : >"$rss"
    bench_pairs ours threaded_peer
    bench_row "main-screen pass, $2 (peer: $floor_threads-thread walk)" "$(peak)"
  fi
}
row spread100k "100 000 files in 10 000 directories" both
row spread1m "1 000 000 files in 50 000 directories" both
row flat400k "one directory of 400 000 files" both
for n in 5000 10000 20000; do
  row "siblings$n" "$(echo "$n" | sed 's/000$/ 000/') directories side by side" none
done
row siblings40000 "40 000 directories side by side" threaded
row chain2000 "a chain of 2 000 directories" one

# Linear: 40 000 siblings against four passes over 10 000.
tree="$trees/siblings40000"
: >"$rss"
four() { "$ZB_BENCH_TOOLS/sumtree" --repeat 4 "$trees/siblings10000"; }
bench_pairs ours four
bench_row "40 000 side by side (peer: our pass over 10 000, four times)" "$(peak)"

# A key pressed during a walk, on a pseudo-terminal: from the key to the
# menu's answer, against the same key at the menu of an empty directory.
# Goal: 1.5x.
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
printf 'C: %s\n' "$trees" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 1 >"$prog/ZORBEL.CFG"
mkdir -p "$trees/empty"
key_row() {  # TREE WHAT
  local name="key during the walk of $2 to the menu (peer: key at an idle menu)"
  if "$BENCH_PY" "$BENCH_DIR/key_latency.py" "$prog/zorbel" "$trees/$1" "$trees/empty" "$BENCH_RUNS" >"$BENCH_TMP/keys"; then
    bench_row_of "$BENCH_TMP/keys" "$name" ms
  else
    echo "$name | failed | | | |"
  fi
}
key_row spread1m "1 000 000 files"
key_row flat400k "one directory of 400 000 files"
