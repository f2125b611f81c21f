// ARJ archives read by our own code: the main header and every local
// header with its CRC checked, the facts of each entry as stored, and the
// data of methods 0 (stored) to 4 decoded into a sink with the CRC-32 of
// the whole file checked at its end. Nothing here writes a file or words a
// message: every result is a code and the facts as the headers give them.
//
// Layout: a main header, one local header per entry followed by its data,
// and an end mark. Every header is 60h EAh, the size of its basic header
// (0: the end mark; at most 2600), the basic header, its CRC-32, then
// extended headers (a size, 0 ends them, the bytes, their CRC-32). The basic
// header begins with the size of its fixed part; the name and the comment,
// each ended by NUL, follow that part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/damage.h"
#include "formats/header_reader.h"

namespace zb::arj {

enum class Status {
  kOk,
  kNotArj,             // no main header at the start (or, behind a program, none at all)
  kTruncated,          // a header or the data runs past the end of the file
  kBadHeader,          // a header whose sizes do not fit together
  kHeaderCrc,          // a basic or extended header whose CRC-32 is wrong
  kNoEnd,              // the headers end without the end mark
  kUnsupportedMethod,  // a method other than 0 to 4
  kGarbled,            // the data is encrypted
  kVolumePiece,        // part of a file split over volumes
  kBadData,            // the compressed data cannot be decoded
  kDataCrc,            // the decoded data does not give the stored CRC-32
  kReadFailed,         // the byte source failed
  kSinkFailed,         // the sink refused the data
};

// What a status other than kOk says of the archive, as the readers hand it
// up (kOk: no damage).
zb::kit::Damage DamageOf(Status status);


// Host systems (the byte the packer stores).
inline constexpr uint8_t kHostMsdos = 0, kHostUnix = 2, kHostNext = 8;

// File types of a local header.
inline constexpr uint8_t kTypeBinary = 0, kTypeText = 1, kTypeMain = 2, kTypeDirectory = 3, kTypeVolumeLabel = 4,
                         kTypeChapterLabel = 5, kTypeUnixSpecial = 6;

// Header flags.
inline constexpr uint8_t kFlagGarbled = 0x01, kFlagVolume = 0x04, kFlagExtFile = 0x08, kFlagPathSlash = 0x10;

// The largest basic header a packer writes.
inline constexpr uint16_t kMaxBasicHeader = 2600;

// Bytes of the archive: true when all `size` bytes at `offset` were read.
using kit::ReadAt;
// Decoded data in order; false stops the decoding with kSinkFailed.
using Sink = std::function<bool(const uint8_t* data, size_t size)>;

struct MainHeader {
  uint64_t offset = 0;  // where it starts (a self-extractor's program comes first)
  uint8_t version = 0, minVersion = 0, hostOs = 0, flags = 0;
  uint32_t created = 0, modified = 0;  // DOS date and time
  std::string name, comment;           // as stored
  // One piece of a set of volumes.
  bool multiVolume() const { return (flags & kFlagVolume) != 0; }
};

struct Entry {
  std::string name;     // as stored, bytes unchanged; see pathSlash()
  std::string comment;  // as stored
  uint8_t version = 0, minVersion = 0, hostOs = 0, flags = 0, method = 0, fileType = 0;
  // Modified, and where the header has them accessed and created: seconds
  // since 1970 (UTC) where unixTimes(), else DOS date (high half) and time
  // (low half) in local time.
  uint32_t modified = 0;
  std::optional<uint32_t> accessed, created;
  uint16_t access = 0;   // as stored: DOS attributes, or on a Unix host see unixMode()
  uint32_t compressedSize = 0, originalSize = 0, crc = 0;
  uint32_t extFilePosition = 0;  // where this piece starts in the file (continued pieces)
  uint64_t headerOffset = 0, dataOffset = 0;
  std::vector<std::string> extendedHeaders;  // each as stored, CRC checked

  bool unixHost() const { return hostOs == kHostUnix || hostOs == kHostNext; }
  // Packers from version 11 on store a Unix host's times as Unix times.
  bool unixTimes() const { return unixHost() && version >= 11; }
  // The Unix permission bits (07777) where the host stores them; the bits
  // above are the packer's own kind of file (1 file, 2 directory, 4 special),
  // not those of st_mode.
  std::optional<uint16_t> unixMode() const {
    return unixHost() ? std::optional<uint16_t>(access & 07777) : std::nullopt;
  }
  // DOS attributes (read-only 01h, hidden 02h, system 04h, directory 10h,
  // archive 20h) where the host is not Unix.
  std::optional<uint8_t> dosAttributes() const {
    return unixHost() ? std::nullopt : std::optional<uint8_t>(static_cast<uint8_t>(access));
  }
  // The name's separators are "/" (else, from DOS, possibly "\").
  bool pathSlash() const { return (flags & kFlagPathSlash) != 0; }
  bool garbled() const { return (flags & kFlagGarbled) != 0; }
  // The file goes on in the next volume / began in the one before.
  bool continuesInNextVolume() const { return (flags & kFlagVolume) != 0; }
  bool continuedFromPrevious() const { return (flags & kFlagExtFile) != 0; }
};

struct Archive {
  MainHeader main;
  std::vector<Entry> entries;
  uint64_t end = 0;  // just after the end mark
};

// Reads every header of the archive of `size` bytes. An archive file starts
// with its main header; a file that does not start with 60h EAh (a
// self-extractor's program) is searched for the first header whose CRC
// checks. A header with a bad CRC is an error, never skipped. `entries`
// holds what was read before an error.
Status ReadArchive(const ReadAt& at, uint64_t size, Archive& archive);
// The same over bytes in memory.
Status ReadArchive(std::string_view bytes, Archive& archive);

// Decodes the data of `entry` (method 0 to 4) from the archive into `sink`
// and checks its CRC-32. Directories and other entries without data give
// nothing. A garbled entry is kGarbled, a piece of a file split over volumes
// decodes only when it is stored (method 0) and is not checked against the
// whole file's CRC (the caller joins the pieces).
Status Decode(const ReadAt& at, const Entry& entry, const Sink& sink);

// Decodes `compressed` by `method` into `originalSize` bytes, checking that
// they give `crc` (for tests and fuzzing of the decoder alone).
Status DecodeBytes(std::string_view compressed, uint8_t method, uint32_t originalSize, uint32_t crc,
                   const Sink& sink);

// CRC-32 as ARJ uses it (the one of ZIP), continued from `crc`.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// A time of the entry's headers (modified, accessed or created) as seconds
// since 1970; a DOS time is taken as local time. Nothing for a DOS time
// with a part out of range.
std::optional<int64_t> TimeOf(const Entry& entry, uint32_t stamp);

}  // namespace zb::arj
