#!/bin/bash
# Packing is as safe as extracting: what the kit's packer rows write beside
# the archive and in the temporary directory, and what they never write
# through.
source "$(dirname "$0")/needs.bash" arj arc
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
echo "kit_pack_safety: ok"
