#!/usr/bin/env bash
# A diskette image formatted through the sector-file back end is a valid
# FAT12 file system (fsck.fat, mtools) and boots in a PC emulator to the
# boot message, waits for a key and boots again. With ZB_FLOPPY_IMAGE set,
# a copy of that image (formatted elsewhere, e.g. from the program's menu)
# is checked instead of one formatted by fmtimage.
source "$(dirname "$0")/needs.bash" mcopy mdir fsck.fat ?qemu-system-i386
set -u

TOOLS=${ZB_TOOLS_DIR:-${ZB_BIN_DIR:?}/../tools}
FMT=$TOOLS/fmtimage
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zb_floppy_XXXXXX")
QEMU_PID=
cleanup() {
  exec 3>&- 2>/dev/null
  if [ -n "$QEMU_PID" ]; then
    kill "$QEMU_PID" 2>/dev/null
    wait "$QEMU_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

IMG=$WORK/A.IMG
if [ -n "${ZB_FLOPPY_IMAGE:-}" ]; then
  cp -- "$ZB_FLOPPY_IMAGE" "$IMG" || fail "cannot copy $ZB_FLOPPY_IMAGE"
else
  [ -x "$FMT" ] || fail "no fmtimage at $FMT"
  # Format over a dirty image, so that nothing passes by accident.
  head -c 1474560 /dev/urandom >"$IMG"
  "$FMT" "$IMG" || fail "fmtimage exit code $?"
fi
[ "$(stat -c %s "$IMG")" = 1474560 ] || fail "image size $(stat -c %s "$IMG")"

source "$(dirname "$0")/fat.bash"
check_fsck() { zb_fat_check "$IMG" "$1" || fail "the image fails fsck.fat"; }
check_fsck 0

# mtools: an empty root directory with all 2847 clusters free, a file in
# and back out unchanged.
export MTOOLS_SKIP_CHECK=1
out=$(mdir -i "$IMG" :: 2>&1) || fail "mdir: $out"
printf '%s\n' "$out" | grep -q 'No files' || fail "mdir on the new image: $out"
printf '%s\n' "$out" | grep -q '1 457 664 bytes free' || fail "free space: $out"
head -c 200000 /dev/urandom >"$WORK/DATA.BIN"
mcopy -i "$IMG" "$WORK/DATA.BIN" :: || fail "mcopy to the image"
grep -q 'DATA *BIN *200000' <<<"$(mdir -i "$IMG" :: 2>&1)" || fail "mdir after mcopy: $(mdir -i "$IMG" :: 2>&1)"
mcopy -i "$IMG" ::DATA.BIN "$WORK/BACK.BIN" || fail "mcopy from the image"
cmp -s "$WORK/DATA.BIN" "$WORK/BACK.BIN" || fail "the file came back changed"
check_fsck 1

# Booting: read the text screen (B800:0000) through the emulator's monitor.
if ! command -v qemu-system-i386 >/dev/null; then
  echo "SKIP: qemu-system-i386 is not installed (boot check)"
  echo "floppy image checks passed"
  exit 0
fi
mkfifo "$WORK/monitor"
# The machine starts paused, so that a key can be pressed before anything
# runs: it must not count as the key the boot program waits for.
qemu-system-i386 -drive "file=$IMG,format=raw,if=floppy,readonly=on" -boot a -m 16 -S \
  -display none -nic none -serial none -parallel none -monitor stdio \
  <"$WORK/monitor" >"$WORK/monitor.out" 2>"$WORK/qemu.err" &
QEMU_PID=$!
exec 3>"$WORK/monitor"
echo "sendkey b" >&3
echo "cont" >&3

# The characters of the 80x25 screen, one row a line.
screen_text() {
  rm -f "$WORK/vram.bin"
  echo "pmemsave 0xb8000 4000 \"$WORK/vram.bin\"" >&3
  for _ in $(seq 20); do
    [ -s "$WORK/vram.bin" ] && [ "$(stat -c %s "$WORK/vram.bin")" = 4000 ] && break
    sleep 0.1
  done
  perl -0777 -ne 'my $s = join "", map { substr($_, 0, 1) } unpack("(a2)*", $_);
                  $s =~ tr/\0/ /;
                  print substr($s, $_ * 80, 80), "\n" for 0 .. 24' "$WORK/vram.bin" 2>/dev/null
}
# Waits up to 30 s until the message has been printed $1 times.
wait_for_message() {
  local text=
  for _ in $(seq 150); do
    text=$(screen_text)
    if [ "$(printf '%s\n' "$text" | grep -c '^FORMATIERT MIT ZORBEL-BOX *$')" -ge "$1" ] &&
       [ "$(printf '%s\n' "$text" | LC_ALL=C grep -c $'^Bitte Diskette wechseln und eine Taste dr\x81cken! *$')" -ge "$1" ]; then
      return 0
    fi
    kill -0 "$QEMU_PID" 2>/dev/null || fail "qemu ended: $(cat "$WORK/qemu.err")"
    sleep 0.2
  done
  fail "boot message not shown $1 time(s); screen:
$text"
}

wait_for_message 1
printf '%s\n' "$(screen_text)" | LC_ALL=C grep -q '^Keine Systemdiskette ! *$' || fail "second message line"
# The program waits for a new key (the early one was dropped), then boots
# again and prints the message anew.
sleep 1
[ "$(screen_text | grep -c '^FORMATIERT MIT ZORBEL-BOX *$')" = 1 ] ||
  fail "restarted without a new key: $(screen_text)"
echo "sendkey a" >&3
wait_for_message 2
echo quit >&3
echo "floppy image checks passed"
