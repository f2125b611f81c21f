// The command lines of the packing side. Every line is a plain
// concatenation of fixed texts and user values; every blank comes from the
// fixed texts. The switch texts of each packer are in its record (packers.h).
#pragma once

#include <string>

#include "core/packers.h"

namespace zb {

// The switch text between packer name and target for packing the current
// directory; subdirChoice 1 = without subdirectories, anything else = with.
inline std::string PackDirectoryPrefix(const Packer& packer, int subdirChoice) {
  return std::string(subdirChoice == 1 ? packer.packFlat : packer.packTree);
}

// packer + prefix + packDir + name (packDir ends in a backslash).
std::string PackDirectoryCommand(const std::string& packer, const std::string& prefix,
                                 const std::string& packDir, const std::string& archiveName);
// The same, then " ", the marked files (each followed by a blank) and " ".
std::string PackMarkedCommand(const std::string& packer, const std::string& prefix,
                              const std::string& packDir, const std::string& archiveName,
                              const std::string& markedFiles);
// Marked files onto diskettes: always ARJ with volumes of 1440 KB on A:.
std::string DisketteMarkedCommand(const std::string& archiveName, const std::string& markedFiles);
// True when a target selects the diskette form: it names drive A: (begins
// with "A:"). A relative target such as AUSGABE is an ordinary directory.
inline bool IsDisketteTarget(const std::string& packDir) { return packDir.rfind("A:", 0) == 0; }

// The archive comment, for the packers that take one.
std::string CommentCommand(const std::string& packer, const std::string& programDir,
                           const std::string& packDir, const std::string& archiveName);

}  // namespace zb
