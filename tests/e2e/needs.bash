# The commands a test script needs, named in one line at its top:
#   source "$(dirname "$0")/needs.bash" tmux arj py:rarfile ?qemu-system-i386
# A missing one fails the script with the Debian package to install; one
# marked "?" is optional and only noted (the script skips what needs it).
# "py:NAME" is a python3 module, "A,B" either of two commands. fsck.fat and mkfs.fat are found in
# /usr/sbin and /sbin also for a user whose PATH lacks them; tmux starts its
# sessions through this bash whatever the user's login shell is.
zb_needs_src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$zb_needs_src/scripts/setup.sh"
# The set-up of the e2e scripts is lib.bash's zb_setup, not the installer.
unset -f zb_setup
case ":$PATH:" in *:/usr/sbin:*) ;; *) PATH="$PATH:/usr/sbin" ;; esac
case ":$PATH:" in *:/sbin:*) ;; *) PATH="$PATH:/sbin" ;; esac
export PATH
export SHELL="$BASH"

# zb_needs NAME...: fails (exit 1) naming each missing NAME and its package.
zb_needs() {
  local name entry package what failed=0
  for name in "$@"; do
    entry=${name#\?}
    case $entry in *:*) ;; *) entry="cmd:$entry" ;; esac
    zb_has "$entry" && continue
    package=$(zb_package_of "$entry")
    what=${entry#*:}
    what=${what//,/ or }
    if [ "${name:0:1}" = "?" ]; then
      echo "NOTE: ${what} is not installed (optional; Debian package ${package:-unknown})"
    else
      echo "FAIL: this test needs ${what}; install the Debian package ${package:-that has it}" >&2
      failed=1
    fi
  done
  [ "$failed" = 0 ] || exit 1
}

zb_needs "$@"
