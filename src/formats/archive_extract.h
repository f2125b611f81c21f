// Reading LHA and RAR archives through libarchive, and archives that a
// decoder of the kit's own reads (EntrySource), with the kit's own safety
// rules: extraction for the self-extractor and for the kit's RAR (rarx) and
// ARJ (arjx), a test of every checksum, and a plain listing. libarchive does
// not test the CRC-32 of stored RAR data; these functions do, from the file
// headers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// An entry of an archive that a decoder of the kit's own reads (not
// libarchive): what the extractor needs to place it.
struct SourceEntry {
  enum class Kind { kFile, kDirectory, kOther };  // kOther: left out, named
  std::string name;  // "/" between the parts, as stored; checked like every name
  Kind kind = Kind::kFile;
  uint64_t size = 0;
  std::optional<int64_t> mtime;  // seconds since 1970
  uint32_t perm = 0;             // permission bits; 0: none stored
};

// Decoded data in order; false stops the entry (the writer failed).
using DataWriter = std::function<bool(const void* data, size_t size)>;

// The entries and data of such an archive.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // Every entry, all headers read and checked; false with `error` (the rest
  // of a line "Das Archiv ...") when the archive cannot be read completely.
  virtual bool Entries(std::vector<SourceEntry>& entries, std::string& error) = 0;
  // Hands the data of file entry `index` to `write`, its checksum tested at
  // the end; false on damage (with `error`) or when `write` failed.
  virtual bool Data(size_t index, const DataWriter& write, std::string& error) = 0;
};

// ExtractArchive, TestArchive and ListArchive for such a source, with the
// same rules and messages.
int ExtractEntries(EntrySource& source, const std::string& target, const ExtractOptions& options,
                   std::ostream& out, std::ostream& err);
bool TestEntries(EntrySource& source, size_t& entries, std::string& error);
int ListEntries(EntrySource& source, const std::string& title, std::ostream& out, std::ostream& err);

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
