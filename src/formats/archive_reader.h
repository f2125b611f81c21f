// The one reader of ZIP, LHA and RAR archives (RAR 1.5 to 5) over
// libarchive, for the check before an extraction and for the extraction
// itself alike: entry by entry the facts (the name as stored and as the
// archive's code page says, where it lands, its kind, size, mode and date)
// and then its data, every checksum tested on the way. What it cannot read
// completely is an error, never a guess.
//
// Names: a ZIP name is UTF-8 when its entry says so (the flag or Info-ZIP's
// Unicode path field), CP437 when a DOS, OS/2 or Windows packer made it
// (the "made by" field), and host bytes otherwise; the central directory
// and the local headers must name each entry alike. LHA and RAR names come
// as libarchive decodes them (RAR's Unicode names, LHA's bytes as stored).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/damage.h"

namespace zb::kit {

// An archive as `size` bytes at `offset` of the open file `fd` (a whole
// archive file, or the archive a self-extractor carries), and the volumes
// that follow it.
struct ArchiveRange {
  int fd = -1;
  uint64_t offset = 0;
  uint64_t size = 0;
  // The volumes after this one of a RAR set, whole files, in order
  // (rar::VolumeSet finds them).
  std::vector<ArchiveRange> next;
};

// Which formats a reader takes: the one the packer of the archive's
// extension reads, never a guess from the contents. kAnyFormat: those of
// the packers; the others are only read (tar and cpio, also compressed,
// 7z, cab, ISO 9660).
enum ArchiveFormats : unsigned {
  kZipFormat = 1, kLhaFormat = 2, kRarFormat = 4, kAnyFormat = 7,
  kTarFormat = 8, kCpioFormat = 16, k7zFormat = 32, kCabFormat = 64, kIsoFormat = 128,
  kReadOnlyFormats = kTarFormat | kCpioFormat | k7zFormat | kCabFormat | kIsoFormat,
};

struct EntryFacts {
  enum Kind { kFile, kDirectory, kLink, kOther };
  std::string name;                // UTF-8 where the archive says so, else host bytes
  std::vector<std::string> parts;  // where it lands; empty: outside the target
  Kind kind = kFile;
  std::string linkTarget;          // of a link entry
  uint64_t size = 0;
  std::optional<mode_t> mode;      // permission bits, where the archive keeps them
  std::optional<struct timespec> mtime;
  bool encrypted = false;
  bool decryptable = false;        // encrypted so that libarchive decrypts it with the password (ZIP)
  bool oldMethod = false;          // a ZIP method libarchive cannot decode (shrink, reduce, implode, ...)
};

// An entry of the name and kind another reader gave, with its place.
EntryFacts NamedEntry(std::string name, EntryFacts::Kind kind);

class ArchiveReader {
 public:
  // Opens the archive; nothing with `damage` set when it is none of these
  // formats or its directory is not sound. `formats`: those it may be
  // (ArchiveFormats).
  // `password` decrypts the entries whose `decryptable` is set.
  static std::unique_ptr<ArchiveReader> Open(const ArchiveRange& range, unsigned formats, Damage& damage,
                                             const std::string& password = {});
  ~ArchiveReader();

  // The next entry: true with `facts`, false at the end or on an error
  // (damage() is then set).
  bool Next(EntryFacts& facts);
  // The current entry's data, in order, to `sink` (bytes, size, offset in
  // the file; a gap between blocks is a hole); false with damage() set on
  // damage or a wrong checksum, and false when `sink` says false.
  bool ReadData(const std::function<bool(const void*, size_t, uint64_t)>& sink);
  const Damage& damage() const { return damage_; }
  // "ZIP", "LHA", "RAR", "RAR5", "TAR", "CPIO", "7Z", "CAB" or "ISO".
  const char* FormatName() const;
  // The archive comment, where the format keeps one (RAR, ZIP).
  const std::string& comment() const { return comment_; }

  struct State;

 private:
  explicit ArchiveReader(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
  Damage damage_;
  std::string comment_;
};

// Lets ArchiveReader read ZIP archives. The ZIP reader is linked only into
// the programs that call this: the self-extractor, sent to other machines
// without libraries beyond the C library, reads LHA and RAR alone.
void EnableZipReader();
// Lets ArchiveReader read the formats of kReadOnlyFormats (and tar's and
// cpio's compressors), linked only into the programs that call this.
void EnableReadOnlyFormats();

// Sets the locale so that libarchive gives names in UTF-8, as host names are.
void UseUtf8Names();

}  // namespace zb::kit
