// The packer names and the command lines of the packing side. Every line is
// a plain concatenation of fixed texts and user values; every blank comes
// from the fixed texts.
#pragma once

#include <optional>
#include <string>

namespace zb {

// True for the six packers the program knows: ARJ, LHA, RAR, PKZIP, PKARC,
// LIMIT (compared exactly, upper case).
bool IsKnownPacker(const std::string& packer);
// "" and "***" both mean that no packer is set.
inline bool NoPackerSet(const std::string& packer) { return packer.empty() || packer == "***"; }

// The switch text between packer name and target for packing the current
// directory; subdirChoice 1 = without subdirectories, anything else = with.
std::optional<std::string> PackDirectoryPrefix(const std::string& packer, int subdirChoice);
// The switch text for packing marked files.
std::optional<std::string> PackMarkedPrefix(const std::string& packer);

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

// The archive comment: only for ARJ and RAR.
bool PackerTakesComment(const std::string& packer);
std::string CommentCommand(const std::string& packer, const std::string& programDir,
                           const std::string& packDir, const std::string& archiveName);

// The backup of the current tree onto diskettes.
std::string BackupCommand(const std::string& tempDir, const std::string& archiveName);
// arj's own test of every volume of the backup, without questions (-+:
// switches a user keeps in ARJ_SW, a -y that would turn ours off among
// them, do not count).
std::string BackupTestCommand(const std::string& archiveName);

}  // namespace zb
