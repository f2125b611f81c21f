# Packing marked files with the real program and LHA: two of three files
# marked in the list, then a file whose host name is full of shell
# characters, which reaches the packer under its DOS alias and is packed as
# it is, with nothing of its name run as a command.
source "$(dirname "$0")/needs.bash" tmux arj lhasa
source "$(dirname "$0")/lib.bash"
zb_setup
zb_config LHA "" 'C:\ARCHIV' "" "" "" 1 0 1 0 0

mkdir -p "$ZB_TREE/BRIEFE/SUB"
printf 'Brief eins\r\n' > "$ZB_TREE/BRIEFE/BRIEF1.TXT"
printf 'Brief zwei\r\n' > "$ZB_TREE/BRIEFE/BRIEF2.TXT"
printf 'Brief drei\r\n' > "$ZB_TREE/BRIEFE/BRIEF3.TXT"
printf 'versteckt\r\n' > "$ZB_TREE/BRIEFE/.versteckt"
weird='x; touch PWNED1 $(touch PWNED2) `touch PWNED3` &.txt'
printf 'seltsam\r\n' > "$ZB_TREE/BRIEFE/$weird"

# The names in an LHA archive: what follows the time stamp on the lines
# between the two rules of lhasa's listing (stored as the host has them).
lzh_names() {
  lhasa -l "$1" | awk '/^-+ -+/ { part++; next } part == 1' |
    sed -E 's/^.* [A-Z][a-z]{2} [ 0-9][0-9] +([0-9]+:[0-9]{2}|[0-9]{4}) //'
}

zb_start "$ZB_TREE/BRIEFE"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_screen_grep -q "versteckt" && zb_fail "a hidden file is in the list"
zb_screen_grep -q " SUB " && zb_fail "a directory is in the list"
zb_keys Space Down Down Space Enter          # BRIEF1 and BRIEF3
zb_wait_for "Archivname:"; zb_keys Enter     # BRIEFE
zb_wait_for "Verzeichnis:"; zb_keys Enter    # C:\ARCHIV
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_TREE/ARCHIV" -maxdepth 1 -iname BRIEFE.LZH)
[ -s "$archive" ] || zb_fail "no BRIEFE.LZH"
names=$(lzh_names "$archive" | sort | tr '\n' ' ')
[ "$names" = "BRIEF1.TXT BRIEF3.TXT " ] || zb_fail "archive holds '$names'"
zb_keys Escape
zb_wait_for "Programm verlassen"

# The file with shell characters: its alias comes last in the list (X...).
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys End Space Enter
zb_wait_for "Archivname:"
for ((i = 0; i < 10; i++)); do zb_keys BSpace; done
zb_keys -l 'seltsam'; zb_keys Enter
zb_wait_for "Verzeichnis:"; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_TREE/ARCHIV" -maxdepth 1 -iname SELTSAM.LZH)
[ -s "$archive" ] || zb_fail "no SELTSAM.LZH"
names=$(lzh_names "$archive")
[ "$names" = "$weird" ] || zb_fail "archive holds '$names'"
[ -n "$(find "$ZB_TMP" -name 'PWNED*')" ] && zb_fail "a part of the file name ran as a command"
zb_keys Escape
zb_wait_for "Programm verlassen"
# A target on A: packs the marked files onto diskettes with ARJ, whatever
# the standard packer: the archive lands in the folder bound to A:.
zb_keys d; zb_wait_for "Einzelne Dateien packen"
zb_keys e; zb_wait_for "SPACE  : Einzelne Dateien Makieren"
zb_keys Down Space Enter                      # BRIEF2
zb_wait_for "Archivname:"; zb_keys Enter
zb_wait_for "Verzeichnis:"
for ((i = 0; i < 40; i++)); do zb_keys BSpace; done
zb_keys -l 'a:\'; zb_keys Enter
zb_wait_for "Packen beendet" 30
archive=$(find "$ZB_PROG/A" -maxdepth 1 -iname BRIEFE.ARJ)
[ -s "$archive" ] || zb_fail "no BRIEFE.ARJ on A:"
grep -q "BRIEF2.TXT" <<<"$(arj l "$archive")" || zb_fail "BRIEF2.TXT not on the diskette"
zb_keys Escape
zb_wait_for "Programm verlassen"
echo "PASS"
