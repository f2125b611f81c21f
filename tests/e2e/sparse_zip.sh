# A sparse file of 3 GiB through PKZIP and PKUNZIP in the menus comes back
# equal and sparse (sparse.bash).
source "$(dirname "$0")/needs.bash" tmux zip unzip
source "$(dirname "$0")/lib.bash"
zb_setup
source "$(dirname "$0")/sparse.bash"
zb_sparse_rows 3G PKZIP ZIELZIP
echo "PASS"
