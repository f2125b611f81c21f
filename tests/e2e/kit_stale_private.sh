# A packer run killed outright (SIGKILL: no clean-up runs) leaves its
# private directory; the next run in the same place removes it, and only
# such directories of runs that are gone:
# 1. PKARC's working directory beside the archive (.zbarc-*), killed while
#    arc runs;
# 2. the private directory in the target into which arj unpacks a set of
#    volumes (.zbx-*), killed while arj runs;
# 3. not one whose owner runs in another pid namespace (where its pid names
#    another process than here): it stays while that owner runs.
# The packers stand in by scripts blocked on a pipe that nobody writes, so
# that each is killed at a known point; the next run uses the real ones.
source "$(dirname "$0")/needs.bash" arj arc
source "$(dirname "$0")/kit_lib.sh"
kt_setup
A=$KT/c/ARCHIV
Z=$KT/c/ZIEL
mkfifo "$KT/never"
mkdir "$KT/stub"
for p in arc arj; do
  printf '#!/bin/sh\necho "STUB $$"\nexec cat "%s"\n' "$KT/never" >"$KT/stub/$p"
  chmod 755 "$KT/stub/$p"
done
printf 'alpha\r\n' >"$KT/c/WORK/A.TXT"
head -c 150000 /dev/urandom >"$KT/c/WORK/BIG.BIN"
(cd "$KT/c/WORK" && arj a -y -v100k "$A/SET.ARJ" BIG.BIN A.TXT >/dev/null)

# killed_in DIR PATTERN LINE: runs LINE with the stub packers, waits for its
# private directory DIR/PATTERN, kills its owner (named in it) and the stub
# with SIGKILL; the directory stays.
killed_in() {
  local dir=$1 pattern=$2 line=$3 private i stub
  : >"$KT/out"
  (cd "$KT/c/WORK" && PATH="$KT/stub:$PATH" timeout 60 "$KT/prog/zcmd" "/C $line" >"$KT/out" 2>&1 </dev/null) &
  for ((i = 0; i < 300; i++)); do
    private=$(cd "$dir" && ls -d $pattern 2>/dev/null | head -1) || true
    stub=$(sed -n 's/^STUB \([0-9]*\)$/\1/p' "$KT/out") || true
    [ -n "$private" ] && [ -n "$stub" ] && break
    sleep 0.05
  done
  [ -n "$private" ] && [ -n "$stub" ] || kt_fail "$line: no private directory or no packer: $(ls -A "$dir") $(cat "$KT/out")"
  owner=${private#"${pattern%%\*}"}
  owner=${owner%%-*}
  kill -KILL "$owner" "$stub"
  wait
  [ -d "$dir/$private" ] || kt_fail "$line: the private directory went after SIGKILL (nothing to test)"
  STALE=$dir/$private
}

# 1. PKARC.
killed_in "$A" '.zbarc-*' 'PKARC A C:\ARCHIV\P.ARC A.TXT'
kt_zcmd 'PKARC A C:\ARCHIV\P.ARC A.TXT' </dev/null >/dev/null || kt_fail "PKARC after the kill failed"
[ ! -e "$STALE" ] || kt_fail "PKARC left the stale $STALE"
kt_same "beside the archive" "$(printf '%s\n' P.ARC SET.A01 SET.ARJ)" "$(ls -A "$A")"

# 2. ARJ unpacking volumes.
killed_in "$Z" '.zbx-*' 'ARJ X -Y -VV C:\ARCHIV\SET.ARJ C:\ZIEL\'
kt_zcmd 'ARJ X -Y -VV C:\ARCHIV\SET.ARJ C:\ZIEL\' </dev/null >/dev/null || kt_fail "ARJ X after the kill failed"
[ ! -e "$STALE" ] || kt_fail "ARJ X left the stale $STALE"
kt_same "in the target" "$(printf '%s\n' A.TXT BIG.BIN)" "$(ls -A "$Z")"
cmp -s "$KT/c/WORK/BIG.BIN" "$Z/BIG.BIN" || kt_fail "BIG.BIN unpacked to other bytes"
# 3. Another pid namespace (needs root): the owner there is pid 1, which
#    here is another process, started at another time.
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  kitx=$KT/prog/packers/kitx
  mkdir "$KT/ns"
  unshare --pid --fork --mount-proc --kill-child sh -c '"$1" private "$2" $$ >"$3" && exec sleep 60' sh \
    "$kitx" "$KT/ns" "$KT/made" &
  held=$!
  for ((i = 0; i < 300; i++)); do
    [ -s "$KT/made" ] && break
    sleep 0.05
  done
  made=$(cat "$KT/made")
  [ -d "$made" ] || kt_fail "no private directory made in the other namespace"
  "$kitx" private "$KT/ns" $$ >/dev/null || kt_fail "kitx private beside it failed"
  [ -d "$made" ] || kt_fail "the directory of an owner in another namespace, still running, was removed"
  kill -KILL "$held"  # its --kill-child ends the namespace with it
  wait "$held" || true
else
  echo "note: no pid namespace here, case 3 skipped"
fi
echo "PASS"
