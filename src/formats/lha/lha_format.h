// The LHA archive format as the kit's writer uses it: the CRC-16 of the
// format, level-2 headers for what it stores, and the entry list of an
// existing archive (headers of levels 0, 1 and 2) for updating it.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Reads the entries of the archive open on `fd` (of `fileSize` bytes).
// False with `damage` set (one of the kLha codes, at its offset) when it is
// no LHA archive this reader knows.
bool ReadEntries(int fd, uint64_t fileSize, std::vector<StoredEntry>& entries, Damage& damage);

}  // namespace zb::kit
