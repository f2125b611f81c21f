# Formatting the 1.44 MB image of drive A:. Ours, twice: the formatter's
# engine alone (fmtimage: every track through the sector-file back end,
# then the system area), and the real program on a pseudo-terminal, timed
# with a millisecond clock from the Enter that confirms to "Formatierung
# OK." on its screen. Peer: dd writing the image's 2880 sectors one by one,
# then mkfs.fat laying down the same FAT12 file system on it. Goal well
# under a second from the menu.
source "$(dirname "$0")/common.bash"
bench_tmp
[ -x "$ZB_BENCH_BIN/zorbel" ] || { echo "format: no zorbel in $ZB_BENCH_BIN" >&2; exit 1; }

img="$BENCH_TMP/A.IMG"
rss="$BENCH_TMP/rss"
peer() {
  dd if=/dev/zero of="$img.peer" bs=512 count=2880 status=none &&
    mkfs.fat -F 12 -M 0xF0 -r 224 -s 1 -f 2 -S 512 "$img.peer" >/dev/null
}
engine() { /usr/bin/time -f %M -a -o "$rss" "$ZB_BENCH_TOOLS/fmtimage" "$img"; }
: >"$rss"
bench_pairs engine peer
bench_row "format A.IMG, engine (fmtimage)" "$(grep -E '^[0-9]+$' "$rss" | bench_max)" ms

# The program on a copy of the program directory.
prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$BENCH_TMP/tree" "$prog/A"
printf 'C: %s\nA: A A.IMG\n' "$BENCH_TMP/tree" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" "" "" "" "" 0 0 1 0 0 >"$prog/ZORBEL.CFG"
"$BENCH_PY" "$BENCH_DIR/format_menu.py" "$prog/zorbel" "$BENCH_TMP/tree" "$prog/A.IMG" "$BENCH_RUNS" >"$BENCH_TMP/menu"
bench_row_of "$BENCH_TMP/menu" "format A.IMG from the menu to Formatierung OK. (pty, ms clock)" ms
