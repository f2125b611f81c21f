# A packing command line through the real interpreter zcmd and the real
# arj, in the console window of the runcmd tool: the archive is made where
# the DOS path says and `arj t` accepts it, and arj's output is seen in the
# window.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash" || exit 1
: "${ZB_TOOLS_DIR:?ZB_TOOLS_DIR must name the built test tools}"
[ -x "$ZB_BIN_DIR/zcmd" ] || { echo "FAIL: no zcmd in $ZB_BIN_DIR" >&2; exit 1; }
zb_setup

mkdir -p "$ZB_TREE/ARCHIV" "$ZB_TREE/tools/sub"
printf 'erste Datei\r\n' > "$ZB_TREE/tools/EINS.TXT"
head -c 20000 /dev/urandom > "$ZB_TREE/tools/zwei.bin"
printf 'tief unten\r\n' > "$ZB_TREE/tools/sub/DREI.TXT"

# COMSPEC is not set: the interpreter beside the program, zcmd, runs it.
cmd="unset COMSPEC; cd '$ZB_TREE/tools' && TERM=xterm-256color '$ZB_TOOLS_DIR/runcmd' '$ZB_PROG' 'ARJ A -R -I1 C:\\ARCHIV\\TOOLS'; echo \$? > '$ZB_TMP/exit'; sleep 600"
zb_new_session -d -x 80 -y 25 "$cmd"
zb_wait_for "Packen beendet:  Weiter mit ESC-Taste" 30
screen=$(zb_screen)
grep -qi "DREI.TXT" <<<"$screen" || zb_fail "arj's output is not in the window"
grep -q "RUNCMD STATUSZEILE" <<<"$screen" || zb_fail "the status row was overwritten"
zb_keys Escape
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "runcmd ended with $code"

archive=$(find "$ZB_TREE/ARCHIV" -maxdepth 1 -iname 'TOOLS.ARJ' -print -quit)
[ -n "$archive" ] || { ls -la "$ZB_TREE/ARCHIV" "$ZB_TREE/tools" >&2; zb_fail "no TOOLS.ARJ in ARCHIV"; }
arj t "$archive" >"$ZB_TMP/test.txt" 2>&1 || { cat "$ZB_TMP/test.txt" >&2; zb_fail "arj t rejects $archive"; }
listing=$(arj l "$archive")
for f in EINS.TXT zwei.bin DREI.TXT; do
  grep -qi "$f" <<<"$listing" || zb_fail "$f is not in the archive: $listing"
done
echo "PASS"
