#!/bin/bash
# Shared helpers of the packer kit checks (kit_*.sh): a private program
# directory with zcmd, the kit and a ZORBEL.DRV binding C: and A: to a
# temporary tree, and a fixture tree to pack. Sourced by the other scripts;
# run on its own it checks the kit's shared sh helpers.
set -euo pipefail

: "${ZB_BIN_DIR:?ZB_BIN_DIR must name the assembled program directory}"

# kt_setup: makes $KT (removed at exit) with $KT/prog (the program
# directory), C: = $KT/c with C:\WORK (where commands run), C:\ARCHIV and
# C:\ZIEL, and A: = $KT/a.
kt_setup() {
  KT=$(mktemp -d /tmp/zbkit.XXXXXX)
  trap 'rm -rf "$KT"' EXIT
  mkdir -p "$KT/prog" "$KT/c/WORK" "$KT/c/ARCHIV" "$KT/c/ZIEL" "$KT/c/TMP" "$KT/a"
  cp "$ZB_BIN_DIR/zcmd" "$KT/prog/"
  cp -r "$ZB_BIN_DIR/packers" "$KT/prog/"
  printf 'C: %s\nA: %s\n' "$KT/c" "$KT/a" >"$KT/prog/ZORBEL.DRV"
}

# kt_zcmd COMMAND...: runs "zcmd /C COMMAND" in C:\WORK, the words joined
# with blanks, standard input from /dev/null unless redirected by the
# caller; a packer that hangs fails the check after a minute.
kt_zcmd() {
  (cd "$KT/c/WORK" && timeout 60 "$KT/prog/zcmd" "/C $*")
}

# kt_fixture: files to pack in C:\WORK: two plain files, a subdirectory,
# hidden files and a hidden directory, and host names a shell would take
# apart ("x" must survive them, "y" must never appear).
kt_fixture() {
  local w="$KT/c/WORK"
  printf 'alpha\r\n' >"$w/A.TXT"
  printf 'beta\r\n' >"$w/B.TXT"
  mkdir -p "$w/SUB/.git"
  printf 'gamma\r\n' >"$w/SUB/C.TXT"
  printf 'hidden\n' >"$w/.profile"
  printf 'hidden\n' >"$w/SUB/.hidden"
  printf 'git\n' >"$w/SUB/.git/config"
  printf 'keep\n' >"$w/x"
  printf 'semi\n' >"$w/a;rm -rf x"
  printf 'dollar\n' >"$w/\$(touch y)"
}

# kt_untouched: nothing a shell could have made of the fixture's names ran.
kt_untouched() {
  [ "$(cat "$KT/c/WORK/x")" = keep ] || kt_fail "file x was changed"
  if [ -n "$(find "$KT" -name y)" ]; then kt_fail "a file y appeared"; fi
}

kt_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# kt_same WHAT EXPECTED ACTUAL
kt_same() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3" >&2
    exit 1
  fi
}

# kt_sorted LINES...: the lines sorted bytewise, one a line.
kt_sorted() { printf '%s\n' "$@" | LC_ALL=C sort; }

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  source "$(dirname "$0")/needs.bash" zip unzip lhasa
  kt_setup
  kt_fixture
  . "$KT/prog/packers/kit.sh"

  # kit_with_ext as an adapter of the kit runs it.
  with_ext() { sh -c '. "${0%/*}/kit.sh"; kit_with_ext "$1" "$2"' "$KT/prog/packers/probe" "$@"; }
  kt_same "extension added" "/x/TOOLS.ZIP" "$(with_ext /x/TOOLS .ZIP)"
  kt_same "extension kept" "/x/DATEN.zip" "$(with_ext /x/DATEN.zip .ZIP)"
  kt_same "dot in a directory only" "/x.d/TOOLS.ARC" "$(with_ext /x.d/TOOLS .ARC)"
  # An archive on a drive is the entry its DOS name means, in any letter
  # case; a new one gets the name as written.
  : >"$KT/c/ARCHIV/work.zip"
  kt_same "other letter case" "$KT/c/ARCHIV/work.zip" "$(with_ext "$KT/c/ARCHIV/WORK" .ZIP)"
  kt_same "other letter case, extension given" "$KT/c/ARCHIV/work.zip" "$(with_ext "$KT/c/ARCHIV/WORK.ZIP" .ZIP)"
  kt_same "relative" "../ARCHIV/work.zip" "$(cd "$KT/c/WORK" && with_ext ../ARCHIV/WORK .ZIP)"
  kt_same "new archive" "$KT/c/ARCHIV/NEU.ZIP" "$(with_ext "$KT/c/ARCHIV/NEU" .ZIP)"
  rm "$KT/c/ARCHIV/work.zip"
  # Packing into it through the adapters: the host's archive in its own
  # letter case is updated, no second file beside it.
  for c in 'PKZIP C:\ARCHIV\WORK|zip|unzip -Z1' 'LHA A C:\ARCHIV\WORK|lzh|lhasa l'; do
    line=${c%%|*} ext=${c#*|}; list=${ext#*|}; ext=${ext%%|*}
    kt_zcmd "$line A.TXT" </dev/null >/dev/null
    mv "$KT/c/ARCHIV/WORK.${ext^^}" "$KT/c/ARCHIV/work.$ext"
    kt_zcmd "$line B.TXT" </dev/null >/dev/null
    kt_same "$line: one archive" "work.$ext" "$(ls "$KT/c/ARCHIV")"
    grep -q B.TXT <<<"$($list "$KT/c/ARCHIV/work.$ext")" || kt_fail "$line: B.TXT not added to work.$ext"
    rm "$KT/c/ARCHIV/work.$ext"
  done
  kt_same "name like a switch" "./-D.TXT" "$(kit_operand -D.TXT)"
  kt_same "name like a list file" "./!L.TXT" "$(kit_operand '!L.TXT')"
  kt_same "plain name" "A.TXT" "$(kit_operand A.TXT)"

  # kitlist: the entries to store, NUL-terminated and sorted, each after
  # the five fields of what the walk saw, directories with a trailing "/",
  # dot names included, the archive itself left out; what stays out is
  # named, and the status is then 1.
  cd "$KT/c/WORK"
  : >OLD.ZIP
  ln -s /nonexistent gone
  nul() { tr '\0' '\n' | cut -d' ' -f6-; }
  kt_same "files of the directory" "$(kt_sorted '$(touch y)' .profile A.TXT B.TXT 'a;rm -rf x' x)" \
    "$("$KT/prog/packers/kitlist" flat OLD.ZIP 2>/dev/null | nul)"
  status=0
  err=$("$KT/prog/packers/kitlist" tree NEW.ZIP 2>&1 >"$KT/tree.lst") || status=$?
  kt_same "files of the tree" \
    "$(kt_sorted '$(touch y)' .profile A.TXT B.TXT OLD.ZIP SUB/ SUB/.git/ SUB/.git/config SUB/.hidden SUB/C.TXT 'a;rm -rf x' x)" \
    "$(nul <"$KT/tree.lst")"
  kt_same "left out named" "Nicht gepackt: gone (Verknüpfung ohne Ziel)" "$err"
  kt_same "status with something left out" 1 "$status"
  rm gone OLD.ZIP

  # Every adapter is there, executable, and sound sh.
  for p in ARJ LHA LIMIT PKARC PKUNZIP PKXARC PKZIP RAR; do
    [ -x "$KT/prog/packers/$p" ] || kt_fail "$p missing"
    sh -n "$KT/prog/packers/$p" || kt_fail "$p: syntax"
  done

  # LIMIT has no implementation: its adapter says so, and a program called
  # "limit" in the current directory never runs in its place.
  printf '#!/bin/sh\n: > "%s/c/GELAUFEN"\n' "$KT" >"$KT/c/WORK/limit"
  chmod 755 "$KT/c/WORK/limit"
  status=0
  out=$(kt_zcmd 'LIMIT A C:\ARCHIV\TOOLS' 2>&1) || status=$?
  kt_same "LIMIT status" 1 "$status"
  kt_same "LIMIT message" "LIMIT: für LIMIT-Archive (.LIM) gibt es unter Linux keinen Packer; packen, auflisten und entpacken sind hier nicht möglich" "$out"
  [ ! -e "$KT/c/GELAUFEN" ] || kt_fail "the planted limit ran"
  rm "$KT/c/WORK/limit"
  kt_untouched
  echo "kit helpers: ok"
fi
