// What the archive readers found when they cannot read an archive
// completely: a code with its facts (the entry or volume concerned, what
// was found instead, the reading library's or the system's own words). The
// readers of every format hand it up; the kit words it (kit/messages.h:
// DamageText).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zb::kit {

struct Damage {
  enum Code {
    kNone,  // read completely
    // Said of the archive, as the rest of a line "Das Archiv ...".
    kNotFormat,      // it is none of `formats` (ArchiveFormats bits)
    kNotArj,         // it is no ARJ archive
    kEncrypted,      // it is encrypted (in entry `entry`, when given)
    kWrongPassword,  // it is encrypted, and the password given does not open it
    kUnsafeName,     // it holds the name `name`, which leaves the target
    kLibrary,        // libarchive says it is damaged: `detail` (empty: a read error)
    kReadFailed,     // the archive cannot be read
    kWriteFailed,    // the decoded data cannot be written
    kSystemError,    // the system refused: `detail`
    kEndMissing,     // its end record is missing
    kNoName,         // an entry has no readable name
    kChecksum,       // the data of `name` has a wrong checksum
    kHeadersDisagree,  // RAR: the file headers and the entries libarchive reads differ
    // ZIP: the end and central directory, and each entry's local header.
    kZipNoDirectory, kZip64EndMissing, kZipDirectoryMisplaced, kZipDirectoryUnreadable, kZipDirectoryBroken,
    kZipLocalHeaderMissing,  // of the entry `name`
    kZipLocalName,           // the entry `name` is `found` in its local header
    kZipSharedHeader,        // two entries point at one local header
    kZipOtherEntries,        // the central directory names other entries than the archive holds
    kZipNameReadAs,          // the entry `name` is read as `found`
    // RAR 1.5 to 4, as the writer reads an archive to update it.
    kRar5, kRarCut, kRarBadHeader, kRarHeaderCrc, kRarNoMainHeader,
    // ARJ, as the kit's decoder reads it.
    kArjCutInEntry, kArjBadHeader, kArjHeaderCrc,
    kArjUnknownMethod,  // in entry `entry` (when given), method `number` (when given)
    kArjVolumePiece,    // a volume of a set
    kArjBadData, kArjDataCrc,
    // The entry lists of ARJ and ARC (said without "Das Archiv").
    kListNotArj, kListArjDamaged, kListArjHeaderCrc, kListArjVolumes, kListArjTooManyVolumes,
    kListNotArc, kListArcDamaged,
    // LHA, as the kit's header reader reads it.
    kLhaHeader,       // the header at byte `offset` is damaged (or cut)
    kLhaMethod,       // an entry is packed with the method `name`, which no decoder of the kit reads
    kLhasaAmbiguous,  // lhasa would put the entry `name` where another entry goes
    kLinkEntry,       // it holds the link `name` (lhasa would make it and write through it)
    kVolumeMissing,   // the later volume `name` of a set is not there
    // A RAR set read from the part named (said of the archive).
    kSetVolumeMissing,   // the later volume `name` is not there
    kSetVolumeNotNext,   // `name` is no later volume of this set
    kSetNotFirstVolume,  // the part is not the set's first
    kSetTooManyVolumes,
    kSetEntriesMissing,  // only `name` of the `found` entries its headers name came
    // A RAR archive that unar unpacks, as its lister reads it.
    kUnarUnreadable,  // lsar cannot read it completely
    kUnarVolumes,     // lsar reads other volumes than the set has
    kFileUnreadable,  // the archive file cannot be opened: `detail`
    kNoFile,          // the archive is no regular file
    // LHA headers of levels 0 to 3, as the kit reads them (the writer before
    // an update too), each at `offset`: a read error, the archive ending inside a header,
    // no LHA header, a damaged header, a header level (`number`) it does not
    // know, the archive ending inside an entry's data.
    kLhaReadError, kLhaCutInHeader, kLhaNoHeader, kLhaBadHeader, kLhaUnknownLevel, kLhaCutInEntry,
  };
  Code code = kNone;
  std::string name;
  std::string found;
  std::string detail;
  std::string entry;  // the entry it was met in, when not in the text already
  unsigned formats = 0;
  std::optional<uint64_t> number;
  uint64_t offset = 0;

  Damage() = default;
  Damage(Code c) : code(c) {}  // NOLINT: a bare code is a damage without facts
  Damage(Code c, std::string n, std::string f = "") : code(c), name(std::move(n)), found(std::move(f)) {}

  bool ok() const { return code == kNone; }
};

// Damage said in the reading library's or the system's words.
inline Damage LibraryDamage(const char* words) {
  Damage d(Damage::kLibrary);
  if (words) d.detail = words;
  return d;
}
inline Damage SystemDamage(std::string words) {
  Damage d(Damage::kSystemError);
  d.detail = std::move(words);
  return d;
}
inline Damage NotFormat(unsigned formats) {
  Damage d(Damage::kNotFormat);
  d.formats = formats;
  return d;
}

}  // namespace zb::kit
