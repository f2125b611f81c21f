# Every test script has a needs line, and every command it names there is
# one that ./test installs (or, marked optional, one of the optional set):
# a script that needs a new tool fails here, on the developer's machine,
# until the tool is added to scripts/setup.sh.
source "$(dirname "$0")/needs.bash"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
known=" $zb_needs_build $zb_needs_run $zb_needs_test "
optional=" $zb_needs_optional "
failed=0
for script in "$here"/*.sh; do
  line=$(grep -m1 '^ *source "$(dirname "$0")/needs.bash"' "$script" || true)
  if [ -z "$line" ]; then
    echo "FAIL: $(basename "$script") has no needs line" >&2
    failed=1
  fi
  for name in ${line#*needs.bash\"}; do
    entry=${name#\?}
    case $entry in *:*) ;; *) entry="cmd:$entry" ;; esac
    if [ "${name:0:1}" = "?" ]; then set=$optional; else set=$known; fi
    case $set in
      *" $entry="*) ;;
      *) echo "FAIL: $(basename "$script") needs $name, which scripts/setup.sh does not install" >&2; failed=1 ;;
    esac
  done
done
[ "$failed" = 0 ] && echo PASS
