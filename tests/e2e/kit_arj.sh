#!/bin/bash
# Every ARJ command line the program builds, through zcmd and the kit's ARJ
# (Debian's arj with its repairs), checked with arj's own listing and test.
source "$(dirname "$0")/needs.bash" arj
. "$(dirname "$0")/kit_lib.sh"
kt_setup
kt_fixture
A=$KT/c/ARCHIV
mkdir -p "$KT/c/ZB"
# The comment file as the program writes it: CP437, CR LF.
printf 'Zorbel-Box Archiv\r\nGr\x81\xe1e aus K\x94ln, \x84\x94\x81\r\n' >"$KT/c/ZB/ZORBEL.CMT"
printf 'y\n%.0s' $(seq 40) >"$KT/yes"
# arj v: the stored paths, from the "NNN) path" lines (-v: of all volumes).
names() { arj v "$@" <"$KT/yes" | sed -n 's/^[0-9]\{3\}) //p' | LC_ALL=C sort; }
tested() { arj t "$@" <"$KT/yes" >/dev/null || kt_fail "$1 does not test"; }
# A whole directory is stored whole, dot names and directories included.
flat=$(kt_sorted .profile A.TXT B.TXT x 'a;rm -rf x' '$(touch y)')
tree=$(kt_sorted .profile A.TXT B.TXT SUB SUB/.git SUB/.git/config SUB/.hidden SUB/C.TXT x 'a;rm -rf x' '$(touch y)')

# Pack the directory, without and with subdirectories. The fixture holds
# dot names, which Debian's arj alone would hang on.
kt_zcmd 'ARJ A -I1 C:\ARCHIV\FLACH' </dev/null >/dev/null
tested "$A/FLACH.arj"
kt_same "ARJ A -I1" "$flat" "$(names "$A/FLACH.arj")"
kt_zcmd 'ARJ A -R -I1 C:\ARCHIV\BAUM' </dev/null >/dev/null
kt_same "ARJ A -R -I1" "$tree" "$(names "$A/BAUM.arj")"

# Marked files, trailing blanks and all.
kt_zcmd 'ARJ A -I1 C:\ARCHIV\NAME A.TXT B.TXT  ' </dev/null >/dev/null
kt_same "ARJ marked" "$(kt_sorted A.TXT B.TXT)" "$(names "$A/NAME.arj")"

# The comment command, the file named in other letter case than on disk.
kt_zcmd 'ARJ c -zC:\ZB\zorbel.CMT C:\ARCHIV\BAUM' </dev/null >/dev/null
arj l "$A/BAUM.arj" </dev/null >"$KT/list"
grep -qF "$(printf 'Gr\x81\xe1e aus K\x94ln, \x84\x94\x81\r')" "$KT/list" || kt_fail "CP437 comment not stored as it is"

# Listing into the listing file; extraction into the target directory.
kt_zcmd 'ARJ l C:\ARCHIV\BAUM.ARJ >C:\ARCHIV\zorbel.tmp' </dev/null
grep -q 'Zorbel-Box Archiv' "$A/zorbel.tmp" && grep -q '^C.TXT ' "$A/zorbel.tmp" || kt_fail "listing incomplete"
kt_zcmd 'ARJ X -Y -VV C:\ARCHIV\BAUM.ARJ C:\ZIEL\' </dev/null >/dev/null
for f in A.TXT SUB/C.TXT 'a;rm -rf x' '$(touch y)'; do
  cmp -s "$KT/c/WORK/$f" "$KT/c/ZIEL/$f" || kt_fail "ARJ X: $f not restored"
done

# Dot names at the top (arj hangs on them): the kit's own reader unpacks
# every method, with the stored dates and modes (600 stays 600, execute bits
# stay); a damaged header or checksum unpacks nothing.
D=$KT/c/DOTS
mkdir -p "$D/SUB"
printf 'TOKEN=1\n' >"$D/.env"
printf 'key\n' >"$D/private.key"
printf '#!/bin/sh\necho run\n' >"$D/run.sh"
seq 1 40000 >"$D/SUB/big.txt"
: >"$D/SUB/leer"
chmod 600 "$D/private.key"
chmod 755 "$D/run.sh"
touch -d '1985-06-01 12:34:56' "$D/.env"
touch -d '2001-02-03 04:05:06' "$D/SUB/big.txt"
# facts DIR: each file's path, mode and time to the second.
facts() { (cd "$1" && find . -mindepth 1 -type f -printf '%P %m %T@\n' | sed 's/\.[0-9]*$//' | LC_ALL=C sort); }
for m in 0 1 2 3 4; do
  rm -f "$A/DOTS.arj"
  (cd "$D" && arj a -m$m -jf -r "$A/DOTS.arj" .env private.key run.sh SUB/big.txt SUB/leer </dev/null >/dev/null)
  rm -rf "$KT/c/ZIEL" && mkdir "$KT/c/ZIEL"
  kt_zcmd 'ARJ X -Y -VV C:\ARCHIV\DOTS.ARJ C:\ZIEL\' </dev/null >/dev/null || kt_fail "-m$m: dot names do not unpack"
  diff -r "$D" "$KT/c/ZIEL" >/dev/null || kt_fail "-m$m: other contents: $(diff -r "$D" "$KT/c/ZIEL")"
  kt_same "-m$m: dates and modes" "$(facts "$D")" "$(facts "$KT/c/ZIEL")"
done
rm -rf "$KT/c/ZIEL" && mkdir "$KT/c/ZIEL"
kt_zcmd 'ARJ E -Y C:\ARCHIV\DOTS.ARJ C:\ZIEL\' </dev/null >/dev/null || kt_fail "ARJ E of dot names failed"
kt_same "ARJ E: no directories" "$(kt_sorted .env big.txt leer private.key run.sh)" "$(cd "$KT/c/ZIEL" && ls -A | LC_ALL=C sort)"
# A byte of the second header changed: its CRC is wrong, and nothing is
# unpacked (arj would skip the header and unpack the rest).
cp "$A/DOTS.arj" "$KT/good.arj"
python3 - "$A/DOTS.arj" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
first = b.index(b'\x60\xea', 4 + b[2] + 256 * b[3])
b[first + 40] ^= 1
open(p, 'wb').write(bytes(b))
PY
rm -rf "$KT/c/ZIEL" && mkdir "$KT/c/ZIEL"
status=0
out=$(kt_zcmd 'ARJ X -Y -VV C:\ARCHIV\DOTS.ARJ C:\ZIEL\' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] || kt_fail "damaged header: success"
grep -qF 'Prüfsumme eines Kopfes falsch' <<<"$out" || kt_fail "damaged header: no line: $out"
[ -z "$(ls -A "$KT/c/ZIEL")" ] || kt_fail "damaged header: files written"
cp "$KT/good.arj" "$A/DOTS.arj"

# The self-extractor of it: the kit's program, which unpacks it as arjx
# does (arj's own spins after "Continue extraction?").
kt_zcmd 'ARJ y -je1 C:\ARCHIV\DOTS.ARJ' </dev/null >/dev/null || kt_fail "ARJ y -je1 of dot names failed"
mkdir "$KT/sfxdots"
(cd "$KT/sfxdots" && timeout 30 "$A/DOTS.EXE" </dev/null >/dev/null) || kt_fail "DOTS.EXE failed"
kt_same "DOTS.EXE: dates and modes" "$(facts "$D")" "$(facts "$KT/sfxdots")"

# The self-extractor: NAME.EXE beside the archive, which stays as it was,
# and the program extracts what the archive holds.
cp "$A/NAME.arj" "$KT/before"
kt_zcmd 'ARJ y -je1 C:\ARCHIV\NAME.ARJ' </dev/null >/dev/null
cmp -s "$KT/before" "$A/NAME.arj" || kt_fail "ARJ y -je1 changed the archive"
mkdir "$KT/sfx"
(cd "$KT/sfx" && timeout 30 "$A/NAME.EXE" <"$KT/yes" >/dev/null) || kt_fail "NAME.EXE failed"
cmp -s "$KT/c/WORK/B.TXT" "$KT/sfx/B.TXT" || kt_fail "NAME.EXE did not extract B.TXT"
if kt_zcmd 'ARJ y -je1 C:\ARCHIV\NAME.ARJ' </dev/null >/dev/null 2>&1; then kt_fail "NAME.EXE overwritten"; fi

# Marked files onto diskettes.
kt_zcmd 'ARJ A -V1440 a:NAME A.TXT ' <"$KT/yes" >/dev/null
kt_same "diskette form" A.TXT "$(names "$KT/a/NAME.arj")"

# The backup: about 3 MB that do not compress, in volumes of 1440 KB on A:,
# arj asking before each next volume; then the same with a work directory.
head -c 3000000 /dev/urandom >"$KT/c/WORK/SUB/BIG.BIN"
# arj hangs unpacking a stored path that begins with a dot, and only arj
# unpacks volumes: .profile goes round SUB ("SUB/../.profile").
kt_zcmd 'arj a -r -I1 -v1440 a:BACKUP' <"$KT/yes" >/dev/null || kt_fail "backup failed"
kt_same "volumes" "$(printf '%s\n' BACKUP.a01 BACKUP.a02 BACKUP.arj)" "$(cd "$KT/a" && ls BACKUP.*)"
for v in "$KT"/a/BACKUP.*; do
  [ "$(stat -c %s "$v")" -le $((1440 * 1024)) ] || kt_fail "$v is larger than 1440 KB"
done
tested "$KT/a/BACKUP.arj" -v
kt_same "backup contents" "$(kt_sorted "$tree" SUB/BIG.BIN | sed 's|^\.profile$|SUB/../.profile|' | LC_ALL=C sort)" \
  "$(names "$KT/a/BACKUP.arj" -v | uniq)"
# The volumes unpack, through the program's line, to the tree.
(cd "$KT/c/ZIEL" && find . -mindepth 1 -delete)
out=$(cd "$KT/c/WORK" && timeout 60 "$KT/prog/zcmd" '/C ARJ X -Y -VV A:\BACKUP.ARJ C:\ZIEL\' <"$KT/yes" 2>&1) || kt_fail "backup does not unpack: $out"
diff -r "$KT/c/WORK" "$KT/c/ZIEL" >/dev/null || kt_fail "backup unpacks to another tree: $(diff -r "$KT/c/WORK" "$KT/c/ZIEL")"
# A tree with no directory to go round: the dot name stays out, named, and
# the run fails.
mkdir "$KT/c/FLACH"
printf 'x\n' >"$KT/c/FLACH/.dot"
printf 'y\n' >"$KT/c/FLACH/Y.TXT"
status=0
out=$(cd "$KT/c/FLACH" && timeout 60 "$KT/prog/zcmd" '/C arj a -r -I1 -v1440 a:FLACH' <"$KT/yes" 2>&1) || status=$?
kt_same "backup status without a directory" 1 "$status"
grep -qF 'Nicht gepackt: .dot (arj kann Diskettenarchive' <<<"$out" || kt_fail "no line for .dot: $out"
kt_same "backup without a directory" Y.TXT "$(names "$KT/a/FLACH.arj" -v)"
kt_zcmd 'arj a -r -I1 -wC:\TMP -v1440 a:BACKUP2' <"$KT/yes" >/dev/null || kt_fail "backup with a work directory failed"
tested "$KT/a/BACKUP2.arj" -v
[ -z "$(ls -A "$KT/c/TMP")" ] || kt_fail "work directory not cleaned"

# Packing again into an archive replaces every entry once, names that arj
# takes for wildcards too, marked or the whole directory, and extraction
# then gives the new contents. The archive is found in other letter case.
K=$KT/c/KLAMMER
mkdir "$K"
zk() { (cd "$K" && timeout 60 "$KT/prog/zcmd" "/C $1" <"$KT/yes" >/dev/null) || kt_fail "$1 failed"; }
for line in 'ARJ A -I1 C:\ARCHIV\KLAMMER b[1].txt *x?.txt A.TXT' 'ARJ A -I1 C:\ARCHIV\KLAMMER'; do
  rm -f "$A"/[kK][lL]*
  for f in 'b[1].txt' '*x?.txt' A.TXT; do printf 'alt\n' >"$K/$f"; done
  zk "$line"
  mv "$A/KLAMMER.arj" "$A/klammer.arj"
  for f in 'b[1].txt' '*x?.txt' A.TXT; do printf 'neu\n' >"$K/$f"; done
  zk "$line"
  kt_same "archive found in other letter case: $line" klammer.arj "$(cd "$A" && ls | grep -i '^klammer')"
  kt_same "each entry once: $line" "$(kt_sorted '*x?.txt' A.TXT 'b[1].txt')" "$(names "$A/klammer.arj")"
  rm -rf "$KT/c/ZIEL" && mkdir "$KT/c/ZIEL"
  kt_zcmd 'ARJ X -Y C:\ARCHIV\KLAMMER.ARJ C:\ZIEL\' <"$KT/yes" >/dev/null || kt_fail "$line: extraction failed"
  for f in 'b[1].txt' '*x?.txt' A.TXT; do
    kt_same "new contents of $f: $line" neu "$(cat "$KT/c/ZIEL/$f")"
  done
done

kt_untouched
echo "ARJ: ok"
