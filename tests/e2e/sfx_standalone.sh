# The self-extractor travels alone: it needs no shared library beyond the C
# library, extracts itself in a root that holds nothing but the C library
# and its loader, and takes --help, --list (-l) and -d DIR; without an
# argument it extracts into the current directory.
source "$(dirname "$0")/needs.bash" readelf ldd
source "$(dirname "$0")/lib.bash"
zb_setup
mkdir -p "$ZB_TMP/src/unter"
echo "erste Datei" > "$ZB_TMP/src/eins.txt"
head -c 300000 /dev/urandom > "$ZB_TMP/src/unter/daten.bin"
(cd "$ZB_TMP/src" && "$ZB_PROG/packers/lhapack" "$ZB_TMP/TEST.LZH" eins.txt unter/daten.bin >/dev/null)
exe="$ZB_TMP/TEST.EXE"
"$ZB_PROG/packers/sfxstub" --make "$ZB_TMP/TEST.LZH" "$exe" >/dev/null || zb_fail "no self-extractor made"

# Only the C library (its libm and loader under a sanitizer build) is needed.
needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
others=$(grep -vxE 'libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2' <<<"$needed" || true)
[ -z "$others" ] || zb_fail "the self-extractor needs $(tr '\n' ' ' <<<"$others")"

same() { cmp -s "$ZB_TMP/src/eins.txt" "$1/eins.txt" && cmp -s "$ZB_TMP/src/unter/daten.bin" "$1/unter/daten.bin"; }

# --help: how it is called, and nothing extracted.
mkdir "$ZB_TMP/hier" && cd "$ZB_TMP/hier"
out=$("$exe" --help) || zb_fail "--help: exit code $?"
grep -qF -- "-d VERZ" <<<"$out" || zb_fail "--help printed: $out"
[ -z "$(ls -A)" ] || zb_fail "--help extracted: $(ls -A)"
# -l and --list: the names, nothing extracted.
for opt in -l --list; do
  out=$("$exe" "$opt") || zb_fail "$opt: exit code $?"
  grep -qF "unter/daten.bin" <<<"$out" && grep -qF "eins.txt" <<<"$out" || zb_fail "$opt printed: $out"
done
[ -z "$(ls -A)" ] || zb_fail "--list extracted: $(ls -A)"
# -d DIR extracts there (made when missing); no argument extracts here.
"$exe" -d "$ZB_TMP/dort/tief" >/dev/null || zb_fail "-d: exit code $?"
same "$ZB_TMP/dort/tief" || zb_fail "-d did not extract: $(ls -R "$ZB_TMP/dort")"
"$exe" >/dev/null </dev/null || zb_fail "plain run: exit code $?"
same . || zb_fail "the plain run did not extract: $(ls -R)"
# An argument it does not know: its usage, exit code 2, nothing done.
set +e; "$exe" --was-ist-das >/dev/null 2>"$ZB_TMP/err"; code=$?; set -e
[ "$code" = 2 ] && grep -qF "Aufruf" "$ZB_TMP/err" || zb_fail "unknown argument: exit code $code"
cd "$ZB_TMP"

# A root with the C library and its loader alone, where it extracts into a
# directory and lists itself: with /proc, as every system has, in a private
# mount namespace; where none can be made (a chroot whose / is no mount
# point), without /proc, where it finds itself by the path it was started by
# (a sanitizer build cannot run without /proc: skipped there).
if [ "$(id -u)" != 0 ] || ! command -v chroot >/dev/null; then
  echo "SKIP: the bare root needs root and chroot"; echo PASS; exit 0
fi
root="$ZB_TMP/root"
mkdir -p "$root/proc" "$root/ziel"
while read -r lib; do
  mkdir -p "$root$(dirname "$lib")"; cp -L "$lib" "$root$lib"
done < <(ldd "$exe" | grep -o '/[^ ]*')
cp "$exe" "$root/TEST.EXE"
find "$root" -type f | sed "s|^$root||" | sort > "$ZB_TMP/files"
run_bare="chroot '$root' /TEST.EXE -d /ziel && chroot '$root' /TEST.EXE -l"
if mountpoint -q / && command -v unshare >/dev/null && unshare -m true 2>/dev/null; then
  unshare -m sh -c "mount -t proc proc '$root/proc' && $run_bare" > "$ZB_TMP/chroot.out" 2>&1
elif grep -qa AddressSanitizer "$exe"; then
  echo "SKIP: no private mount namespace here, and a sanitizer build needs /proc"; echo PASS; exit 0
else
  echo "NOTE: no private mount namespace here: the bare root has no /proc"
  sh -c "$run_bare" > "$ZB_TMP/chroot.out" 2>&1
fi || zb_fail "in the bare root: $(cat "$ZB_TMP/chroot.out") (root: $(cat "$ZB_TMP/files"))"
same "$root/ziel" || zb_fail "not extracted in the bare root: $(ls -R "$root/ziel")"
grep -qF "unter/daten.bin" "$ZB_TMP/chroot.out" || zb_fail "no listing in the bare root: $(cat "$ZB_TMP/chroot.out")"
echo PASS
