# ZORBEL.DRV and ZORBEL.CFG that are no files, and a huge ZORBEL.CFG: a
# directory or a named pipe in place of ZORBEL.DRV gets a clear message and
# exit code 2 (never an abort or a hang); in place of ZORBEL.CFG the
# CFG-FEHLER screen. A settings file of 20 MB of empty lines after its
# eleven settings reads as usual, and a save keeps every one of its lines.
# A temporary file that a killed save left beside it goes at the next start.
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TREE/WORK"
drv="$ZB_PROG/ZORBEL.DRV"
cfg="$ZB_PROG/ZORBEL.CFG"
cp "$drv" "$ZB_TMP/drv"; cp "$cfg" "$ZB_TMP/cfg"

# 1. ZORBEL.DRV as a directory and as a named pipe, the program started
# straight from a shell.
for kind in dir fifo; do
  rm -f "$drv"
  if [ "$kind" = dir ]; then mkdir "$drv"; else mkfifo "$drv"; fi
  code=0
  (cd "$ZB_TREE/WORK" && timeout 20 "$ZB_PROG/zorbel" </dev/null >"$ZB_TMP/out" 2>&1) || code=$?
  [ "$code" = 2 ] || zb_fail "ZORBEL.DRV as $kind: exit code $code, $(cat "$ZB_TMP/out")"
  grep -qF "$drv: keine Datei" "$ZB_TMP/out" || zb_fail "ZORBEL.DRV as $kind: message $(cat "$ZB_TMP/out")"
  rm -rf "$drv"
done
cp "$ZB_TMP/drv" "$drv"

# 2. ZORBEL.CFG as a directory and as a named pipe: the CFG-FEHLER screen,
# a key, exit code 1.
for kind in dir fifo; do
  rm -f "$cfg" "$ZB_TMP/exit"
  if [ "$kind" = dir ]; then mkdir "$cfg"; else mkfifo "$cfg"; fi
  zb_start "$ZB_TREE/WORK"
  zb_wait_for "CFG-FEHLER"
  zb_keys x
  code=$(zb_wait_exit)
  [ "$code" = 1 ] || zb_fail "ZORBEL.CFG as $kind: exit code $code"
  zb_stop
  rm -rf "$cfg"
done

# 3. Eleven settings and 20 MB of empty lines; a leftover of a killed save
# whose writer is gone, and one of a writer that still runs.
zb_config ARJ 'C:\ALT' 'C:\ALT' "" "" "" "" "" 1 "" ""
head -c 10000000 /dev/zero | tr '\0' '\n' | sed 's/$/\r/' >> "$cfg"
size=$(stat -c %s "$cfg")
sh -c 'exit 0' & dead=$!; wait "$dead"
sleep 600 & alive=$!
printf 'halb' > "$ZB_PROG/.ZORBEL.CFG.$dead-0"
printf 'halb' > "$ZB_PROG/.ZORBEL.CFG.$alive-0"
rm -f "$ZB_TMP/exit"
zb_start "$ZB_TREE/WORK"
zb_wait_for "PACKER: ARJ"
[ ! -e "$ZB_PROG/.ZORBEL.CFG.$dead-0" ] || zb_fail "the dead writer's temporary file stayed"
[ -e "$ZB_PROG/.ZORBEL.CFG.$alive-0" ] || zb_fail "a running writer's temporary file was removed"
kill "$alive"
# The standard packer becomes RAR in the settings dialog and is saved.
zb_keys d; zb_wait_for "Programm-Einstellungen"
zb_keys p; zb_wait_for "[ESC] beenden"
zb_keys M-s Home Down Down Space
zb_keys Escape
zb_wait_for "Konfiguration Abspeichern?"; zb_keys Enter
zb_wait_for "PACKER: RAR" 60
[ "$(head -c 5 "$cfg" | od -An -c | tr -d ' ')" = 'RAR\r\n' ] || zb_fail "line 1 not saved"
[ "$(stat -c %s "$cfg")" = "$size" ] || zb_fail "ZORBEL.CFG has $(stat -c %s "$cfg") bytes, had $size"
[ "$(tail -c +50 "$cfg" | tr -d '\r\n' | wc -c)" = 0 ] || zb_fail "the empty lines changed"
[ "$(grep -c '' "$cfg")" = 10000011 ] || zb_fail "lines lost: $(grep -c '' "$cfg")"
# Back to the main menu a few times: each pass reads the settings again.
for i in 1 2 3; do
  zb_keys d; zb_wait_for "Programm-Einstellungen"
  zb_keys Escape; zb_wait_for "Programm verlassen"
done
zb_screen_grep -qF "PACKER: RAR" || zb_fail "the settings were lost on the way"
echo "PASS"
