// The six packers the program knows, one record each, and the archives of
// today that it only reads (tar, cpio, 7z, cab, ISO 9660), one record per
// kind: everything that differs from one packer to the next (switch texts,
// command words, the archive extensions, the dialog labels) is in this file
// and nowhere else.
// The dialogs keep their own orders, as lists of names that point into the
// table; the pickers' masks are below it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zb {

// How an extraction line puts the archive and the target together after the
// extract prefix.
enum class ExtractOrder {
  ArchiveThenTarget,  // prefix + archive + " " + target
  TargetThenArchive,  // prefix + target + " " + archive: the prefix ends in
                      // a switch that takes the target directly ("-d")
};

struct Packer {
  std::string_view name;  // as in CurrentPacker and on the command lines
  std::string_view ext;   // the archive extension, with the dot, upper case
  // The switch texts between packer name and target: the current directory
  // without and with its subdirectories, and marked files.
  std::string_view packFlat, packTree, packMarked;
  std::string_view extract;  // an extraction line begins with it
  std::string_view sfx;      // between name and archive; empty: no conversion
  std::string_view list;     // a listing line begins with it
  bool takesComment;         // the archive comment runs after packing
  ExtractOrder extractOrder;
  std::string_view choiceLabel;    // in the packer choice
  std::string_view settingsLabel;  // in the settings dialog's radio group
  // The format the kit's reader (kitentries) reads the archive as before an
  // extraction; empty: the packer extracts nothing on this system.
  std::string_view entriesFormat;
  // More extensions of its archives, each with its dot, one blank between
  // them: the last part of a host name as the DOS view shows it
  // (projekt.tar.gz as an alias ending in .GZ).
  std::string_view moreExts = "";
  // Only listed and extracted (by the kit's reader): no packing, no
  // self-extractor, in no packer choice.
  bool readOnly = false;
};

// Name and extension; the pack switch texts flat, with subdirectories and
// for marked files; the extract, self-extractor and list texts; comment and
// extraction order; the labels in the packer choice and the settings dialog;
// the format of the check before an extraction.
// The rows that are only read come last: their name is the status line's,
// their lines run the kit's checked extractor.
inline constexpr std::array<Packer, 11> kPackerTable = {{
    {"ARJ", ".ARJ",
     " A -I1 ", " A -R -I1 ", " A -I1 ",
     "ARJ X -Y -VV ", " y -je1 ", "ARJ l ",
     true, ExtractOrder::ArchiveThenTarget,
     "ARJ-Packer", " ARJ -PACKER  ", "ARJ"},
    {"LHA", ".LZH",
     " A ", " A -R ", " A ",
     "LHA X ", " s ", "LHA l ",
     false, ExtractOrder::ArchiveThenTarget,
     "LHA-Packer", " LHA -PACKER  ", "LHA"},
    {"RAR", ".RAR",
     " A ", " A -R ", " A ",
     "RAR X ", " s ", "RAR l ",
     true, ExtractOrder::ArchiveThenTarget,
     "RAR-Packer", " RAR -PACKER  ", "RAR"},
    {"PKZIP", ".ZIP",
     " ", " -RP ", " ",
     "PKUNZIP -d ", "", "PKZIP -v ",
     false, ExtractOrder::ArchiveThenTarget,
     "PKZIP-Packer", "PKZIP-PACKER", "ZIP"},
    {"PKARC", ".ARC",
     " A ", " -A ", " A ",
     "PKXARC ", "", "PKXARC -V ",
     false, ExtractOrder::ArchiveThenTarget,
     "PKARC-Packer", "PKARC-PACKER", "ARC"},
    {"LIMIT", ".LIM",
     " A ", " A -S ", " A ",
     "LIMIT e -s -d", "", "LIMIT l ",
     false, ExtractOrder::TargetThenArchive,
     "Limit-Packer", "LIMIT-PACKER", ""},
    {"TAR", ".TAR", "", "", "", "KITX x TAR ", "", "KITX l TAR ", false, ExtractOrder::ArchiveThenTarget, "", "",
     "TAR", ".GZ .TGZ .TAZ .Z .BZ2 .TBZ .XZ .TXZ .LZM .ZST .TZS .LZ4 .LZ .TLZ", true},
    {"CPIO", ".CPI", "", "", "", "KITX x CPIO ", "", "KITX l CPIO ", false, ExtractOrder::ArchiveThenTarget, "", "",
     "CPIO", "", true},
    {"7Z", ".7Z", "", "", "", "KITX x 7Z ", "", "KITX l 7Z ", false, ExtractOrder::ArchiveThenTarget, "", "",
     "7Z", "", true},
    {"CAB", ".CAB", "", "", "", "KITX x CAB ", "", "KITX l CAB ", false, ExtractOrder::ArchiveThenTarget, "", "",
     "CAB", "", true},
    {"ISO", ".ISO", "", "", "", "KITX x ISO ", "", "KITX l ISO ", false, ExtractOrder::ArchiveThenTarget, "", "",
     "ISO", "", true},
}};

// Whether `ext` (with its dot) is one of the packer's extensions.
constexpr bool HasExtension(const Packer& packer, std::string_view ext) {
  if (ext == packer.ext) return true;
  std::string_view rest = packer.moreExts;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    if (rest.substr(0, blank) == ext) return true;
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  return false;
}

// The packer of that name (compared exactly, upper case), or nullptr.
constexpr const Packer* FindPacker(std::string_view name) {
  for (const Packer& packer : kPackerTable) {
    if (name == packer.name) return &packer;
  }
  return nullptr;
}

// The packer whose archives carry `ext` (compared exactly); with `sfxOnly`
// only the packers that make self-extracting programs. nullptr otherwise.
constexpr const Packer* PackerForExtension(std::string_view ext, bool sfxOnly = false) {
  for (const Packer& packer : kPackerTable) {
    if (HasExtension(packer, ext) && !(sfxOnly && packer.sfx.empty())) return &packer;
  }
  return nullptr;
}

// "" and "***" both mean that no packer is set.
inline bool NoPackerSet(const std::string& packer) { return packer.empty() || packer == "***"; }

// The file masks of the three archive pickers: the packers' archives, then
// those only read (the self-extractor's picker offers them too, to say
// that they cannot become one).
#define ZB_READ_ONLY_MASK                                                                              \
  " *.tar *.gz *.tgz *.taz *.z *.bz2 *.tbz *.xz *.txz *.lzm *.zst *.tzs *.lz4 *.lz *.tlz *.cpi *.7z" \
  " *.cab *.iso"
inline constexpr std::string_view kActionMask = "*.arj *.lzh *.zip *.rar *.lim *.arc" ZB_READ_ONLY_MASK;
inline constexpr std::string_view kSfxMask = "*.arj *.rar *.lzh" ZB_READ_ONLY_MASK " ";
inline constexpr std::string_view kListMask = "*.ARJ *.RAR *.LIM *.ZIP *.LZH *.ARC" ZB_READ_ONLY_MASK;
#undef ZB_READ_ONLY_MASK

}  // namespace zb
