// The six packers the program knows, one record each: everything that
// differs from one packer to the next (switch texts, command words, the
// archive extension, the dialog labels) is in this table and nowhere else.
// The dialogs and pickers keep their own orders, as lists of names that
// point into it.
#pragma once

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
};

// The packer of that name (compared exactly, upper case), or nullptr.
const Packer* FindPacker(std::string_view name);
// The packer whose archives carry `ext` (compared exactly); with `sfxOnly`
// only the packers that make self-extracting programs. nullptr otherwise.
const Packer* PackerForExtension(std::string_view ext, bool sfxOnly = false);

// "" and "***" both mean that no packer is set.
inline bool NoPackerSet(const std::string& packer) { return packer.empty() || packer == "***"; }

// The file masks of the three archive pickers.
inline constexpr std::string_view kActionMask = "*.arj *.lzh *.zip *.rar *.lim *.arc";
inline constexpr std::string_view kSfxMask = "*.arj *.rar *.lzh ";
inline constexpr std::string_view kListMask = "*.ARJ *.RAR *.LIM *.ZIP *.LZH *.ARC";

}  // namespace zb
