// Reading LHA and RAR archives through libarchive with the kit's own safety
// rules: extraction for the self-extractor and for the kit's RAR (rarx),
// a test of every checksum, and a plain listing. libarchive does not test
// the CRC-32 of stored RAR data; these functions do, from the file headers.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace zb::kit {

// Exit statuses: all done, some entries left out, an error.
inline constexpr int kExtractOk = 0, kExtractPartly = 1, kExtractFailed = 2;

// An archive as `size` bytes at `offset` of the open file `fd` (a whole
// archive file, or the archive a self-extractor carries).
struct ArchiveRange {
  int fd = -1;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// What the extractor asks before it replaces an existing file: the answer
// to "replace NAME?" (true = replace).
using OverwriteQuestion = std::function<bool(const std::string& name)>;

struct ExtractOptions {
  // False: every file straight into the target, without the archive's
  // directories (which are not made).
  bool keepPaths = true;
  // True: all data is read and every checksum tested before anything is
  // written, so a damaged archive leaves the target as it was.
  bool testFirst = false;
  // Asked before an existing file is replaced; empty: replaced.
  OverwriteQuestion ask;
};

// Extracts the archive into the directory `target`. Every name is checked
// before anything is written: an absolute name or a ".." component refuses
// the whole archive; a path through a symbolic link is left out. Each file
// is written under a temporary name and renamed when its data is complete
// and right, so damage leaves no half file behind (and stops the run).
int ExtractArchive(const ArchiveRange& archive, const std::string& target, const ExtractOptions& options,
                   std::ostream& out, std::ostream& err);

// Reads every header and all data, testing every checksum. False with
// `error` set on damage, on an unsafe name and on a format other than LHA
// and RAR; `entries` is the number of entries.
bool TestArchive(const ArchiveRange& archive, size_t& entries, std::string& error);

// Writes a table of the entries (size, date and time, name as stored, in
// UTF-8) and a total line to `out`, headed by `title`.
int ListArchive(const ArchiveRange& archive, const std::string& title, std::ostream& out, std::ostream& err);

// Sets the locale so that libarchive gives names in UTF-8, as host names are.
void UseUtf8Names();

}  // namespace zb::kit
