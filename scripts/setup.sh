#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Sourced by ./run and ./test. Uses apt-get when running as root or when sudo
# works without a password; otherwise prints the one line to run and stops.
set -euo pipefail

zb_packages_build="cmake make g++ pkg-config libncurses-dev libarchive-dev libdeflate-dev"
zb_packages_run="arj 7zip zip unzip arc lhasa libarchive13 libdeflate0"
# jlha-utils and bsdtar (libarchive-tools) as peers of the LHA and RAR benchmarks.
zb_packages_bench="time python3-pyte jlha-utils libarchive-tools"
zb_packages_test="libgtest-dev libgmock-dev tmux libarchive-tools python3-rarfile unrar-free mtools dosfstools qemu-system-x86 clang libclang-rt-14-dev"

zb_setup() {
  local wanted="$zb_packages_build $zb_packages_run $*"
  local missing=()
  local p
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local apt=()
  if [ "$(id -u)" -eq 0 ]; then
    apt=(env DEBIAN_FRONTEND=noninteractive)
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    apt=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    echo "Zorbel-Box needs these Debian packages. Please run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${apt[@]}" apt-get update -qq
  "${apt[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}
