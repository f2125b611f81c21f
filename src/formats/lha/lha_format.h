// The LHA archive format: the CRC-16 of the format, level-2 headers for
// what the kit's writer stores, the headers of an existing archive (levels
// 0 to 3) for updating it and for the readers, and the one rule for the
// names of its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/damage.h"

namespace zb::kit {

// CRC-16 as LHA computes it (polynomial 0x8005, bits reflected, start 0).
uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size);

// What a level-2 header says about one entry. `path` is the stored path
// with "/" between its parts; a directory's ends in "/".
struct HeaderFields {
  std::string method;  // "-lh5-", "-lh0-" or "-lhd-"
  uint32_t packedSize = 0;
  uint32_t originalSize = 0;
  uint32_t mtime = 0;  // seconds since 1970, UTC
  uint16_t dataCrc = 0;
  uint16_t mode = 0;  // Unix permission bits and file type
  std::string path;
};

// The bytes of the level-2 header (with its header CRC) for `fields`. Its
// size does not depend on sizes, CRC or method, so a writer can reserve it
// before the data and fill it in afterwards.
std::vector<uint8_t> Level2Header(const HeaderFields& fields);

// Why a path cannot be stored: a "." or ".." part, a byte FF (the format's
// directory separator), an empty name, too long for a level-2 header.
enum class PathFault { kNone, kDotPart, kSeparatorByte, kEmptyName, kTooLong };

// Why `path` (in the form of HeaderFields::path) cannot be stored in a
// level-2 header (kNone when it can; never kDotPart).
PathFault Unstorable(const std::string& path);

// One entry of an existing archive: its path in the form of
// HeaderFields::path and the bytes that header and data take.
struct StoredEntry {
  std::string path;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// One entry's header as stored (levels 0 to 3).
struct LhaHeader {
  int level = 0;
  std::string method;     // "-lh5-", "-lhd-", "-pm2-", ...
  uint8_t os = 0;         // the packer's system: 'M' MS-DOS, '2' OS/2, 'U' Unix, ...; 0 unknown
  std::string directory;  // stored bytes, "/" between the parts and at the end; may be empty
  std::string name;       // stored bytes; a level-0/1 name's own directories are in `directory`
  uint64_t offset = 0;    // of the header
  uint64_t size = 0;      // header and data
  uint64_t originalSize = 0;
  uint32_t time = 0;      // level 0/1: a DOS time (local); 2/3: seconds since 1970
  std::optional<uint32_t> unixTime;  // from an extended header
  std::optional<uint16_t> unixMode;  // permission bits and file type, where stored
  bool directoryEntry() const { return method == "-lhd-"; }
  // A Unix link: a "-lhd-" entry of link type, stored as "name|target".
  bool link() const { return directoryEntry() && unixMode && (*unixMode & 0170000) == 0120000; }
};

// Bytes at an offset of the archive: false when they are not all there.
using LhaBytesAt = std::function<bool(uint64_t offset, void* buffer, size_t size)>;

// Reads every header of the archive (of `size` bytes at `at`), each
// checksum and header CRC tested, up to the end mark or the end of the
// data. False with `damage` set when it is no LHA archive this reader knows.
bool ReadHeaders(const LhaBytesAt& at, uint64_t size, std::vector<LhaHeader>& headers, Damage& damage);

// Reads the entries of the archive open on `fd` (of `fileSize` bytes).
// False with `damage` set (one of the kLha codes, at its offset) when it is
// no LHA archive this reader knows.
bool ReadEntries(int fd, uint64_t fileSize, std::vector<StoredEntry>& entries, Damage& damage);

// The name an entry is extracted under, the one rule of every reader of
// the kit: the stored path with "/" between its parts ("\\" and FFh are
// separators too), in the letter case stored; bytes of an archive made on
// MS-DOS or OS/2, or by a packer that names no system, are CP437 and come
// as UTF-8; others come as stored. A link is named without its target.
std::string EntryName(const LhaHeader& header);
// The stored bytes of an entry's path, "/" between the parts, up to a NUL
// byte, without a link's target and without a "/" at the end.
std::string StoredPath(const LhaHeader& header);
// The link target of a link entry.
std::string LinkTarget(const LhaHeader& header);
// Where lhasa extracts the entry, below its extract directory: the stored
// path with its own separators, ".", ".." and empty parts collapsed, and
// a name of a DOS-like system that holds no small letter in small letters.
std::string LhasaPath(const LhaHeader& header);

// Which decoder reads a method: libarchive (through ArchiveReader), only
// lhasa, or none the kit has.
enum class LhaDecoder { kLibarchive, kLhasa, kNone };
LhaDecoder DecoderOf(const std::string& method);

}  // namespace zb::kit
