#!/bin/bash
# RAR through zcmd over unrar-free: listing and extracting a RAR archive
# built here byte by byte (no free packer writes one), and the clear refusal
# of what unrar-free cannot do.
. "$(dirname "$0")/kit_lib.sh"
kt_setup
A=$KT/c/ARCHIV

# bytes VALUE COUNT: VALUE as COUNT little-endian bytes.
bytes() {
  local v=$1 n=$2 i
  for ((i = 0; i < n; i++)); do printf "\\x$(printf %02x $(((v >> (8 * i)) & 255)))"; done
}
# crc32 < FILE: the CRC-32 of standard input, as gzip's trailer holds it.
crc32() { gzip -c | tail -c 8 | head -c 4 | od -An -tu4 | tr -d ' \n'; }
# block FILE: a RAR block header from its body (type on), with its CRC.
block() {
  local crc
  crc=$(crc32 <"$1")
  bytes $((crc & 0xffff)) 2
  cat "$1"
}
# rar_fixture ARCHIVE NAME:DATA...: a RAR 2.x archive of stored files.
rar_fixture() {
  local out=$1 tmp entry name data dcrc
  shift
  tmp=$(mktemp -d "$KT/rar.XXXXXX")
  {
    printf 'Rar!\x1a\x07\x00'
    { printf '\x73'; bytes 0 2; bytes 13 2; bytes 0 2; bytes 0 4; } >"$tmp/h"
    block "$tmp/h"
    for entry in "$@"; do
      name=${entry%%:*} data=${entry#*:}
      printf '%s' "$data" >"$tmp/d"
      dcrc=$(crc32 <"$tmp/d")
      {
        printf '\x74'; bytes $((0x8000)) 2; bytes $((32 + ${#name})) 2
        bytes ${#data} 4; bytes ${#data} 4; printf '\x00'; bytes "$dcrc" 4
        bytes $((0x5b970000)) 4; printf '\x14\x30'; bytes ${#name} 2; bytes 32 4
        printf '%s' "$name"
      } >"$tmp/h"
      block "$tmp/h"
      cat "$tmp/d"
    done
    { printf '\x7b'; bytes $((0x4000)) 2; bytes 7 2; } >"$tmp/h"
    block "$tmp/h"
  } >"$out"
  rm -rf "$tmp"
}

rar_fixture "$A/DATEN.RAR" 'A.TXT:alpha' 'SUB\C.TXT:gamma in sub'
unrar -t "$A/DATEN.RAR" >/dev/null || kt_fail "the fixture is no RAR archive"

kt_zcmd 'RAR l C:\ARCHIV\DATEN.RAR >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q 'SUB/C.TXT' "$A/zorbel.tmp" || kt_fail "listing lacks SUB/C.TXT"

kt_zcmd 'RAR X C:\ARCHIV\DATEN.RAR C:\ZIEL\' </dev/null >/dev/null
kt_same "RAR X" "gamma in sub" "$(cat "$KT/c/ZIEL/SUB/C.TXT")"
kt_same "RAR X" "alpha" "$(cat "$KT/c/ZIEL/A.TXT")"

# unrar-free takes a missing target for a file name and would report
# success; the adapter says what is wrong instead.
if kt_zcmd 'RAR X C:\ARCHIV\DATEN.RAR C:\FEHLT\' </dev/null 2>/dev/null; then kt_fail "missing target succeeded"; fi

# What needs the non-free packer: a message naming what is missing.
for line in 'RAR A C:\ARCHIV\NEU' 'RAR A -R C:\ARCHIV\NEU A.TXT ' \
  'RAR c -zC:\ZB\zorbel.CMT C:\ARCHIV\DATEN' 'RAR s C:\ARCHIV\DATEN.RAR'; do
  status=0
  out=$(kt_zcmd "$line" </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || kt_fail "$line succeeded"
  grep -q 'mit unrar-free nicht möglich' <<<"$out" || kt_fail "$line: no message ($out)"
done
[ ! -e "$A/NEU.RAR" ] || kt_fail "an archive was made"

echo "RAR: ok"
