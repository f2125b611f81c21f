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
// The kit's reader of archive names, run before an extraction: every name
// the archive holds, each ended by NUL, into listDir + kEntriesFile.
std::string EntriesCommand(const std::string& archivePath, const std::string& listDir);
// That file's names: `names` the plain entries, `links` those the reader
// marked as links (01h first; the mark taken off).
struct EntryList {
  std::vector<std::string> names;
  std::vector<std::string> links;
};
EntryList SplitEntryList(std::string_view bytes);
// The first name that would land outside the target: an absolute one ("/",
// "\\" or a drive first) or one whose ".." parts (either separator) climb
// above the target ("SUB/../.env" stays inside it).
std::optional<std::string> FirstEscapingEntry(const std::vector<std::string>& names);

// TempDir when set, else ProgramDir (the user's temporary directory for a
// shared install); used exactly as stored.
inline std::string ListingDirectory(const std::string& tempDir, const std::string& programDir) {
  return tempDir.empty() ? programDir : tempDir;
}

}  // namespace zb
