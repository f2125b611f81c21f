# Helpers for the benchmark scripts (sourced by bench/*.sh; bench/run has
# built the tools and exported ZB_BENCH_TOOLS and ZB_BENCH_BIN).
#
# Every row compares ours with a peer measured in the same run, in turn
# (ours, peer, ours, peer, ...) after one warm-up run of each, so that a
# change of the machine's load hits both alike. A row gives the median of
# each side's times, the median of the pair-by-pair ratios and their
# spread (the smallest and the largest ratio of a pair).
set -euo pipefail
: "${ZB_BENCH_TOOLS:?run the benchmarks through bench/run}"
: "${ZB_BENCH_BIN:?run the benchmarks through bench/run}"
BENCH_RUNS=${ZB_BENCH_RUNS:-5}
BENCH_PY=/usr/bin/python3  # the system's, with python3-pyte
BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# bench_build TARGET...: builds the targets in the bench build (beside
# ZB_BENCH_TOOLS); on failure shows the build's output and ends the script.
bench_build() {
  local log="$BENCH_TMP/build.log"
  cmake --build "$(dirname "$ZB_BENCH_TOOLS")" --target "$@" >"$log" 2>&1 ||
    { cat "$log" >&2; echo "$(basename "$0" .sh): the build failed" >&2; exit 1; }
}

# A temporary directory removed when the script ends.
bench_tmp() {
  BENCH_TMP=$(mktemp -d /tmp/zbbench.XXXXXX)
  trap 'rm -rf "$BENCH_TMP"' EXIT
}

# Runs COMMAND... (a function or a program) and prints its wall time in
# seconds; its own output is thrown away.
bench_wall() {
  local t0=$EPOCHREALTIME t1
  "$@" >/dev/null 2>&1
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}

# Runs OURS and PEER (functions or programs without arguments) in turn,
# RUNS times each (default BENCH_RUNS), after a warm-up run of each. The
# times in seconds are left in BENCH_OURS and BENCH_PEER.
bench_pairs() {
  local ours=$1 peer=$2 runs=${3:-$BENCH_RUNS} i
  BENCH_OURS=() BENCH_PEER=()
  "$ours" >/dev/null 2>&1 || true
  "$peer" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    BENCH_OURS+=("$(bench_wall "$ours")")
    BENCH_PEER+=("$(bench_wall "$peer")")
  done
}

# One result row: NAME PEAK_KB [UNIT], from BENCH_OURS and BENCH_PEER
# (times in seconds; UNIT ms shows them in milliseconds).
bench_row() {
  local name=$1 kb=$2 unit=${3:-s}
  paste <(printf '%s\n' "${BENCH_OURS[@]}") <(printf '%s\n' "${BENCH_PEER[@]}") |
    awk -v n="$name" -v kb="$kb" -v unit="$unit" '
      function median(a, k,   i, j, t) {
        for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
      }
      { o[NR] = $1; p[NR] = $2; r[NR] = ($2 > 0 ? $1 / $2 : 0) }
      END {
        k = NR; mo = median(o, k); mp = median(p, k); mr = median(r, k)
        lo = r[1]; hi = r[k]  # sorted by median()
        f = unit == "ms" ? 1000 : 1
        fmt = unit == "ms" ? "%s | %.1f ms | %.1f ms | %.2fx | %.2f-%.2fx | %.1f MB\n" : "%s | %.3f s | %.3f s | %.2fx | %.2f-%.2fx | %.1f MB\n"
        printf fmt, n, mo * f, mp * f, mr, lo, hi, kb / 1024
      }'
}

# One result row from FILE, whose lines hold ours in seconds, the peer's
# in seconds and a peak memory in KB (as menu_flows.print_pairs prints
# them): bench_row_of FILE NAME [UNIT], the peak the largest of the lines.
bench_row_of() {
  BENCH_OURS=($(awk '{ print $1 }' "$1"))
  BENCH_PEER=($(awk '{ print $2 }' "$1"))
  bench_row "$2" "$(awk '{ print $3 }' "$1" | bench_max)" "${3:-s}"
}

# The largest number on standard input (peak memory of several runs).
bench_max() { sort -n | tail -1; }

# The peak resident size in KB of the runs that /usr/bin/time -f %M -a -o
# FILE noted in FILE.
bench_peak() { grep -E '^[0-9]+$' "$1" | bench_max; }

# An empty directory BENCH_TMP/NAME for a run to extract into; the one of
# the run before is moved aside, so that no run's time goes to removing it.
bench_fresh() {
  mkdir -p "$BENCH_TMP/aside"
  [ ! -e "$BENCH_TMP/$1" ] || mv "$BENCH_TMP/$1" "$(mktemp -d "$BENCH_TMP/aside/$1.XXXXXX")/"
  mkdir "$BENCH_TMP/$1"
}

# A private tmux server for the real program: bench_tm ARGS... runs tmux on
# the socket BENCH_SOCK in BENCH_TMP (call bench_tmp, then bench_tmux; the
# server ends with the script; a script that starts the program anew sets a
# new BENCH_SOCK for each start, so that no start meets a server still
# shutting down), bench_wait_text TEXT [SECONDS] polls the screen every
# 10 ms for TEXT (default 30 s) and fails, showing the screen, when it never
# comes.
bench_tm() { tmux -S "${BENCH_SOCK:-$BENCH_TMP/tmux.sock}" -f /dev/null "$@"; }
bench_tmux() {
  trap 'bench_tm kill-server 2>/dev/null || true; rm -rf "$BENCH_TMP"' EXIT
}
bench_wait_text() {
  local i limit=$((${2:-30} * 100))
  for ((i = 0; i < limit; i++)); do
    bench_tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "$(basename "$0" .sh): '$1' did not appear" >&2
  bench_tm capture-pane -p >&2
  return 1
}

# bench_backup_tree BIN_DIR TEXT_DIR: the backup's 4 MB, three volumes of
# arj's: eight incompressible files of 256 KB into BIN_DIR and eight of
# 256 KB of base64 text into TEXT_DIR (the same directory or not).
bench_backup_tree() {
  local i
  mkdir -p "$1" "$2"
  for i in 1 2 3 4 5 6 7 8; do
    head -c 262144 /dev/urandom >"$1/r$i.bin"
    head -c 196608 /dev/urandom | base64 >"$2/t$i.txt"
  done
}

# bench_text_tree DIR DIRECTORIES FILES_PER_DIRECTORY BYTES_PER_FILE
# (DIRECTORIES 0: the files lie in DIR itself). File contents are slices of
# a text pool, so compression has work to do.
bench_text_tree() {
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
