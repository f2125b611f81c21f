# Helpers for the benchmark scripts (sourced by bench/*.sh; bench/run has
# built the tools and exported ZB_BENCH_TOOLS and ZB_BENCH_BIN).
set -euo pipefail
: "${ZB_BENCH_TOOLS:?run the benchmarks through bench/run}"
: "${ZB_BENCH_BIN:?run the benchmarks through bench/run}"

# A temporary directory removed when the script ends.
bench_tmp() {
  BENCH_TMP=$(mktemp -d /tmp/zbbench.XXXXXX)
  trap 'rm -rf "$BENCH_TMP"' EXIT
}

# Runs COMMAND... and prints its wall time in seconds.
bench_wall() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

# The smallest of the numbers on standard input.
bench_min() { sort -g | head -1; }

# One result line: NAME OURS PEER PEAK_KB (times in seconds).
bench_result() {
  awk -v n="$1" -v o="$2" -v p="$3" -v kb="$4" \
    'BEGIN { printf "%s | %.3f s | %.3f s | %.2fx | %.1f MB\n", n, o, p, (p > 0 ? o / p : 0), kb / 1024 }'
}
