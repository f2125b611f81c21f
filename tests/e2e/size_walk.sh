# The size of the current tree with CountSubdirs on, with the real program
# in tmux: subdirectories counted as the packers store them, hidden ones
# included, links to directories not entered, a link to a file counted
# with its target's size;
# every return to the menu sums the tree anew, and the program's directory
# stays where it was.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ "" "" "" "" "" 0 0 1 0 1
w="$ZB_TREE/work"
mkdir -p "$w/sub/deep" "$w/.hid"
printf '%01000d' 0 >"$w/a.txt"
printf '%0234d' 0 >"$w/sub/b.txt"
printf '%05d' 0 >"$w/sub/deep/c.txt"
printf '%07d' 0 >"$w/.hid/d.txt"
ln -s "$w" "$w/loop"
ln -s a.txt "$w/link.txt"

zb_start "$w"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_screen_grep -qF "      2.246 Byte" || zb_fail "the tree's size is not 2.246 Byte"
zb_screen_grep -qF "≥" && zb_fail "a whole walk is marked as cut short"

# A new file, then the submenu and back: the pass counts it.
printf '%011d' 0 >"$w/sub/deep/new.txt"
zb_keys d; zb_wait_for "Bitte auswählen"
zb_keys Escape
zb_wait_for "      2.257 Byte"
zb_screen_grep -qF "Aktuelles Verzeichnis: C:\\WORK " || zb_fail "the walk left the current directory"

zb_keys Escape; sleep 0.2; zb_keys Enter
code=$(zb_wait_exit)
[ "$code" = 0 ] || zb_fail "exit code $code after Programm verlassen"
echo "PASS"
