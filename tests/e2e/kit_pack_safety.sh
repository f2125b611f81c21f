#!/bin/bash
# Packing is as safe as extracting: what the kit's packer rows write beside
# the archive and in the temporary directory, and what they never write
# through.
source "$(dirname "$0")/needs.bash" arj arc zip unzip lhasa bsdtar
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
mkdir -p "$KT/outside"

# The ARJ self-extractor step makes NAME.EXE beside the archive; a link
# planted under that name, dangling into a directory outside every drive,
# is never written through, also where cp would follow it (POSIXLY_CORRECT).
kt_zcmd 'ARJ A -I1 C:\ARCHIV\NAME A.TXT' </dev/null >/dev/null
ln -s "$KT/outside/planted" "$A/NAME.EXE"
if (cd "$KT/c/WORK" && POSIXLY_CORRECT=1 timeout 60 "$KT/prog/zcmd" '/C ARJ y -je1 C:\ARCHIV\NAME.ARJ') </dev/null >/dev/null 2>&1; then
  kt_fail "ARJ y -je1 over a planted link succeeded"
fi
[ ! -e "$KT/outside/planted" ] || kt_fail "ARJ y -je1 wrote through the planted NAME.EXE link"
[ -L "$A/NAME.EXE" ] || kt_fail "the planted link was replaced"

# PKARC: arc writes its new archive in a temporary directory and renames it
# over the old one. That directory is a private one beside the archive (one
# file system: the rename replaces the old archive only when the new one is
# whole), and nothing of it stays, in $TMPDIR or beside the archive.
mkdir -p "$KT/tmp"
(cd "$KT/c/WORK" && TMPDIR=$KT/tmp timeout 60 "$KT/prog/zcmd" '/C PKARC A C:\ARCHIV\FLACH') </dev/null >/dev/null || true
[ -s "$A/FLACH.ARC" ] || kt_fail "PKARC made no archive"
left=$(find "$KT/tmp" -mindepth 1; find "$A" -name '.zb*')
[ -z "$left" ] || kt_fail "PKARC left temporary files: $left"

# PKARC cut off while it packs (SIGTERM to the whole run, as the window's
# end does): the old archive is as it was, and nothing of the run stays.
cp "$A/FLACH.ARC" "$KT/before.arc"
head -c 60000000 /dev/urandom >"$KT/c/WORK/BIG1.BIN"
head -c 60000000 /dev/urandom >"$KT/c/WORK/BIG2.BIN"
(cd "$KT/c/WORK" && TMPDIR=$KT/tmp exec setsid "$KT/prog/zcmd" '/C PKARC A C:\ARCHIV\FLACH') </dev/null >/dev/null 2>&1 &
run=$!
for _ in $(seq 100); do
  [ -z "$(find "$A" -mindepth 2 -name '*.arc' -size +1M 2>/dev/null)" ] || break
  sleep 0.05
done
[ -n "$(find "$A" -mindepth 2 -name '*.arc' 2>/dev/null)" ] || kt_fail "arc's new archive never appeared in its private directory"
kill -TERM -- -"$run"
wait "$run" || true
cmp -s "$KT/before.arc" "$A/FLACH.ARC" || kt_fail "the old archive changed after the cut-off run"
left=$(find "$KT/tmp" -mindepth 1; find "$A" -name '.zb*')
[ -z "$left" ] || kt_fail "the cut-off PKARC run left: $left"

# The kit's writers read each file as the lister saw it: a file that another
# plain file took the place of between the lister's walk and the writer, or
# that was rewritten with its size and time put back, is left out and named,
# and nothing of the new file is stored.
W=$KT/c/WORK
rm "$W/BIG1.BIN" "$W/BIG2.BIN"
for row in 'LHA|lhapack -0|lhasa l' 'RAR|rarwrite a|bsdtar -tf'; do
  format=${row%%|*} rest=${row#*|}; writer=${rest%%|*}; reader=${rest#*|}
  for change in swapped rewritten; do
    rm -f "$A/SWAP.$format"
    printf 'listed\n' >"$W/SWAP.TXT"
    (cd "$W" && "$KT/prog/packers/kitlist" flat "$A/SWAP.$format" >"$KT/listed") 2>/dev/null || true
    case $change in
      swapped)
        printf 'secret\n' >"$KT/other"
        mv "$KT/other" "$W/SWAP.TXT"
        ;;
      rewritten)
        touch -r "$W/SWAP.TXT" "$KT/time"
        printf 'secret\n' >"$W/SWAP.TXT"
        touch -r "$KT/time" "$W/SWAP.TXT"
        ;;
    esac
    status=0
    # shellcheck disable=SC2086
    err=$(cd "$W" && "$KT/prog/packers/"$writer "$A/SWAP.$format" <"$KT/listed" 2>&1 >/dev/null) || status=$?
    kt_same "$format, file $change after the walk: status" 1 "$status"
    grep -q 'SWAP.TXT.*geändert' <<<"$err" || kt_fail "$format, file $change: not named: $err"
    # shellcheck disable=SC2086
    stored=$($reader "$A/SWAP.$format")
    grep -q A.TXT <<<"$stored" || kt_fail "$format, file $change: the other files not stored"
    if grep -q SWAP.TXT <<<"$stored"; then kt_fail "$format, file $change: SWAP.TXT stored"; fi
  done
done
rm -f "$W/SWAP.TXT" "$A"/SWAP.*

# Marked files go through the lister and the after-check too: a stand-in
# for the external packer takes another plain file in place of one of them,
# then runs the real packer; the run fails and names it.
mkdir -p "$KT/stub"
for row in 'PKZIP|zip' 'ARJ A|arj' 'PKARC A|arc'; do
  line=${row%%|*} packer=${row#*|}
  real=$(command -v "$packer")
  cat >"$KT/stub/$packer" <<STUB
#!/bin/sh
printf 'secret\n' >"$KT/other" && mv "$KT/other" "$W/A.TXT"
exec "$real" "\$@"
STUB
  chmod 755 "$KT/stub/$packer"
  status=0
  out=$(cd "$W" && PATH=$KT/stub:$PATH timeout 60 "$KT/prog/zcmd" "/C $line C:\ARCHIV\MARKED A.TXT B.TXT" 2>&1 </dev/null) || status=$?
  kt_same "$line, marked file swapped: status" 2 "$status"
  grep -q '^Beim Packen verändert: A.TXT$' <<<"$out" || kt_fail "$line, marked file swapped: not named: $out"
  rm -f "$KT/stub/$packer" "$A"/MARKED.*
  printf 'alpha\r\n' >"$W/A.TXT"
done

# Every row updating an archive writes the new one beside it and renames it
# over the old one only when it is whole: stopped by SIGINT, SIGTERM or
# SIGHUP (the window closed) to the whole run while it writes, the old
# archive is as it was and no temporary file stays, beside it or in
# $TMPDIR. The run's output goes to a pipe read line by line until the
# temporary archive is there; the rest of it (3000 names) cannot fit the
# pipe, so the packer is still writing when the signal comes, and the rest
# is read once it was sent. zip and arj ignore the hang-up itself and end
# on the SIGTERM the run then sends them, having gone on meanwhile: after
# SIGHUP the archive may also be the new one, whole.
mkdir -p "$KT/c/MANY"
zeros=$(printf '%040d' 0)
for i in $(seq 3000); do printf 'x' >"$KT/c/MANY/D$i$zeros"; done
cp "$W/A.TXT" "$KT/c/MANY/"
A=$KT/c/UPD
mkdir -p "$A"
temporaries() { find "$A" "$KT/tmp" -mindepth 1 ! -iname 'UPD.*' | LC_ALL=C sort; }
# The new archive a run is writing: a file beside the old one or in a
# directory there, or a file without a name there that a process holds open
# (/proc shows it as "DIR/#INODE (deleted)").
writing() {
  find "$A" -mindepth 1 -type f ! -iname 'UPD.*'
  find /proc/[0-9]*/fd -lname "$A/#*" 2>/dev/null || true
}
# interrupt_update LINE EXT WHAT: makes UPD.EXT with LINE (kept in
# $KT/before), starts LINE updating it as a run of its own (its output into
# a FIFO read through $pipe) and returns once the run writes its new
# archive (what shows in $seen); $archive and $run name the archive and the
# run.
interrupt_update() {
  rm -f "$A"/UPD.* "$A"/upd.* "$KT/out"
  (cd "$KT/c/MANY" && TMPDIR=$KT/tmp timeout 60 "$KT/prog/zcmd" "/C $1 C:\UPD\UPD A.TXT") </dev/null >/dev/null 2>&1
  archive=$(find "$A" -maxdepth 1 -iname "UPD.$2")
  [ -s "$archive" ] || kt_fail "$1: no archive to update"
  cp "$archive" "$KT/before"
  [ -z "$(temporaries)" ] || kt_fail "$1: left before the run: $(temporaries)"
  mkfifo "$KT/out"
  (cd "$KT/c/MANY" && TMPDIR=$KT/tmp exec setsid "$KT/prog/zcmd" "/C $1 C:\UPD\UPD") </dev/null >"$KT/out" 2>&1 &
  run=$!
  exec {pipe}<"$KT/out"
  seen=
  while read -r -u "$pipe" _; do
    seen=$(writing)
    [ -z "$seen" ] || break
  done
  [ -n "$seen" ] || kt_fail "$1, $3: no temporary archive while it ran"
}
for row in 'PKZIP|ZIP|unzip -tq' 'ARJ A|ARJ|arj t' 'LHA A|LZH|lhasa t' 'RAR A|RAR|bsdtar -tf'; do
  line=${row%%|*} rest=${row#*|}; ext=${rest%%|*}; tester=${rest#*|}
  for sig in INT TERM HUP; do
    interrupt_update "$line" "$ext" "SIG$sig"
    # The rest is read at once by this shell (no program to start first):
    # the run ends a packer with SIGKILL when it is not gone half a second
    # after SIGTERM, and a packer's last words must not wait that long.
    kill -"$sig" -- -"$run"
    while read -r -u "$pipe" _; do :; done
    wait "$run" || true
    exec {pipe}<&-
    if ! cmp -s "$KT/before" "$archive"; then
      # shellcheck disable=SC2086
      [ "$sig" = HUP ] && $tester "$archive" >/dev/null 2>&1 || kt_fail "$line, SIG$sig: the old archive changed"
    fi
    [ -z "$(temporaries)" ] || kt_fail "$line, SIG$sig: left $(temporaries) (while running: $seen)"
  done
done

# Killed outright (SIGKILL: the window's second Ctrl+C) while it writes,
# the old archive is as it was. LHA and RAR, the kit's own writers, write
# their new archive without a name and leave nothing; zip and arj, run in a
# private directory, leave it, and the next run in the same place removes
# it (its owner is gone) and leaves nothing.
for row in 'PKZIP|ZIP|left' 'ARJ A|ARJ|left' 'LHA A|LZH|none' 'RAR A|RAR|none'; do
  line=${row%%|*} rest=${row#*|}; ext=${rest%%|*}; after=${rest#*|}
  interrupt_update "$line" "$ext" SIGKILL
  kill -KILL -- -"$run"
  wait "$run" || true
  exec {pipe}<&-
  cmp -s "$KT/before" "$archive" || kt_fail "$line, SIGKILL: the old archive changed"
  case $after in
    left) [ -n "$(temporaries)" ] || kt_fail "$line, SIGKILL: nothing left to clear (the check shows nothing)" ;;
    none) [ -z "$(temporaries)" ] || kt_fail "$line, SIGKILL: left $(temporaries) (while running: $seen)" ;;
  esac
  (cd "$KT/c/MANY" && TMPDIR=$KT/tmp timeout 60 "$KT/prog/zcmd" "/C $line C:\UPD\UPD A.TXT") </dev/null >/dev/null 2>&1 ||
    kt_fail "$line after a killed run failed"
  [ -z "$(temporaries)" ] || kt_fail "$line after a killed run: left $(temporaries)"
done

# A file size limit reached while a row writes its new archive (the
# medium full): the run fails, the old archive is as it was and no
# temporary file stays.
mkdir -p "$KT/c/FULL"
cp "$W/A.TXT" "$KT/c/FULL/"
for row in 'PKZIP|ZIP' 'ARJ A|ARJ' 'LHA A|LZH' 'RAR A|RAR' 'PKARC A|ARC'; do
  line=${row%%|*} ext=${row#*|}
  rm -f "$A"/UPD.* "$A"/upd.* "$KT/c/FULL/BIG.BIN"
  (cd "$KT/c/FULL" && TMPDIR=$KT/tmp timeout 60 "$KT/prog/zcmd" "/C $line C:\UPD\UPD A.TXT") </dev/null >/dev/null 2>&1
  archive=$(find "$A" -maxdepth 1 -iname "UPD.$ext")
  [ -s "$archive" ] || kt_fail "$line: no archive to update"
  cp "$archive" "$KT/before"
  head -c 400000 /dev/urandom >"$KT/c/FULL/BIG.BIN"
  status=0
  (cd "$KT/c/FULL" && ulimit -f 300 && TMPDIR=$KT/tmp timeout 60 "$KT/prog/zcmd" "/C $line C:\UPD\UPD BIG.BIN") \
    </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -ne 0 ] || kt_fail "$line over the size limit: status 0"
  cmp -s "$KT/before" "$archive" || kt_fail "$line over the size limit: the old archive changed"
  [ -z "$(temporaries)" ] || kt_fail "$line over the size limit: left $(temporaries)"
done
echo "kit_pack_safety: ok"
