# Crafted archives through the menus, each extracted into C:\ZIEL\T with
# confirmations on and a link to a directory outside standing in the
# target: every one is refused (or its entry left out) before anything is
# written, nothing appears outside, and the message names the refusal. The
# fixtures are written byte by byte from the formats' descriptions
# (craft.py), or made by the real packers and then changed. A bad-CRC ARJ
# header in front is refused as damage (arj would skip it and unpack what
# follows).
source "$(dirname "$0")/needs.bash" tmux arj arc
source "$(dirname "$0")/lib.bash"
zb_setup
craft="$(dirname "$0")/craft.py"

out="$ZB_TMP/draussen"
w="$ZB_TREE/WORK"
t="$ZB_TREE/ZIEL/T"
mkdir -p "$w" "$t/B" "$out" "$ZB_TMP/src"
ln -s "$out" "$t/lnk"
ln -s "$out" "$t/b"
ln -s "$out" "$t/A"

# One archive per first letter (the picker jumps to it).
"$craft" zip "$w/U.ZIP" "u:OK.TXT=a" "u:lnk/übung.txt=through"
"$craft" fakearj "$ZB_TMP/fake" F.ARJ
"$craft" zip "$w/F.ZIP" "F.ARJ=@$ZB_TMP/fake" "l:lnk2=$out"
"$craft" zip "$w/M.ZIP" "local=lnk/x:A.TXT=a"
"$craft" zip "$w/D.ZIP" "A/../lnk/x=dotdot"
"$craft" zip "$w/C.ZIP" "b/x=twin"
"$craft" zip "$w/S.ZIP" "sig:A.TXT=a"
"$craft" lzh0 "$w/L.LZH" -lhz- "lnk/X.TXT=x"
printf 'a\r\n' >"$ZB_TMP/src/ABCDEFGHIJK"
(cd "$ZB_TMP/src" && arj a -y "$ZB_TMP/real.arj" ABCDEFGHIJK >/dev/null)
"$craft" arjname "$ZB_TMP/escape.arj" "$ZB_TMP/real.arj" ABCDEFGHIJK sub/../../x
"$craft" badarj "$w/E.ARJ" "$ZB_TMP/escape.arj"
# A volume set whose last volume holds a name outside the target, and one
# with a volume missing: arj -v goes on into every volume, so does the check.
printf 'e\r\n' >"$ZB_TMP/src/E.TXT"
printf 'z\r\n' >"$ZB_TMP/src/ZZZZZ"
head -c 250000 /dev/urandom >"$ZB_TMP/src/BIG.BIN"
(cd "$ZB_TMP/src" && arj a -y -v100k "$w/V.ARJ" E.TXT BIG.BIN ZZZZZ >/dev/null)
last=$(grep -l ZZZZZ "$w"/V.A0*)
"$craft" arjname "$last.new" "$last" ZZZZZ ../ZZ
mv "$last.new" "$last"
for f in "$w"/V.A*; do cp "$f" "$w/W${f#"$w"/V}"; done
rm "$w/W.A02"
printf 'arc\r\n' >"$ZB_TMP/src/R.TXT"
(cd "$ZB_TMP/src" && arc a "$ZB_TMP/r.arc" R.TXT >/dev/null)
{ printf 'JUNKJUNK'; cat "$ZB_TMP/r.arc"; } >"$w/R.ARC"

# refused LETTER TEXT...: extracts the archive of that letter into C:\ZIEL\T
# and waits for the refusal naming each TEXT.
refused() {
  local letter=$1
  shift
  zb_extract_to "$letter" 'C:\ZIEL\T'
  zb_wait_for "wird nicht entpackt:" 20
  local text
  for text in "$@"; do zb_wait_for "$text"; done
  zb_close "wird nicht entpackt" Enter
}

zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"
before=$(cd "$t" && find . | sort)

refused U 'lnk/übung.txt' 'durch den symbolischen Link' 'C:\ZIEL\T\lnk geschrieben.'
refused F lnk2 "ist ein Link."
refused M "nicht vollständig lesbar" "lokalen Kopf"
refused D 'A/../lnk/x' 'C:\ZIEL\T\lnk geschrieben.'
refused C 'b/x' 'C:\ZIEL\T\b geschrieben.'
refused S "nicht vollständig lesbar"
refused L "nicht vollständig lesbar"
refused E "Prüfsumme eines Kopfes falsch"
refused V '../ZZ' "außerhalb des Zielverzeichnisses"
refused W "nicht vollständig lesbar" "Folgeband W.A02 fehlt"
refused R "nicht vollständig lesbar"

# The listing of the check cannot be written (a directory took its name in
# a shared temporary directory): refused as well.
zb_quit
mkdir -p "$ZB_TMP/shared/zorbel.lst" "$ZB_TREE/TMP"
rmdir "$ZB_TREE/TMP" && ln -s "$ZB_TMP/shared" "$ZB_TREE/TMP"
zb_config ARJ "" "" 'C:\TMP\' "" "" 0 0 1 0 0
"$craft" zip "$w/G.ZIP" "GUT.TXT=gut"
zb_start "$w"
zb_wait_for "Bearbeiten von einem Archiv"
refused G "nicht vollständig lesbar"

after=$(cd "$t" && find . | sort)
[ "$before" = "$after" ] || zb_fail "the target changed: $(diff <(echo "$before") <(echo "$after"))"
[ -z "$(ls -A "$out")" ] || zb_fail "written outside the target: $(ls -A "$out")"
[ ! -e "$ZB_TREE/ZIEL/ZZ" ] && [ ! -e "$ZB_TREE/x" ] && [ ! -e "$ZB_TREE/ZIEL/x" ] || zb_fail "written above the target"
echo "PASS"
