#!/usr/bin/env bash
# Finds what building, running and testing need and installs the Debian
# packages that are missing. Sourced by ./run and ./test (and by the test
# scripts for the package that holds a command).
#
# What is needed is checked by what it gives (a command, a pkg-config
# module, a header, a python3 module), not by package name, so that it holds
# on every Debian release and on machines without dpkg. Each entry is
# KIND:NAME=PACKAGE, PACKAGE the Debian package that gives it:
#   cmd:NAME   a command on PATH (or in /usr/sbin, /sbin); NAME,OTHER
#              for either of two
#   pc:NAME    a pkg-config module
#   inc:PATH   a header under /usr/include
#   py:NAME    a module of Debian's python3 (/usr/bin/python3)
#   rt:NAME    a runtime library of clang (libclang_rt.NAME)
# ZB_NO_SETUP=1 skips the check. Missing packages are installed with
# apt-get when running as root or when sudo works without a password;
# otherwise the missing tools are named with the line to run and it stops.

# zlib (with libarchive and libdeflate) as a static library for the
# self-extractor.
zb_needs_build="cmd:cmake=cmake cmd:make=make cmd:g++=g++ cmd:pkg-config=pkg-config
  pc:ncursesw=libncurses-dev pc:libarchive=libarchive-dev pc:libdeflate=libdeflate-dev pc:zlib=zlib1g-dev
  pc:jansson=libjansson-dev"
# The Debian packers the adapters of packers/ start.
zb_needs_run="cmd:arj=arj cmd:zip=zip cmd:unzip=unzip cmd:arc=arc cmd:lhasa=lhasa cmd:unar=unar cmd:lsar=unar"
zb_needs_test="inc:gtest/gtest.h=libgtest-dev inc:gmock/gmock.h=libgmock-dev cmd:tmux=tmux
  cmd:script=bsdutils cmd:bsdtar=libarchive-tools cmd:python3=python3 py:rarfile=python3-rarfile
  cmd:unrar=unrar-free cmd:mcopy=mtools cmd:mdir=mtools cmd:fsck.fat=dosfstools
  cmd:mkfs.fat=dosfstools cmd:readelf=binutils cmd:ldd=libc-bin cmd:iconv=libc-bin cmd:truncate=coreutils
  cmd:tar=tar cmd:gzip=gzip cmd:bzip2=bzip2 cmd:xz=xz-utils cmd:zstd=zstd cmd:lz4=lz4 cmd:lzip=lzip
  cmd:cpio=cpio cmd:7zz,7z=7zip cmd:genisoimage=genisoimage cmd:gcab=gcab pc:libseccomp=libseccomp-dev"
# Not installed by ./test unless ZB_OPTIONAL=1: the fuzz targets (run only
# when clang is there) and the boot check of a formatted diskette (skipped
# without qemu).
zb_needs_optional="cmd:clang++=clang rt:fuzzer=libclang-rt-dev cmd:qemu-system-i386=qemu-system-x86"
# jlha, 7zz and bsdtar as peers of the LHA and RAR benchmarks; zstd for tar's
# peer of the .tar.zst one.
zb_needs_bench="cmd:time=time py:pyte=python3-pyte cmd:jlha=jlha-utils cmd:7zz=7zip cmd:bsdtar=libarchive-tools cmd:zstd=zstd"

# zb_has KIND:NAME: whether the machine has it.
zb_has() {
  local kind=${1%%:*} name=${1#*:}
  case $kind in
    cmd)
      local one
      for one in ${name//,/ }; do
        PATH="$PATH:/usr/sbin:/sbin" command -v "$one" >/dev/null 2>&1 && return 0
      done
      return 1
      ;;
    pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$name" ;;
    inc) [ -e "/usr/include/$name" ] ;;
    py) [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $name" 2>/dev/null ;;
    rt)
      command -v clang++ >/dev/null 2>&1 || return 1
      compgen -G "$(clang++ -print-resource-dir)/lib/*/libclang_rt.$name*.a" >/dev/null
      ;;
    *) return 1 ;;
  esac
}

# zb_package_of KIND:NAME: the Debian package that gives it, from the lists
# above (empty if none names it).
zb_package_of() {
  local entry
  for entry in $zb_needs_build $zb_needs_run $zb_needs_test $zb_needs_optional $zb_needs_bench; do
    if [ "${entry%%=*}" = "$1" ]; then
      printf '%s\n' "${entry#*=}"
      return 0
    fi
  done
}

# zb_setup [ENTRIES...]: checks the build and run entries and ENTRIES;
# installs the packages of those missing or stops with what to do.
zb_setup() {
  [ "${ZB_NO_SETUP:-0}" = 1 ] && return 0
  local entry missing=() tools=() p
  for entry in $zb_needs_build $zb_needs_run "$@"; do
    zb_has "${entry%%=*}" && continue
    tools+=("${entry%%=*}")
    p=${entry#*=}
    case " ${missing[*]-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local apt=()
  if ! command -v apt-get >/dev/null 2>&1; then
    apt=()
  elif [ "$(id -u)" -eq 0 ]; then
    apt=(env DEBIAN_FRONTEND=noninteractive)
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    apt=(sudo env DEBIAN_FRONTEND=noninteractive)
  fi
  if [ ${#apt[@]} -eq 0 ]; then
    {
      local shown="${tools[*]#*:}"
      echo "Zorbel-Box is missing: ${shown//,//}"
      if command -v apt-get >/dev/null 2>&1 && command -v sudo >/dev/null 2>&1; then
        echo "Please run:"
        echo "  sudo apt-get install -y ${missing[*]}"
      elif command -v apt-get >/dev/null 2>&1; then
        echo "Please run as root:"
        echo "  apt-get install -y ${missing[*]}"
      else
        echo "(Debian packages: ${missing[*]}); please install them with your system's tools."
      fi
      echo "To build without this check (ZB_NO_SETUP=1), see \"Set-up, tests and building by hand\" in README.md."
    } >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${apt[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${apt[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
}
