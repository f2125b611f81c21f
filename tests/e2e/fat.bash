# fsck.fat over a diskette image of ours. A boot sector without the extended
# boot signature reads as one with an empty label; that remark (and its
# follow-up line) is expected, every other finding is a failure.
# zb_fat_check IMAGE FILES: prints what is wrong and fails, or succeeds when
# the image is clean and holds FILES files.
zb_fat_check() {
  local img="$1" files="$2" out rc findings
  out=$(fsck.fat -n "$img" 2>&1)
  rc=$?
  findings=$(printf '%s\n' "$out" | grep -v \
    -e '^fsck\.fat [0-9]' \
    -e '^$' \
    -e "^Label '' stored in boot sector is not valid\.$" \
    -e '^  Auto-removing label from boot sector\.$' \
    -e '^Leaving filesystem unchanged\.$' \
    -e "^$img: [0-9]* files, [0-9]*/2847 clusters$")
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 1 ]; then echo "fsck.fat exit code $rc: $out"; return 1; fi
  [ -z "$findings" ] || { echo "fsck.fat findings: $findings"; return 1; }
  grep -q "^$img: $files files, [0-9]*/2847 clusters$" <<<"$out" || { echo "fsck.fat summary: $out"; return 1; }
}
