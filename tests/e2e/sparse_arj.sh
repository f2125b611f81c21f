# A sparse file through ARJ in the menus comes back equal and sparse
# (sparse.bash). 512 MiB: the kit's ARJ decoder in the sanitizer build
# takes about 90 s for 3 GiB (a release build about 11 s).
source "$(dirname "$0")/needs.bash" tmux arj
source "$(dirname "$0")/lib.bash"
zb_setup
source "$(dirname "$0")/sparse.bash"
zb_sparse_rows 512M ARJ ZIELARJ
echo "PASS"
