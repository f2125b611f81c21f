# ZORBEL.CFG stays whole, old or new, when the writer is killed at random
# moments during 1 000 rewrites: never empty, never cut short.
source "$(dirname "$0")/needs.bash"
set -euo pipefail
tool="${ZB_TOOLS_DIR:?}/cfgwriter"
dir=$(mktemp -d /tmp/zbcfg.XXXXXX)
trap 'rm -rf "$dir"' EXIT
head=$'ARJ\r\nC:\\AUS\r\n'
tail=$'\r\n\r\nfuenf\r\nsechs\r\n1\r\n1\r\n1\r\n0\r\n0\r\n'
old="${head}C:\\ALT${tail}"
new="${head}C:\\NEUES\\ZIEL\\MIT\\LANGEM\\NAMEN${tail}"
printf '%s' "$old" > "$dir/ZORBEL.CFG"
kills=0
done_rewrites=0
while [ "$done_rewrites" -lt 1000 ]; do
  "$tool" "$dir" 5 & pid=$!
  sleep "0.00$((RANDOM % 6))"
  if kill -9 "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  wait "$pid" 2>/dev/null || true
  done_rewrites=$((done_rewrites + 5))
  content=$(cat "$dir/ZORBEL.CFG"; printf x)
  content="${content%x}"
  if [ "$content" != "$old" ] && [ "$content" != "$new" ]; then
    echo "FAIL: ZORBEL.CFG is neither old nor new after a kill:"; od -c "$dir/ZORBEL.CFG" | head; exit 1
  fi
done
leftovers=$(find "$dir" -mindepth 1 ! -name ZORBEL.CFG | wc -l)
echo "PASS: $kills kills during $done_rewrites rewrites, file always whole ($leftovers temporary files left by kills)"
