// The archive side: the archive path split the DOS way and the command
// lines for extraction, conversion into a self-extracting program and the
// contents listing (the prefixes are in the packer's record, packers.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/packers.h"

namespace zb {

struct ArchiveParts {
  std::string dir;   // up to and including the last backslash, whole
  std::string name;  // "WORK" when empty
  std::string ext;   // with the dot; ".PAS" when empty
};
ArchiveParts SplitArchivePath(const std::string& path);

// prefix + archive + " " + target, or prefix + target + " " + archive, as
// the packer's extractOrder says.
std::string ExtractCommand(const Packer& packer, const std::string& prefix,
                           const std::string& archivePath, const std::string& unpackDir);
std::string SfxCommand(const std::string& packer, const std::string& prefix,
                       const std::string& archivePath);
// The files the packers' listings are written to, in the listing directory:
// the packer's own listing, and the kit's names before an extraction.
inline constexpr const char* kListingFile = "zorbel.tmp";
inline constexpr const char* kEntriesFile = "zorbel.lst";

// prefix + archive + " >" + listing directory + kListingFile.
std::string ListCommand(const std::string& prefix, const std::string& archivePath,
                        const std::string& listDir);
// The kit's reader, run before an extraction: what extracting the archive
// (read as `format`) into the DOS directory `target` would meet, as
// records (extraction_plan.h) into listDir + kEntriesFile.
std::string EntriesCommand(std::string_view format, const std::string& archivePath, const std::string& target,
                           const std::string& listDir);

// TempDir when set, else ProgramDir (the user's temporary directory for a
// shared install); used exactly as stored.
inline std::string ListingDirectory(const std::string& tempDir, const std::string& programDir) {
  return tempDir.empty() ? programDir : tempDir;
}

}  // namespace zb
