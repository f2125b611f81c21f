/*
 * Builds the headers of RAR 1.5 to 4.x blocks for stored data and reads back the block list of an
 * existing archive. For writing, Start lays down the common fields, each header function appends
 * its own in a fixed order, and Seal adds size and CRC last; only the header is returned, never
 * the data. For reading, ReadArchive steps from block to block, checks the headers and stops at
 * the first damage, keeping the blocks before it. EncodeName and DecodeName convert names for the
 * two directions, which must agree on every byte offset.
 */
#include "formats/rar/rar_format.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "formats/archive_reader.h"
#include "formats/dos_time.h"
#include "platform/codepage/cp437.h"
#include "platform/io/read_at.h"

namespace zb::kit::rar {
namespace {

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
// Neither Get function checks a length: the caller makes sure the 2 or 4 bytes are there, as
// ReadArchive does with its header size tests.
uint32_t Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (Get16(p + 2) << 16); }

// `body` holds a header from its type byte on; the CRC goes in front and the
// header size into bytes 3..4 of the body.
std::string Seal(std::string body) {
  // The 2 CRC bytes count towards the header size but are not in `body` yet, so a bare 5-byte body
  // gives 7. The size has to be filled in before the CRC is taken, because the CRC covers it.
  size_t size = body.size() + 2;
  body[3] = static_cast<char>(size & 0xff);
  body[4] = static_cast<char>((size >> 8) & 0xff);
  std::string out;
  Put16(out, Crc32(0, body.data(), body.size()) & 0xffff);
  return out + body;
}

std::string Start(uint8_t type, uint16_t flags) {
  std::string body(1, static_cast<char>(type));
  Put16(body, flags);
  Put16(body, 0);  // header size, set by Seal
  return body;
}

// Decodes strict UTF-8 into code points; false for bytes that are no UTF-8.
bool Utf8CodePoints(std::string_view s, std::vector<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // -1 stands for a byte that cannot begin a character. A lead byte that promises more bytes
    // than are left also fails here, before s[i + k] would read past the end.
    if (extra < 0 || i + extra >= s.size()) return false;
    // The mask keeps the payload of the lead byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further bytes.
    // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = s[i + k];
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    // The smallest code point for each length: C0 80 decodes to 0, which is below 0x80, and is
    // refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

std::string SlashesTo(std::string s, char from, char to) {
  for (char& c : s) {
    if (c == from) c = to;
  }
  return s;
}

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) { return libdeflate_crc32(crc, data, size); }

bool LibarchiveReads(const Archive& archive) {
  if (archive.mainFlags & kMainSolid) return false;
  for (const Block& b : archive.blocks) {
    if (b.type == kOldCommentBlock || b.type == kAuthenticityBlock || b.type == kOldServiceBlock) return false;
    // A service block (a file's comment) packed solid, too.
    if (b.type == kServiceBlock && (b.flags & kFileSolid)) return false;
    if (b.type != kFileBlock) continue;
    if (b.flags & (kFileSolid | kFileComment)) return false;
    if (b.unpackVersion < 29 && b.method != kMethodStore && !(b.flags & kFileDirectory)) return false;
  }
  return true;
}

NameField EncodeName(std::string_view hostName) {
  std::string dosName = SlashesTo(std::string(hostName), '/', '\\');
  std::vector<uint32_t> cps;
  bool ascii = true;
  for (unsigned char c : dosName) ascii = ascii && c < 0x80;
  // A name that is not valid UTF-8 keeps its bytes and goes out without the Unicode form, just as
  // plain ASCII does; what `cps` holds by then is not used.
  if (ascii || !Utf8CodePoints(dosName, cps)) return {dosName, false};
  // The stand-in name for readers without Unicode, then the UTF-16 units,
  // each written whole (two bytes, low first): a flag byte of four 2-bit
  // codes "2" precedes every group of four units; the high byte for the
  // shorter codes that we do not use is 0.
  std::string field;
  // One character per code point: "é.txt" becomes "_.txt", 0, 0, then AA E9 00 2E 00 74 00 78 00
  // and AA 74 00.
  for (uint32_t cp : cps) field += cp < 0x80 ? static_cast<char>(cp) : '_';
  field += '\0';
  // This second zero is the shared high byte. DecodeName reads one byte for it unconditionally, so
  // without it the first flag byte would be taken instead.
  field += '\0';
  std::vector<uint16_t> units;
  for (uint32_t cp : cps) {
    if (cp < 0x10000) {
      units.push_back(static_cast<uint16_t>(cp));
    } else {
      // Code points past 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
      // gives D83D and DE00.
      units.push_back(static_cast<uint16_t>(0xd800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff)));
    }
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (i % 4 == 0) field += '\xaa';
    Put16(field, units[i]);
  }
  return {field, true};
}

std::string DecodeName(std::string_view field, bool unicode) {
  size_t zero = field.find('\0');
  // Without a zero byte there is no Unicode part, even if the flag is set; substr with npos then
  // takes the whole field.
  if (!unicode || zero == std::string_view::npos) {
    return SlashesTo(std::string(field.substr(0, zero)), '\\', '/');
  }
  std::string_view ascii = field.substr(0, zero);
  const auto* p = reinterpret_cast<const unsigned char*>(field.data());
  size_t pos = zero + 1, end = field.size();
  std::vector<uint16_t> units;
  if (pos < end) {
    uint16_t high = static_cast<uint16_t>(p[pos++] << 8);
    unsigned flags = 0, bits = 0;
    while (pos < end) {
      // The codes are used from the top two bits down, so a new flag byte is due after four of
      // them. Codes left over in the last one are ignored once the field ends.
      if (bits == 0) {
        flags = p[pos++];
        bits = 8;
      }
      bits -= 2;
      switch ((flags >> bits) & 3) {
        case 0:
          if (pos < end) units.push_back(p[pos++]);
          else pos = end;
          break;
        case 1:
          if (pos < end) units.push_back(high | p[pos++]);
          else pos = end;
          break;
        case 2:
          if (pos + 1 < end) units.push_back(static_cast<uint16_t>(p[pos] | (p[pos + 1] << 8)));
          // Moves on even when just one byte is left, so that the loop ends; `pos` may then be one
          // past `end`.
          pos += 2;
          break;
        default: {
          if (pos >= end) break;
          unsigned length = p[pos++];
          uint16_t add = 0, hi = 0;
          if (length & 0x80) {
            if (pos >= end) break;
            add = p[pos++];
            hi = high;
          }
          for (length = (length & 0x7f) + 2; length > 0 && units.size() < ascii.size(); --length) {
            units.push_back(hi | static_cast<uint8_t>(ascii[units.size()] + add));
          }
        }
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < units.size() && units[i + 1] >= 0xdc00 &&
        units[i + 1] < 0xe000) {
      // Joins a surrogate pair and skips its second half: D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600. A half without its partner is passed on as it is.
      cp = 0x10000 + ((cp - 0xd800) << 10) + (units[++i] - 0xdc00);
    }
    codepage::AppendUtf8(out, static_cast<char32_t>(cp));
  }
  return SlashesTo(out, '\\', '/');
}

std::string MainHeader(uint16_t flags) {
  std::string body = Start(kMainBlock, flags);
  Put16(body, 0);  // reserved
  Put32(body, 0);
  return Seal(body);
}

// The fields shared by file and service headers, for stored data.
static std::string StoredHeader(uint8_t type, uint16_t flags, uint64_t size, uint32_t crc,
                                uint32_t dosTime, uint32_t attributes, const std::string& name,
                                const std::string& extTime = "") {
  // 0xffffffff still fits the 32-bit fields; one byte more needs the high halves. The fixed part
  // takes 32 bytes, or 40 with them, and ReadArchive looks for the name at exactly these offsets.
  bool large = size > 0xffffffffu;
  std::string body = Start(type, flags | kLongBlock | (large ? kFileLarge : 0));
  Put32(body, static_cast<uint32_t>(size));  // packed
  Put32(body, static_cast<uint32_t>(size));  // unpacked
  body += '\0';                              // host: MS-DOS
  Put32(body, crc);
  Put32(body, dosTime);
  body += static_cast<char>(large ? 29 : 20);  // version needed to unpack
  body += '\x30';                              // method: store
  Put16(body, static_cast<uint32_t>(name.size()));
  Put32(body, attributes);
  if (large) {
    Put32(body, static_cast<uint32_t>(size >> 32));
    Put32(body, static_cast<uint32_t>(size >> 32));
  }
  body += name;
  body += extTime;
  return Seal(body);
}

std::string FileHeader(const Entry& entry) {
  NameField name = EncodeName(entry.name);
  uint16_t flags = (name.unicode ? kFileUnicode : 0) | (entry.directory ? kFileDirectory : 0);
  // Extended time: 4 bits per time (modification time in the top ones):
  // present, one second more than the DOS time, 3 bytes of 100 ns units
  // (low byte first) following; the DOS time is the base.
  std::string ext;
  if (entry.exactTime) {
    flags |= kFileExtTime;
    // Gives 0xB000, or 0xF000 with the odd second; the 3 is the number of bytes that follow. Three
    // are enough, as a fraction of a second is at most 9,999,999 units, or 0x98967F.
    Put16(ext, (0x8u | (entry.oddSecond ? 0x4u : 0u) | 0x3u) << 12);
    for (int i = 0; i < 3; ++i) ext += static_cast<char>((entry.rest100ns >> (8 * i)) & 0xff);
  }
  // A directory has no data, so its size and CRC are written as 0 whatever the entry holds.
  return StoredHeader(kFileBlock, flags, entry.directory ? 0 : entry.size, entry.directory ? 0 : entry.crc,
                      entry.dosTime, entry.attributes, name.bytes, ext);
}

std::string CommentHeader(std::string_view comment) {
  return StoredHeader(kServiceBlock, 0, comment.size(), Crc32(0, comment.data(), comment.size()), 0, 0,
                      "CMT");
}

std::string EndBlock() { return Seal(Start(kEndBlock, 0x4000)); }

// The qualified name reaches the function of the outer namespace; without it this one would call
// itself.
uint32_t DosTime(int64_t unixSeconds) { return kit::DosTime(unixSeconds); }

void SetTime(Entry& entry, int64_t unixSeconds, uint32_t nanoseconds) {
  entry.dosTime = DosTime(unixSeconds);
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  // Outside the DOS range the base time is clamped, and a remainder added to it would mean
  // nothing. localtime_r returns null for a time it cannot convert.
  entry.exactTime = DosTimeHolds(unixSeconds) && localtime_r(&t, &tm);
  entry.oddSecond = entry.exactTime && tm.tm_sec % 2 == 1;
  // Half a second, 500,000,000 ns, becomes 5,000,000 units; a remainder below 100 ns is dropped.
  entry.rest100ns = entry.exactTime ? nanoseconds / 100 : 0;
}

Archive ReadArchive(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    Archive archive;
    archive.damage = Damage::kReadFailed;
    return archive;
  }
  return ReadArchive(fd, 0, static_cast<uint64_t>(st.st_size));
}

Archive ReadArchive(int fd, uint64_t start, uint64_t fileSize) {
  Archive archive;
  auto readAt = [&](uint64_t offset, size_t size, std::string& out) {
    // `out` is resized even when the read then fails, so its content counts only after a true
    // result.
    out.resize(size);
    if (offset + size > fileSize) return false;
    return io::ReadAllAt(fd, start + offset, out.data(), size);
  };
  std::string buf;
  // Eight bytes tell the two markers apart; a file of just 7 bytes cannot supply them, hence the
  // second, shorter try.
  if (!readAt(0, kMarker5.size(), buf) && !readAt(0, kMarker.size(), buf)) {
    archive.damage = NotFormat(kRarFormat);
    return archive;
  }
  if (buf == kMarker5) {
    archive.damage = Damage::kRar5;
    return archive;
  }
  if (buf.compare(0, kMarker.size(), kMarker) != 0) {
    archive.damage = NotFormat(kRarFormat);
    return archive;
  }
  const Damage::Code cut = Damage::kRarCut;
  uint64_t offset = kMarker.size();
  // One read takes a block's header with what follows, usually all of it.
  constexpr uint64_t kAhead = 512;
  while (offset < fileSize) {
    if (fileSize - offset < 7 || !readAt(offset, static_cast<size_t>(std::min(kAhead, fileSize - offset)), buf)) {
      archive.damage = cut;
      return archive;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(buf.data());
    Block block;
    block.offset = offset;
    block.type = p[2];
    block.flags = static_cast<uint16_t>(Get16(p + 3));
    block.headerSize = Get16(p + 5);
    if (block.headerSize < 7 || offset + block.headerSize > fileSize) {
      archive.damage = block.headerSize < 7 ? Damage::kRarBadHeader : cut;
      return archive;
    }
    // The size field allows headers of up to 65535 bytes, so one longer than the first read is
    // read again in full.
    if (block.headerSize > buf.size() && !readAt(offset, block.headerSize, buf)) {
      archive.damage = cut;
      return archive;
    }
    // The second read may have moved the buffer, so the pointer has to be taken anew.
    p = reinterpret_cast<const unsigned char*>(buf.data());
    bool isFile = block.type == kFileBlock || block.type == kServiceBlock;
    bool checkCrc = isFile || (block.type == kMainBlock && !(block.flags & kMainComment));
    // A file comment inside the header (RAR 1.5 to 2.x) is not covered by
    // the header's CRC, which ends with the name.
    uint64_t crcEnd = block.headerSize;
    if (block.type == kFileBlock && (block.flags & kFileComment) && block.headerSize >= 32) {
      // With an 8-byte name and 32-bit sizes the name ends at 40, so the CRC of a 60-byte header
      // covers bytes 2 to 39. The name length is not verified yet, hence the test against the
      // header size.
      const uint64_t nameEnd = ((block.flags & kFileLarge) ? 40 : 32) + Get16(p + 26);
      if (nameEnd <= block.headerSize) crcEnd = nameEnd;
    }
    if (checkCrc && (Crc32(0, p + 2, crcEnd - 2) & 0xffff) != Get16(p)) {
      archive.damage = Damage::kRarHeaderCrc;
      return archive;
    }
    // Set as soon as the main header has passed its CRC test, so ReadRar4 can use the flags even
    // if a later block is damaged.
    if (block.type == kMainBlock) archive.mainFlags = block.flags;
    if (isFile) {
      if (block.headerSize < 32) {
        archive.damage = Damage::kRarBadHeader;
        return archive;
      }
      block.dataSize = Get32(p + 7);
      block.crc = Get32(p + 16);
      block.unpackVersion = p[24];
      block.method = p[25];
      size_t nameStart = 32;
      if (block.flags & kFileLarge) {
        if (block.headerSize < 40) {
          archive.damage = Damage::kRarBadHeader;
          return archive;
        }
        block.dataSize |= static_cast<uint64_t>(Get32(p + 32)) << 32;
        nameStart = 40;
      }
      size_t nameSize = Get16(p + 26);
      if (nameStart + nameSize > block.headerSize) {
        archive.damage = Damage::kRarBadHeader;
        return archive;
      }
      block.name = DecodeName(std::string_view(buf).substr(nameStart, nameSize),
                              (block.flags & kFileUnicode) != 0);
    } else if (block.flags & kLongBlock) {
      if (block.headerSize < 11) {
        archive.damage = Damage::kRarBadHeader;
        return archive;
      }
      block.dataSize = Get32(p + 7);
    }
    if (block.end() > fileSize) {
      archive.damage = cut;
      return archive;
    }
    if (archive.blocks.empty() && block.type != kMainBlock) {
      archive.damage = Damage::kRarNoMainHeader;
      return archive;
    }
    // Only a block that lies within the file as a whole is added. Since its header has at least 7
    // bytes, the offset moves forward on each pass.
    archive.blocks.push_back(block);
    offset = block.end();
    if (block.type == kEndBlock) break;
  }
  // Happens when the file ends right after the marker. A missing end block alone is not treated as
  // damage.
  if (archive.blocks.empty()) archive.damage = cut;
  return archive;
}

}  // namespace zb::kit::rar
