// The RAR archive format of versions 1.5 to 4.x as our writer uses it: the
// marker, the archive header, file headers for stored files and
// directories, the comment as a "CMT" service block, the end block, and the
// reading of an existing archive's blocks so that an update can keep them.
// Every block begins with the low 16 bits of the CRC-32 of the rest of its
// header, then its type (1 byte), flags (2) and header size (2), little
// endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/damage.h"

namespace zb::kit::rar {

inline constexpr std::string_view kMarker{"Rar!\x1a\x07\x00", 7};
inline constexpr std::string_view kMarker5{"Rar!\x1a\x07\x01\x00", 8};

enum BlockType : uint8_t {
  kMainBlock = 0x73,
  kFileBlock = 0x74,
  kOldCommentBlock = 0x75,
  kAuthenticityBlock = 0x76,
  kOldServiceBlock = 0x77,
  kRecoveryBlock = 0x78,
  kServiceBlock = 0x7a,
  kEndBlock = 0x7b,
};

// Header flags.
inline constexpr uint16_t kLongBlock = 0x8000;      // a data area follows the header
inline constexpr uint16_t kMainVolume = 0x0001;
inline constexpr uint16_t kMainComment = 0x0002;     // old-style comment inside the header
inline constexpr uint16_t kMainLocked = 0x0004;
inline constexpr uint16_t kMainSolid = 0x0008;
inline constexpr uint16_t kMainAuthenticity = 0x0020;
inline constexpr uint16_t kMainRecovery = 0x0040;
inline constexpr uint16_t kMainEncrypted = 0x0080;   // headers encrypted
inline constexpr uint16_t kFileSplit = 0x0003;       // continued from/in another volume
inline constexpr uint16_t kFileSplitBefore = 0x0001, kFileSplitAfter = 0x0002;
inline constexpr uint16_t kFileComment = 0x0008;     // a comment inside the header (RAR 1.5 to 2.x)
inline constexpr uint16_t kFileSolid = 0x0010;       // packed on from the file before
inline constexpr uint16_t kFileDirectory = 0x00e0;
inline constexpr uint16_t kFileLarge = 0x0100;       // 64-bit sizes
inline constexpr uint16_t kFileUnicode = 0x0200;
inline constexpr uint16_t kFileExtTime = 0x1000;

// The CRC-32 of the archive format (the one of zip and gzip).
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// DOS attribute bits as stored for files packed on an MS-DOS host.
inline constexpr uint32_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrDirectory = 0x10,
                          kAttrArchive = 0x20;

// One stored file or directory as its header describes it. `name` is the
// host path, components joined by "/".
struct Entry {
  std::string name;
  bool directory = false;
  uint64_t size = 0;
  uint32_t crc = 0;
  uint32_t dosTime = 0;  // DOS date in the high, time in the low 16 bits
  // The modification time beyond the DOS time's 2-second steps (the
  // "extended time" of RAR 2.9 and later): the odd second and the rest in
  // units of 100 ns; written when `exactTime` is set.
  bool exactTime = false;
  bool oddSecond = false;
  uint32_t rest100ns = 0;
  uint32_t attributes = 0;
};

// Sets the entry's DOS time and, within the DOS range, its exact time.
void SetTime(Entry& entry, int64_t unixSeconds, uint32_t nanoseconds);

// The name field of a header: components joined by "\"; a name that is valid
// UTF-8 and not plain ASCII gets the Unicode form (an ASCII stand-in, a zero
// byte, the UTF-16 name) and `unicode` is set. Other bytes are stored as the
// host has them.
struct NameField {
  std::string bytes;
  bool unicode = false;
};
NameField EncodeName(std::string_view hostName);
// The host path a name field stands for (either separator gives "/"); reads
// the compressed Unicode forms other writers make as well as ours.
std::string DecodeName(std::string_view field, bool unicode);

// Whole blocks, CRC included.
std::string MainHeader(uint16_t flags = 0);
std::string FileHeader(const Entry& entry);
std::string CommentHeader(std::string_view comment);  // the data follows it
std::string EndBlock();

// DOS date and time of a host time (local time, 2-second steps, clamped to
// 1980..2107).
uint32_t DosTime(int64_t unixSeconds);

// A block of an existing archive: where its header starts, how long the
// header and the data area after it are; for file and service blocks the
// decoded name.
struct Block {
  uint8_t type = 0;
  uint16_t flags = 0;
  uint64_t offset = 0;
  uint64_t headerSize = 0;
  uint64_t dataSize = 0;
  uint32_t crc = 0;  // of the data, for file and service blocks
  uint8_t unpackVersion = 0, method = 0;  // of file blocks
  std::string name;
  uint64_t end() const { return offset + headerSize + dataSize; }
};

// Reads the blocks of the archive in the open file `fd` (from the marker to
// the end block or the end of the file). `damage` is set when the file is no
// RAR archive of these versions, is damaged or is cut short.
struct Archive {
  uint16_t mainFlags = 0;
  std::vector<Block> blocks;  // the main header first
  Damage damage;
};
Archive ReadArchive(int fd);
// Whether libarchive reads every entry of the archive (a volume) read so:
// not a solid archive, no file packed by the methods of RAR 1.5 to 2.x, no
// file comment inside a header and none of the blocks of RAR 1.5 to 2.x
// that libarchive does not know. unar reads the others.
bool LibarchiveReads(const Archive& archive);
inline constexpr uint8_t kMethodStore = 0x30;
// The same for an archive of `size` bytes at `start` in the file (offsets in
// the blocks are from `start`).
Archive ReadArchive(int fd, uint64_t start, uint64_t size);

}  // namespace zb::kit::rar
