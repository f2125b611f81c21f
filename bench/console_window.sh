# The packer console window under a flood: a child writes 50 MB of text
# lines. Ours: the runcmd tool runs the child as the program does, through
# the real interpreter zcmd (COMSPEC), in the console window with its text
# output and redraws at a bounded rate, on an 80x25 pseudo-terminal whose
# output is thrown away. Peer: the same child straight on a pseudo-terminal
# whose output is thrown away. Goal at most 1.2x and 20 MB.
source "$(dirname "$0")/common.bash"
bench_tmp
size=${ZB_BENCH_CONSOLE_BYTES:-50000000}

"$BENCH_PY" - "$BENCH_TMP/lines.txt" "$size" <<'PY'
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

# C: is the whole host, so that zcmd finds cat on the PATH and the file in
# the current directory.
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
printf 'C: /\n' >"$prog/ZORBEL.DRV"
rss="$BENCH_TMP/rss"

ours() {
  cd "$BENCH_TMP" && TERM=xterm-256color script -qfc \
    "stty rows 25 cols 80; exec /usr/bin/time -f %M -a -o '$rss' '$ZB_BENCH_TOOLS/runcmd' --no-end '$prog' 'CAT LINES.TXT'" \
    /dev/null </dev/null
}
peer() {
  cd "$BENCH_TMP" && TERM=xterm-256color script -qfc "stty rows 25 cols 80; exec cat lines.txt" /dev/null </dev/null
}
# The interpreter must really have run the child: its output ends in the
# window.
check=$(cd "$BENCH_TMP" && TERM=xterm-256color script -qfc \
  "stty rows 25 cols 80; exec '$ZB_BENCH_TOOLS/runcmd' --no-end '$prog' 'CAT LINES.TXT'" /dev/null </dev/null | tail -c 20000)
grep -qF "OK" <<<"$check" || { echo "console_window: the child's output did not reach the window" >&2; exit 1; }

: >"$rss"
bench_pairs ours peer
bench_row "console window, $((size / 1000000)) MB of lines through zcmd (peer: the child on a pty)" \
  "$(grep -E '^[0-9]+$' "$rss" | bench_max)"
