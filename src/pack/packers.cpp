/*
 * Looks up packer records by exact name or by archive extension in one constant table. The first
 * match wins, and the returned pointer refers into that table, so it stays valid for the whole run
 * and must not be freed.
 */
#include "pack/packers.h"

#include <array>

namespace zb {

namespace {

using enum ExtractOrder;

constexpr std::array<Packer, 6> kPackerTable = {{
    {"ARJ", ".ARJ", " A -I1 ", " A -R -I1 ", " A -I1 ", "ARJ X -Y -VV ", " y -je1 ", "ARJ l ", true,
     ArchiveThenTarget, "ARJ-Packer", " ARJ -PACKER  "},
    {"LHA", ".LZH", " A ", " A -R ", " A ", "LHA X ", " s ", "LHA l ", false, ArchiveThenTarget, "LHA-Packer",
     " LHA -PACKER  "},
    {"RAR", ".RAR", " A ", " A -R ", " A ", "RAR X ", " s ", "RAR l ", true, ArchiveThenTarget, "RAR-Packer",
     " RAR -PACKER  "},
    {"PKZIP", ".ZIP", " ", " -RP ", " ", "PKUNZIP -d ", "", "PKZIP -v ", false, ArchiveThenTarget,
     "PKZIP-Packer", "PKZIP-PACKER"},
    {"PKARC", ".ARC", " A ", " -A ", " A ", "PKXARC ", "", "PKXARC -V ", false, ArchiveThenTarget,
     "PKARC-Packer", "PKARC-PACKER"},
    {"LIMIT", ".LIM", " A ", " A -S ", " A ", "LIMIT e -s -d", "", "LIMIT l ", false, TargetThenArchive,
     "Limit-Packer", "LIMIT-PACKER"},
}};

}  // namespace

const Packer* FindPacker(std::string_view name) {
  for (const Packer& packer : kPackerTable) {
    if (name == packer.name) return &packer;
  }
  return nullptr;
}

const Packer* PackerForExtension(std::string_view ext, bool sfxOnly) {
  for (const Packer& packer : kPackerTable) {
    // With `sfxOnly` an empty `sfx` rules a packer out: ".ZIP" otherwise finds PKZIP but then
    // gives nullptr. Lower-case ".zip" matches neither way.
    if (ext == packer.ext && !(sfxOnly && packer.sfx.empty())) return &packer;
  }
  return nullptr;
}

}  // namespace zb
