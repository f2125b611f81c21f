# The round trip of a sparse file through the menus, for the sparse_*.sh
# scripts: "Verzeichnis packen" into C:\ARCHIV, then "Bearbeiten von einem
# Archiv" / Entpacken into a new directory. The file (a few bytes at its
# start and end, holes between) comes back equal and as sparse as it was
# (st_blocks), so a round trip needs a few megabytes of disk whatever its
# size. Source it after lib.bash and zb_setup.
w=$ZB_TREE/WORK
# A subdirectory, so that the pack asks how.
mkdir -p "$w/SUB" "$ZB_TREE/ARCHIV"
printf 'klein\r\n' >"$w/SUB/KLEIN.TXT"
# sparse SIZE: WORK holds HOLE.BIN of SIZE bytes.
sparse() {
  rm -f "$w/HOLE.BIN"
  printf 'anfang' >"$w/HOLE.BIN"
  truncate -s "$1" "$w/HOLE.BIN"
  printf 'ende' >>"$w/HOLE.BIN"
}
allocated() { echo $(($(stat -c '%b * %B' "$1"))); }

# round PACKER TARGET: packs C:\WORK into C:\ARCHIV, unpacks it into
# C:\TARGET through the menus; the file is equal, and allocated at most
# 16 MiB of it.
round() {
  local packer=$1 target=$2 size
  zb_round_trip "$packer" "$w" "$target" 240
  zb_keys Escape
  zb_quit
  size=$(stat -c %s "$w/HOLE.BIN")
  [ "$(stat -c %s "$ZB_TREE/$target/HOLE.BIN")" = "$size" ] || zb_fail "$packer: HOLE.BIN came back with another size"
  cmp -s "$w/HOLE.BIN" "$ZB_TREE/$target/HOLE.BIN" || zb_fail "$packer: HOLE.BIN came back with other bytes"
  cmp -s "$w/SUB/KLEIN.TXT" "$ZB_TREE/$target/SUB/KLEIN.TXT" || zb_fail "$packer: SUB/KLEIN.TXT did not come back"
  [ "$(allocated "$ZB_TREE/$target/HOLE.BIN")" -le $((16 << 20)) ] ||
    zb_fail "$packer: HOLE.BIN came back with $(allocated "$ZB_TREE/$target/HOLE.BIN") bytes allocated of $size"
  echo "$packer: $size bytes, $(allocated "$ZB_TREE/$target/HOLE.BIN") allocated, archive $(stat -c %s "$ZB_TREE"/ARCHIV/*)"
  rm -rf "$ZB_TREE"/ARCHIV/* "$ZB_TREE/$target"
}
# zb_sparse_rows SIZE PACKER TARGET...: the round trip of a sparse file of
# SIZE for each PACKER TARGET; skips where the file system keeps
# no holes.
zb_sparse_rows() {
  sparse "$1"
  shift
  [ "$(allocated "$w/HOLE.BIN")" -le $((1 << 20)) ] || { echo "SKIP: this file system keeps no holes"; exit 77; }
  while [ $# -gt 0 ]; do
    round "$1" "$2"
    shift 2
  done
}
