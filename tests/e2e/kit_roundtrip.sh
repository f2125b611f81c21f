#!/bin/bash
# Round trips through zcmd and the kit: a tree of hostile and ordinary names
# packed whole (with and without subdirectories) and as marked files, then
# unpacked with the program's own lines, compared with diff -r. Nothing may
# hang; whatever stays out is named.
source "$(dirname "$0")/needs.bash" arj zip unzip arc lhasa
. "$(dirname "$0")/kit_lib.sh"
kt_setup
W=$KT/c/WORK
# The fixture: wildcard and switch characters, dot names, an empty
# directory, a 0-byte file, a 255-byte name, umlauts and bytes that are no
# UTF-8, a line break, names differing in case only, a link to a file.
hostile() {
  local w=$1 long
  long=$(printf 'L%.0s' $(seq 251)).txt
  mkdir -p "$w/SUB/TIEF" "$w/SUB/Ordner mit Blank" "$w/.git" "$w/leer" "$w/[abc]"
  printf 'b1\n' >"$w/b[1].txt"
  printf 'abc\n' >"$w/[abc]/x"
  printf 's2\n' >"$w/SUB/s[2].txt"
  printf 'star\n' >"$w/*"
  printf 'quest\n' >"$w/?"
  printf 'env\n' >"$w/.env"
  printf 'cfg\n' >"$w/.git/config"
  printf 'dot\n' >"$w/SUB/.dotfile"
  : >"$w/zero"
  printf 'long\n' >"$w/$long"
  printf 'ue\n' >"$w/übung.txt"
  printf 'bad\n' >"$w/$(printf '\xfcbad')"
  printf 'nl\n' >"$w/$(printf 'new\nline')"
  printf 'cr\n' >"$w/$(printf 'cr\r')"
  printf 'minus\n' >"$w/-MINUS.TXT"
  printf 'bang\n' >"$w/!bang"
  printf 'semi\n' >"$w/a;b c"
  printf 'upper\n' >"$w/README.TXT"
  printf 'lower\n' >"$w/readme.txt"
  printf 'tief\n' >"$w/SUB/TIEF/t.txt"
  printf 'blank\n' >"$w/SUB/Ordner mit Blank/x y"
  ln -s b[1].txt "$w/link"
}
hostile "$W"
# kt_alias HOST: the DOS name of a host name of C:\WORK.
kt_alias() { "${ZB_TOOLS_DIR:?}/dosnames" "$W" | awk -F'\t' -v h="$1" '$2 == h { print $1 }'; }

# unpack TARGET LINE: runs the unpack line into the fresh C:\TARGET.
unpack() {
  rm -rf "${KT:?}/c/$1"
  mkdir "$KT/c/$1"
  kt_zcmd "$2" </dev/null >/dev/null || kt_fail "$2 failed"
}
# same WHAT DIR: DIR holds exactly the tree (links come back as files).
same() { diff -r "$W" "$2" >/dev/null || kt_fail "$1: $(diff -r "$W" "$2" 2>&1 | head -5)"; }
# same_files WHAT DIR: the regular files of the directory itself.
same_files() {
  local f
  kt_same "$1 names" "$(cd "$W" && find . -maxdepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)" \
    "$(cd "$2" && find . -maxdepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)"
  while IFS= read -r -d '' f; do
    cmp -s "$W/$f" "$2/$f" || kt_fail "$1: $f differs"
  done < <(cd "$W" && find . -maxdepth 1 ! -type d -printf '%P\0')
}

# packer x form: the pack line, the unpack line, and what comes back.
kt_zcmd 'ARJ A -R -I1 C:\ARCHIV\BAUM' </dev/null >/dev/null || kt_fail "ARJ tree pack failed"
unpack ZIEL 'ARJ X -Y -VV C:\ARCHIV\BAUM.ARJ C:\ZIEL\'
same "ARJ with subdirectories" "$KT/c/ZIEL"

kt_zcmd 'ARJ A -I1 C:\ARCHIV\FLACH' </dev/null >/dev/null || kt_fail "ARJ flat pack failed"
unpack ZIEL 'ARJ X -Y -VV C:\ARCHIV\FLACH.ARJ C:\ZIEL\'
same_files "ARJ without subdirectories" "$KT/c/ZIEL"

kt_zcmd 'PKZIP -RP C:\ARCHIV\BAUM' </dev/null >/dev/null || kt_fail "PKZIP tree pack failed"
unpack ZIEL 'PKUNZIP -d C:\ARCHIV\BAUM.ZIP C:\ZIEL\'
same "PKZIP with subdirectories" "$KT/c/ZIEL"

kt_zcmd 'PKZIP C:\ARCHIV\FLACH' </dev/null >/dev/null || kt_fail "PKZIP flat pack failed"
unpack ZIEL 'PKUNZIP C:\ARCHIV\FLACH.ZIP C:\ZIEL\'
same_files "PKZIP without subdirectories" "$KT/c/ZIEL"

# Marked files by their DOS names: a name beginning with "-", and aliases
# of names no DOS name can hold (b[1].txt, a;b c).
b1=$(kt_alias 'b[1].txt')
semi=$(kt_alias 'a;b c')
for packer in 'ARJ A -I1' PKZIP 'PKARC A'; do
  kt_zcmd "$packer C:\\ARCHIV\\MARK -MINUS.TXT $b1 $semi " </dev/null >/dev/null || kt_fail "$packer marked failed"
done
kt_same "ARJ marked" "$(kt_sorted -MINUS.TXT 'a;b c' 'b[1].txt')" \
  "$(arj v "$KT/c/ARCHIV/MARK.arj" </dev/null | sed -n 's/^[0-9]\{3\}) //p' | LC_ALL=C sort)"
kt_same "PKZIP marked" "$(kt_sorted -MINUS.TXT 'a;b c' 'b[1].txt')" "$(unzip -Z1 "$KT/c/ARCHIV/MARK.ZIP" | LC_ALL=C sort)"
kt_same "PKARC marked" 3 "$(arc l "$KT/c/ARCHIV/MARK.ARC" </dev/null | grep -c -e '^-MINUS.TXT' -e "^$b1" -e "^$semi")"

# A link out of the bound drives is left out, named, and fails the run;
# the rest is packed.
ln -s /etc/passwd "$W/notes.txt"
for line in 'ARJ A -R -I1 C:\ARCHIV\AUSSEN' 'PKZIP -RP C:\ARCHIV\AUSSEN' 'PKARC A C:\ARCHIV\AUSSEN'; do
  status=0
  out=$(kt_zcmd "$line" </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || kt_fail "$line: status 0 with a link left out"
  grep -qF 'Nicht gepackt: notes.txt (Verknüpfung auf eine Datei außerhalb der Laufwerke)' <<<"$out" ||
    kt_fail "$line: link not named: $out"
done
if grep -qa root: "$KT"/c/ARCHIV/AUSSEN.* 2>/dev/null; then kt_fail "a link out of the drives was packed"; fi
grep -qx zero <<<"$(unzip -Z1 "$KT/c/ARCHIV/AUSSEN.ZIP")" || kt_fail "PKZIP packed nothing"
rm "$W/notes.txt"

# PKARC: the files of the directory, under their DOS names where the host
# name does not fit; the subdirectories are named as left out.
status=0
out=$(kt_zcmd 'PKARC -A C:\ARCHIV\BAUM' </dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] || kt_fail "PKARC -A: status 0 with subdirectories left out"
for d in .git/ SUB/ '[abc]/' leer/; do
  grep -qF "Nicht gepackt: $d (ARC kennt keine Unterverzeichnisse)" <<<"$out" || kt_fail "PKARC: $d not named"
done
unpack ZIEL 'PKXARC C:\ARCHIV\BAUM.ARC C:\ZIEL\'
while IFS= read -r line; do
  alias=${line#Als DOS-Name gespeichert: }
  host=${alias#* für }
  alias=${alias%% für *}
  host=${host//^J/$'\n'}
  host=${host//^M/$'\r'}
  cmp -s "$W/$host" "$KT/c/ZIEL/$alias" || kt_fail "PKARC: $host not back as $alias"
done < <(grep '^Als DOS-Name gespeichert: ' <<<"$out")
cmp -s "$W/zero" "$KT/c/ZIEL/zero" || kt_fail "PKARC: zero not back"

echo "round trips: ok"
