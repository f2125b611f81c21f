# No packer outlives the program: killed with SIGKILL while ARJ waits at its
# next-volume question and while PKZIP or LHA is in the middle of a 300 MB
# pack, the program takes every process of its packer with it within a
# moment; the packer's temporary file goes with it, after SIGKILL, SIGTERM
# and SIGHUP alike.
source "$(dirname "$0")/needs.bash" tmux arj zip lhasa truncate
source "$(dirname "$0")/lib.bash"
zb_setup

# The program's process id, and its child (the command interpreter, which
# leads the session every packer process runs in).
program_pid() { pgrep -o -f -x "$ZB_PROG/zorbel"; }
packer_session() { pgrep -o -P "$1"; }
# Processes of session $1 that still run (an ended one may linger as a
# zombie until init reaps it).
running_in() { ps -eo sid=,stat=,pid=,comm= | awk -v s="$1" '$1 == s && $2 !~ /^Z/'; }

# Sends signal $1 to the program; fails unless every process of session $2
# has ended within two seconds (the interpreter's grace time is 0.5 s).
end_program() {
  local sig=$1 sid=$2 pid=$3 i
  kill -"$sig" "$pid"
  for ((i = 0; i < 20; i++)); do
    [ -z "$(running_in "$sid")" ] && { echo "after SIG$sig: the packer ended within $(((i + 1) * 100)) ms"; return 0; }
    sleep 0.1
  done
  zb_fail "after SIG$sig the packer still runs: $(running_in "$sid")"
}

# 1. ARJ at its next-volume question during a backup.
work="$ZB_TREE/work"
mkdir -p "$work"
head -c 2000000 /dev/urandom > "$work/daten.bin"
zb_start "$work"
zb_wait_for "Dateien/Verzeichnisse packen"
zb_start_backup
zb_wait_for "OK to process next volume (1)?" 30
pid=$(program_pid); sid=$(packer_session "$pid")
[ -n "$sid" ] && grep -q arj <<<"$(running_in "$sid")" || zb_fail "no arj running: $(running_in "${sid:-0}")"
end_program KILL "$sid" "$pid"
zb_stop

# 2. PKZIP and LHA packing 300 MB (20 MB of noise, 280 MB of a sparse
# file): the program ends as soon as the packer's temporary file is there
# (zip's zi* in its private directory, the LHA writer's file without a name,
# which /proc shows as "ARCHIV/#INODE (deleted)"), which must go with it.
started() {
  [ -n "$(ls -A "$ZB_TREE/ARCHIV")" ] || [ -n "$(find /proc/[0-9]*/fd -lname "$ZB_TREE/ARCHIV/#*" 2>/dev/null || true)" ]
}
big="$ZB_TREE/GROSS"
mkdir -p "$big" "$ZB_TREE/ARCHIV"
head -c 20M /dev/urandom > "$big/A.BIN"
truncate -s 280M "$big/B.BIN"
for packer in PKZIP:zip LHA:lhapack; do
  zb_config "${packer%%:*}" "" 'C:\ARCHIV' "" "" "" 0 0 1 0 0
  for sig in KILL TERM HUP; do
    rm -f "$ZB_TMP/exit"
    zb_start "$big"
    zb_wait_for "Dateien/Verzeichnisse packen"
    zb_keys d; zb_wait_for "Verzeichnis packen"
    zb_keys v; zb_wait_for "Archivname:"
    zb_keys Enter
    zb_wait_for "Verzeichnis:"; zb_keys Enter
    for ((i = 0; i < 300; i++)); do
      started && break
      sleep 0.01
    done
    started || zb_fail "${packer%%:*} never started its temporary file"
    pid=$(program_pid); sid=$(packer_session "$pid")
    grep -q "${packer#*:}" <<<"$(running_in "$sid")" || zb_fail "no ${packer#*:} running: $(running_in "$sid")"
    end_program "$sig" "$sid" "$pid"
    left=$(ls -A "$ZB_TREE/ARCHIV")
    [ -z "$left" ] || zb_fail "${packer%%:*}, after SIG$sig left in the target: $left"
    zb_stop
  done
done
echo "PASS"
