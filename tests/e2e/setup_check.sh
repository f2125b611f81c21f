# The set-up of ./run and ./test: what is there is found by what it gives
# (a command also in /usr/sbin, either of two commands, a pkg-config module,
# a python3 module), so nothing present is installed again; what is missing
# is installed through apt-get as root, or named with its Debian package and
# the line to run, with a non-zero exit; ZB_NO_SETUP=1 checks nothing. The
# apt-get here is a stand-in that only notes how it was called.
source "$(dirname "$0")/needs.bash" fsck.fat pkg-config python3
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp=$(mktemp -d /tmp/zbsetup.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The checks below set ZB_NO_SETUP themselves: a packager who runs the
# suite with it set must not turn them all into no-ops.
unset ZB_NO_SETUP

# A PATH of the commands the set-up itself uses, and a stand-in apt-get.
mkdir "$tmp/bin" "$tmp/apt"
for c in bash env id cat grep sed pkg-config; do ln -s "$(command -v "$c")" "$tmp/bin/$c"; done
cat >"$tmp/apt/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/apt.log"
EOF
chmod 755 "$tmp/apt/apt-get"

# setup ENTRIES...: zb_setup over ENTRIES alone (no build or run set), on
# the PATH $setup_path; its output and exit code land in $out and $code.
setup() {
  set +e
  out=$(PATH="$setup_path" bash -c 'source "$0/scripts/setup.sh"; zb_needs_build=; zb_needs_run=; zb_setup "$@"' \
    "$src" "$@" 2>&1)
  code=$?
  set -e
}

# Present, each kind: nothing installed, exit 0.
setup_path="$tmp/bin:$tmp/apt"
setup cmd:fsck.fat=dosfstools "cmd:no-such-zb,bash=bash" pc:ncursesw=libncurses-dev \
  py:os=python3
[ "$code" = 0 ] && [ ! -e "$tmp/apt.log" ] || fail "present tools counted as missing: $out $(cat "$tmp/apt.log" 2>/dev/null)"

# Missing, with apt-get and as root: installed once, with the lock timeout.
if [ "$(id -u)" = 0 ]; then
  setup cmd:no-such-zb=zb-pkg py:no_such_zb=python3-zb cmd:no-such-zb2=zb-pkg
  [ "$code" = 0 ] || fail "the install as root failed: $out"
  grep -qx -- '-o DPkg::Lock::Timeout=600 install -y -qq zb-pkg python3-zb' "$tmp/apt.log" ||
    fail "apt-get was called as: $(cat "$tmp/apt.log")"
  rm -f "$tmp/apt.log"
fi

# Missing, without apt-get: the tools named, their packages, exit 1.
setup_path="$tmp/bin"
setup cmd:no-such-zb=zb-pkg cmd:fsck.fat=dosfstools
[ "$code" = 1 ] || fail "a missing tool without apt-get exits $code"
grep -q "missing: no-such-zb$" <<<"$out" && grep -q "Debian packages: zb-pkg" <<<"$out" ||
  fail "without apt-get it said: $out"

# ZB_NO_SETUP=1: no check at all.
ZB_NO_SETUP=1 setup cmd:no-such-zb=zb-pkg
[ "$code" = 0 ] && [ -z "$out" ] || fail "ZB_NO_SETUP=1 still checked: $out"
echo PASS
