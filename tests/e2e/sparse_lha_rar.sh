# A sparse file through LHA and RAR in the menus comes back equal and
# sparse (sparse.bash). LHA with 512 MiB: the kit's LH5 writer in the
# sanitizer build takes about 110 s for 3 GiB (a release build about 5 s).
# RAR with 64 MiB: the kit's RAR writer stores, so its archive is as large
# as the file.
source "$(dirname "$0")/needs.bash" tmux lhasa
source "$(dirname "$0")/lib.bash"
zb_setup
source "$(dirname "$0")/sparse.bash"
zb_sparse_rows 512M LHA ZIELLHA
zb_sparse_rows 64M RAR ZIELRAR
echo "PASS"
