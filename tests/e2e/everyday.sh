# Everyday use with the real program and real packers: a name shown under
# its 8.3 alias keeps its "~" in the rename confirmation; a typed name
# replaces the proposal; a typed path replaces the old one in the settings
# form; the pickers open in a deep current directory; the listing viewer
# shows zip's UTF-8 names in CP437; a program directory with a long DOS path
# works; and on a larger terminal the screen is centred and the mouse hits
# what it shows.
source "$(dirname "$0")/needs.bash" tmux arj zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config ARJ 'C:\ALT' "" "" "" "" 0 0 1 0 0

# --- an alias in the rename confirmation, the proposal replaced by typing --
work="$ZB_TREE/Mein Ordner"
mkdir -p "$work"
echo inhalt > "$ZB_TMP/f.txt"
(cd "$ZB_TMP" && zip -q "$work/mein archiv.zip" f.txt)
zb_start "$work"
zb_wait_for "Programm verlassen"
zb_keys b; zb_wait_for "Datei auswählen"
zb_wait_for "~1.ZIP"
alias=$(grep -o '[A-Z0-9_]*~[0-9]*\.ZIP' <<<"$(zb_screen)" | head -n 1)
zb_keys m Enter; zb_wait_for "Umbenennen"
zb_keys u Enter; zb_wait_for "Neuer Name:"
zb_keys -l neu; zb_keys Enter
zb_wait_for "Datei $alias in NEU.ZIP umbenennen ?"
zb_keys o; zb_wait_for "wurde in NEU.ZIP umbenannt"
zb_keys Escape; zb_wait_gone "Weiter mit ESC-Taste"
[ -f "$work/NEU.ZIP" ] || zb_fail "NEU.ZIP not there: $(ls "$work")"
grep -q "f.txt" <<<"$(unzip -l "$work/NEU.ZIP")" || zb_fail "the renamed archive does not list"

# --- the settings form: Tab into a field and type a path ----------------------
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys Tab; zb_keys -l 'c:\neu'; zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"
zb_screen_grep -q "Entpackverzeichnis" || zb_fail "the save question does not stand over the settings page"
zb_keys Enter; zb_wait_for "Programm verlassen"
line2=$(sed -n 2p "$ZB_PROG/ZORBEL.CFG" | tr -d '\r')
[ "$line2" = 'C:\NEU' ] || zb_fail "line 2 of ZORBEL.CFG is '$line2'"
zb_quit

# --- a deep current directory: the picker opens in it; zip's UTF-8 names --------
deep="$ZB_TREE"
for n in Erstes Zweites Drittes Viertes Fuenftes Sechstes Siebtes Achtes; do deep="$deep/$n Verzeichnis"; done
mkdir -p "$deep"
echo x > "$ZB_TMP/übung.txt"
(cd "$ZB_TMP" && zip -q "$deep/tief.zip" übung.txt)
zb_start "$deep"
zb_wait_for "Programm verlassen"
zb_keys a; zb_wait_for "Datei auswählen"
zb_wait_for "TIEF.ZIP"
zb_screen_grep -qF 'C:\...' || zb_fail "the picker's path row does not show the drive"
zb_screen_grep -qE '~1\\[A-Z0-9_]+~1 +│' || zb_fail "the picker's path row does not end in the current directory"
zb_keys t Enter
zb_wait_for "übung.txt"
zb_screen_grep -qF "├╝bung" && zb_fail "the viewer shows UTF-8 bytes"
zb_keys Escape; zb_wait_gone "übung.txt"
zb_quit

# --- a program directory whose DOS path is long: found, and packers run ----
long="$ZB_TREE/Programme"
for n in 1 2 3 4 5 6 7 8; do long="$long/Unterordner $n"; done
mkdir -p "$(dirname "$long")"
cp -a "$ZB_PROG" "$long"
saved_prog=$ZB_PROG
ZB_PROG=$long
zb_start "$deep"
zb_wait_for "Programm verlassen"
zb_keys a; zb_wait_for "TIEF.ZIP"
zb_keys t Enter
zb_wait_for "übung.txt"
zb_keys Escape; zb_wait_gone "übung.txt"
zb_quit
ZB_PROG=$saved_prog

# --- a terminal of 100x31: the screen centred, clicks follow -----------------
ZB_COLS=100 ZB_ROWS=31 zb_start
zb_wait_for "Programm verlassen"
s=$(zb_screen)
# Rows 4 to 28 hold the screen, from column 11: its title row first.
title=$(sed -n 4p <<<"$s")
[ "${title:0:10}" = "          " ] || zb_fail "the screen does not start in column 11: '$title'"
grep -q '^          ..Speicher : ' <<<"$title" || zb_fail "row 4 is not the title row: '$title'"
[ -z "$(sed -n 1,3p <<<"$s" | tr -d ' ')" ] || zb_fail "rows above the screen are not blank"
grep -qF "[F1] HILFE" <<<"$(sed -n 28p <<<"$s")" || zb_fail "row 28 is not the status line"
# A click on "Programm verlassen" where the terminal shows it ends the program.
row=$(grep -n "Programm verlassen" <<<"$s" | head -n 1 | cut -d: -f1)
line=$(sed -n "${row}p" <<<"$s")
prefix=${line%%Programm verlassen*}
col=$(LC_ALL=C.UTF-8 bash -c 'echo $(( ${#1} + 3 ))' _ "$prefix")
zb_keys -l $'\e[<0;'"$col;$row"'M'
[ "$(zb_wait_exit)" = 0 ] || zb_fail "the click did not choose the item"
echo "PASS"
