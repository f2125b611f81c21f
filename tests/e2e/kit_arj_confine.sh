# The ARJ adapter holds arj to its private directory when it unpacks a set
# of volumes, and runs as on a kernel without that confinement (the
# landlock calls failing with ENOSYS under a seccomp filter):
# 1. confined, a name that climbs out of the private directory
#    ("a/../../../x") is never written, in the target or above it, and the run
#    places nothing and fails;
# 2. without the confinement, a set whose next volume is not beside it (it
#    would come off the next diskette, unread by anybody) is not unpacked
#    at all, and says why; a set with every volume beside it, all read
#    before, unpacks as before.
source "$(dirname "$0")/needs.bash" arj
source "$(dirname "$0")/kit_lib.sh"
: "${ZB_TOOLS_DIR:?ZB_TOOLS_DIR must name the test tools}"
craft="$(dirname "$0")/craft.py"
kt_setup
A=$KT/c/ARCHIV
src=$KT/src
mkdir -p "$src"
head -c 150000 /dev/urandom >"$src/BIG.BIN"
printf 'e\r\n' >"$src/E.TXT"
printf 'x\r\n' >"$src/ABCDEFGHIJKL"
(cd "$src" && arj a -y -v100k "$A/SET.ARJ" BIG.BIN E.TXT >/dev/null)
(cd "$src" && arj a -y -v100k "$KT/esc.arj" BIG.BIN ABCDEFGHIJKL >/dev/null)
"$craft" arjname "$A/ESC.A01" "$KT/esc.a01" ABCDEFGHIJKL a/../../../x
mv "$KT/esc.arj" "$A/ESC.ARJ"
nolandlock() { (cd "$KT/c/WORK" && timeout 60 "$ZB_TOOLS_DIR/nosys" landlock_create_ruleset "$KT/prog/zcmd" "/C $*"); }
empty_target() { [ -z "$(ls -A "$KT/c/ZIEL")" ] || kt_fail "$1: the target holds $(ls -A "$KT/c/ZIEL")"; }

# 1. Confined (where the kernel can): nothing of the climbing set lands.
if ! "$KT/prog/packers/kitx" confine must "$KT" true 2>/dev/null; then
  echo "NOTE: no confinement on this kernel; part 1 not run"
else
  status=0
  out=$(kt_zcmd 'ARJ X -Y -VV C:\ARCHIV\ESC.ARJ C:\ZIEL\' </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || kt_fail "the climbing set unpacked as a success: $out"
  grep -qF "nichts ausgepackt" <<<"$out" || kt_fail "the failed run does not say that nothing was placed: $out"
  [ ! -e "$KT/c/x" ] && [ ! -e "$KT/c/ZIEL/x" ] || kt_fail "a/../../../x was written"
  empty_target "climbing set"
fi

# 2. Without the confinement.
mv "$A/SET.A01" "$KT/SET.A01"
status=0
out=$(nolandlock 'ARJ X -Y -VV C:\ARCHIV\SET.ARJ C:\ZIEL\' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] || kt_fail "a set with its next volume elsewhere unpacked unconfined: $out"
grep -qF "kann nicht auf das Verzeichnis" <<<"$out" || kt_fail "no reason given: $out"
empty_target "next volume elsewhere"
mv "$KT/SET.A01" "$A/SET.A01"
nolandlock 'ARJ X -Y -VV C:\ARCHIV\SET.ARJ C:\ZIEL\' </dev/null >/dev/null 2>&1 || kt_fail "the whole set did not unpack unconfined"
cmp -s "$src/BIG.BIN" "$KT/c/ZIEL/BIG.BIN" && cmp -s "$src/E.TXT" "$KT/c/ZIEL/E.TXT" || kt_fail "the whole set unpacked to other bytes"
echo "PASS"
