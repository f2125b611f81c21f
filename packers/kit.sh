# Helpers shared by the packer adapters of this directory; each adapter
# sources this file. Every adapter receives the command line the program
# built, with its DOS paths already turned into host paths by the command
# interpreter, and starts a Debian packer without ever passing a name
# through a shell.

# The Debian packers are looked up on PATH without its relative entries (an
# empty entry or "." would reach into the current directory, where an
# unpacked archive may have left a program of the same name).
kit_path=
kit_rest=${PATH-}:
while [ -n "$kit_rest" ]; do
  kit_dir=${kit_rest%%:*}
  kit_rest=${kit_rest#*:}
  case $kit_dir in
    /*) kit_path=${kit_path:+$kit_path:}$kit_dir ;;
  esac
done
PATH=${kit_path:-/usr/bin:/bin}
export PATH

# kit_fail MESSAGE: prints MESSAGE on standard error and ends with status 1.
kit_fail() {
  printf '%s\n' "$1" >&2
  exit 1
}

# kit_with_ext PATH EXT: the archive PATH means, with EXT added when its
# last component has no extension (the archive names of the program carry
# none): an existing entry of its directory with that DOS name in another
# letter case or as an alias ("work.zip" for WORK.ZIP) is that archive, by
# the DOS view's own rule (kitlist).
kit_with_ext() {
  "${0%/*}/kitlist" archive "$1" "$2"
}

# kit_operand NAME: NAME as a file operand that no packer can take for a
# switch or a list file (a DOS name may begin with "-" or "!");
# kit_operand_to NAME leaves it in kit_op (no subshell).
kit_operand_to() {
  case $1 in
    -* | !*) kit_op=./$1 ;;
    *) kit_op=$1 ;;
  esac
}
kit_operand() {
  kit_operand_to "$1"
  printf '%s' "$kit_op"
}

# kit_names flat|tree ARCHIVE, kit_names names ARCHIVE NAME...: the kit
# lister's records of what to pack from the current directory (each name
# with what the lister saw under it, which the kit's writers check they
# read), in an unnamed temporary file open for reading on descriptor 9:
# it is removed from its directory as soon as it is open, so that nothing
# of it stays however the adapter ends (a signal, or the SIGKILL that
# follows when the run does not end in time). kit_listed is 1 when the
# lister left something out (it names each on standard error).
kit_names() {
  kit_listed=0
  kit_file=
  trap 'rm -f -- "$kit_file"; exit 1' HUP INT TERM
  kit_file=$(mktemp "${TMPDIR:-/tmp}/.zbkit.XXXXXX") || exit 2
  exec 8>"$kit_file" 9<"$kit_file"
  rm -f -- "$kit_file"
  trap 'exit 1' HUP INT TERM
  "${0%/*}/kitlist" "$@" >&8 || kit_listed=$?
  exec 8>&-
  [ "$kit_listed" -le 1 ] || exit 2
}

# kit_private TARGET: a new private directory in TARGET (on its file system)
# for an external packer to extract into, named by kit_private; it goes
# when the adapter ends, whatever happens (the next one there removes it
# when the adapter was killed outright).
kit_private() {
  kit_private=$("${0%/*}/kitx" private "$1" $$) || exit 2
  trap 'rm -rf -- "$kit_private"' EXIT
  trap 'exit 1' HUP INT TERM
}

# kit_confined must|may PROGRAM ARG...: runs PROGRAM so that it can write
# only beneath kit_private (kitx confine): whatever names an archive holds,
# the packer writes nothing beside or above it. With "may" it runs
# unconfined where the kernel cannot confine it (the program has read
# every name before); with "must" it does not run then (status 2).
kit_confined() {
  kit_need=$1
  shift
  "${0%/*}/kitx" confine "$kit_need" "$kit_private" "$@"
}

# kit_place x|e TARGET STATUS [LHA ARCHIVE]: after the external packer
# ended with STATUS, the kit's extractor puts what it made in kit_private
# into TARGET (beneath it, never through a link, replacing only as the
# program or the user said; with LHA ARCHIVE each entry of ARCHIVE under
# the kit's name for it, and nothing else) and ends the adapter with the
# worse status. A packer that failed places nothing: what it wrote may be
# incomplete.
kit_place() {
  if [ "$3" -ne 0 ]; then
    printf '%s\n' "Der Packer meldet einen Fehler (Status $3) - nichts ausgepackt" >&2
    exit "$3"
  fi
  status=0
  "${0%/*}/kitx" move "$1" "$kit_private" "$2" ${4+"$4" "$5"} || status=$?
  exit "$status"
}
