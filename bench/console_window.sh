# The packer console window under a flood: a child writes 50 MB of text
# lines. Ours: the child runs through the runcmd tool (console window, text
# output, redraws at a bounded rate) on an 80x25 pseudo-terminal whose
# output is thrown away. Peer: the same child straight on a pseudo-terminal
# whose output is thrown away. Best of three each; goal at most 1.2x and
# 20 MB.
source "$(dirname "$0")/common.bash"
bench_tmp
size=${ZB_BENCH_CONSOLE_BYTES:-50000000}
runs=${ZB_BENCH_RUNS:-3}

python3 - "$BENCH_TMP/lines.txt" "$size" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, "w") as f:
    written, i = 0, 0
    while written < size:
        line = f"Komprimiere: verzeichnis_{i % 97:02d}/datei_{i:07d}.txt  {i % 101:3d}%  OK\n"
        f.write(line)
        written += len(line)
        i += 1
PY

prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
printf 'C: %s\n' "$BENCH_TMP" > "$prog/ZORBEL.DRV"
printf '#!/bin/sh\nexec /bin/sh -c "${1#/C }"\n' > "$prog/benchsh"
chmod +x "$prog/benchsh"
child="cat $BENCH_TMP/lines.txt"

ours_run() {
  cd "$BENCH_TMP" && TERM=xterm-256color COMSPEC="$prog/benchsh" script -qfc \
    "stty rows 25 cols 80; exec /usr/bin/time -f %M -o '$BENCH_TMP/rss' '$ZB_BENCH_TOOLS/runcmd' --no-end '$prog' '$child'" \
    /dev/null </dev/null
}
peer_run() {
  cd "$BENCH_TMP" && TERM=xterm-256color script -qfc "stty rows 25 cols 80; exec $child" /dev/null </dev/null
}

ours=() peer=() rss=()
for ((i = 0; i < runs; i++)); do
  peer+=("$(bench_wall peer_run)")
  ours+=("$(bench_wall ours_run)")
  rss+=("$(cat "$BENCH_TMP/rss")")
done
bench_result "console window, $((size / 1000000)) MB of lines" \
  "$(printf '%s\n' "${ours[@]}" | bench_min)" "$(printf '%s\n' "${peer[@]}" | bench_min)" \
  "$(printf '%s\n' "${rss[@]}" | sort -n | tail -1)"
