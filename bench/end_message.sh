# How soon the end message follows the end of the work (goal: 10 ms), for a
# pack, an extraction, the archive copy and the backup through the menus of
# the real program on a pseudo-terminal (end_message.py): from the exit of
# the packer's command interpreter, or the close of the copied file, until
# the end message is on the screen. Ours is the median of the runs, the
# peer column the goal; the ratio is the median's share of it.
source "$(dirname "$0")/common.bash"
bench_tmp
command -v arj >/dev/null || { echo "end_message: arj is needed" >&2; exit 1; }
bench_build zorbel zcmd kitlist zb_bin_dir

root="$BENCH_TMP/c"
mkdir -p "$root/WORK"
# The backup's tree, flat (no subdirectory question at the pack); the
# archive to extract and copy holds 200 text files.
bench_backup_tree "$root/DATEN" "$root/DATEN"
bench_text_tree "$BENCH_TMP/inhalt" 0 200 10000
(cd "$BENCH_TMP/inhalt" && arj a -y "$root/WORK/DATEN.ARJ" ./* >/dev/null)

prog="$BENCH_TMP/prog"
cp -a "$ZB_BENCH_BIN" "$prog"
mkdir -p "$prog/A"
printf 'C: %s\nA: A A.IMG\n' "$root" >"$prog/ZORBEL.DRV"
printf '%s\r\n' ARJ "" 'C:\ARCHIV' "" "" "" 0 0 0 0 0 >"$prog/ZORBEL.CFG"

"$BENCH_PY" "$BENCH_DIR/end_message.py" "$prog/zorbel" "$prog" "$root/DATEN" "$root/WORK" \
  "${ZB_BENCH_RUNS:-5}" >"$BENCH_TMP/ends.txt"
for work in pack extraction copy backup; do
  awk -v w="$work" '$1 == w { n++; ms[n] = $2 }
    END {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && ms[j - 1] > ms[j]; j--) { t = ms[j]; ms[j] = ms[j - 1]; ms[j - 1] = t }
      med = n % 2 ? ms[(n + 1) / 2] : (ms[n / 2] + ms[n / 2 + 1]) / 2
      printf "end message after the %s (peer: the 10 ms goal) | %.1f ms | 10.0 ms | %.2fx | %.2f-%.2fx | \n", w, med, med / 10, ms[1] / 10, ms[n] / 10
    }' "$BENCH_TMP/ends.txt"
done
