/*
 * Turns header fields into level-2 header bytes, and walks an existing archive from entry to
 * entry, checking each header before stepping over its data. Reading collects one header's bytes
 * in a single buffer, so extended headers, name parts and the CRC are found by offsets into it.
 * Names stay as raw stored bytes in directory and name; the functions at the end derive paths,
 * link targets and extraction names from them on demand. Writer and reader share the rule that the
 * header CRC is computed with its own two bytes zero.
 */
#include "formats/lha/lha_format.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage/archive_names.h"
#include "platform/io/read_at.h"

namespace zb::kit {

namespace {

constexpr uint8_t kSeparator = 0xFF;  // between the parts of a stored directory
// Counts the two bytes at 24 that hold the size of the first extended header, so that header's
// type byte lies at 26.
constexpr size_t kLevel2Base = 26;    // fixed part of a level-2 header
constexpr uint8_t kExtCommon = 0x00, kExtName = 0x01, kExtDirectory = 0x02, kExtUnixMode = 0x50, kExtUnixTime = 0x54;

// The CRC tables for eight bytes at a time: t[0] advances the CRC by one
// byte, t[k] gives what a byte contributes k bytes before the end of eight.
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;

// Works on the reflected polynomial, so bits leave at the low end: t[0][1] starts as 1, becomes
// 0xA001 after one step and ends as 0xC0C1 after eight.
CrcTables MakeCrcTables() {
  CrcTables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int b = 0; b < 8; ++b) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
    t[0][i] = static_cast<uint16_t>(r);
  }
  for (int k = 1; k < 8; ++k) {
    // Pushes the entry of the table before through one more zero byte, which is what the later
    // bytes of a group of eight do to an earlier one.
    for (unsigned i = 0; i < 256; ++i) t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  }
  return t;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

uint32_t Get16(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// The directory and name parts of a stored path: "A/B/" + "c.txt".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  // A path ending in "/" gives an empty name, which is how a directory comes to be written without
  // a name header.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FromStored(std::string s) {
  for (char& c : s) {
    if (c == '\\' || static_cast<uint8_t>(c) == kSeparator) c = '/';
  }
  return s;
}

// Splits a level-0/1 name ("\\" or FFh between the parts) into its
// directory and name.
void SplitStoredName(const std::string& stored, std::string& directory, std::string& name) {
  const std::string path = FromStored(stored);
  const size_t slash = path.rfind('/');
  directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes what the extended header at `from` of the header bytes `raw` says
// (`size` bytes after its type) into `h`; false when it is too short for its
// kind. `crcAt` gets where a common header's CRC lies in `raw`.
bool TakeExtension(const std::vector<uint8_t>& raw, size_t from, size_t size, LhaHeader& h,
                   std::optional<size_t>& crcAt) {
  const uint8_t type = raw[from];
  const uint8_t* data = raw.data() + from + 1;
  switch (type) {
    case kExtCommon:
      if (size < 2) return false;
      // Only the place is noted here, because the CRC covers the whole header and more of it may
      // still have to be read.
      crcAt = from + 1;
      break;
    case kExtName: h.name.assign(reinterpret_cast<const char*>(data), size); break;
    case kExtDirectory:
      h.directory = FromStored(std::string(reinterpret_cast<const char*>(data), size));
      // The closing "/" lets callers join directory and name by plain concatenation.
      if (!h.directory.empty() && h.directory.back() != '/') h.directory += '/';
      break;
    case kExtUnixMode:
      // A mode or time that is too short is passed over and leaves the optional empty; it does not
      // reject the header.
      if (size >= 2) h.unixMode = static_cast<uint16_t>(Get16(data));
      break;
    case kExtUnixTime:
      if (size >= 4) h.unixTime = Get32(data);
      break;
    default: break;
  }
  return true;
}

// A small letter of ASCII, as lhasa tests for one.
bool Small(char c) { return c >= 'a' && c <= 'z'; }

// The systems whose packers write names in the PC's code page and in
// capitals: MS-DOS, OS/2, and a packer that names none (level 0). lhasa
// also takes Atari TOS and LHARK for such systems when it folds capitals.
bool DosSystem(uint8_t os) { return os == 0 || os == 'M' || os == '2'; }
bool CapitalsSystem(uint8_t os) { return DosSystem(os) || os == 'a' || os == ' '; }


}  // namespace

// The result can be passed back in as crc to continue over the next piece, so data may be summed
// in chunks of any size.
uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size) {
  static const CrcTables t = MakeCrcTables();
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint8_t* b = data + i;
    // The running CRC is 16 bits wide and so overlaps just the first two bytes of the group; the
    // other six index their tables unchanged.
    const unsigned lo = (b[0] | unsigned{b[1]} << 8) ^ crc;
    crc = static_cast<uint16_t>(t[7][lo & 0xFF] ^ t[6][lo >> 8] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^
                                t[1][b[6]] ^ t[0][b[7]]);
  }
  for (; i < size; ++i) crc = static_cast<uint16_t>(t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

std::vector<uint8_t> Level2Header(const HeaderFields& f) {
  auto [directory, name] = SplitPath(f.path);
  for (char& c : directory) {
    if (c == '/') c = static_cast<char>(kSeparator);
  }
  std::vector<std::pair<uint8_t, std::string>> ext;
  // Must stay the first extended header: the CRC is stored below at the fixed offset 27, right
  // after this header's type byte at 26.
  ext.push_back({kExtCommon, std::string(2, '\0')});  // the header CRC, filled in below
  if (!name.empty()) ext.push_back({kExtName, name});
  if (!directory.empty()) ext.push_back({kExtDirectory, directory});
  ext.push_back({kExtUnixMode, std::string{static_cast<char>(f.mode & 0xFF), static_cast<char>(f.mode >> 8)}});

  std::vector<uint8_t> h(kLevel2Base);
  for (size_t i = 0; i < 5 && i < f.method.size(); ++i) h[2 + i] = static_cast<uint8_t>(f.method[i]);
  Put32(h, 7, f.packedSize);
  Put32(h, 11, f.originalSize);
  Put32(h, 15, f.mtime);
  h[19] = 0x20;
  h[20] = 2;
  Put16(h, 21, f.dataCrc);
  h[23] = 'U';
  // An extended header takes three bytes besides its data: the type before it and the next
  // header's size after it. For the common header that makes 2 + 3 = 5.
  Put16(h, 24, static_cast<uint32_t>(ext[0].second.size() + 3));
  for (size_t i = 0; i < ext.size(); ++i) {
    h.push_back(ext[i].first);
    h.insert(h.end(), ext[i].second.begin(), ext[i].second.end());
    // Each header ends with the size of its successor, and 0 closes the chain. "A/B/c.txt" gives
    // headers of 5, 8, 7 and 5 bytes, 51 in all with the fixed part.
    size_t next = i + 1 < ext.size() ? ext[i + 1].second.size() + 3 : 0;
    h.push_back(static_cast<uint8_t>(next));
    h.push_back(static_cast<uint8_t>(next >> 8));
  }
  // A header whose first byte is 0 would read as the end of the archive.
  if ((h.size() & 0xFF) == 0) h.push_back(0);
  // The total has to be final before the CRC is taken, since the CRC covers these two bytes and
  // the padding byte too.
  Put16(h, 0, static_cast<uint32_t>(h.size()));
  Put16(h, kLevel2Base + 1, Crc16(0, h.data(), h.size()));
  return h;
}

PathFault Unstorable(const std::string& path) {
  auto [directory, name] = SplitPath(path);
  for (char c : path) {
    if (static_cast<uint8_t>(c) == kSeparator) return PathFault::kSeparatorByte;
  }
  if (path.empty() || path.find("//") != std::string::npos) return PathFault::kEmptyName;
  // Adds up what Level2Header would produce, including the possible padding byte, because the
  // total must fit a 16-bit field. An absent name or directory is still charged its three bytes,
  // so the limit is slightly strict.
  if (kLevel2Base + 5 + 3 + name.size() + 3 + directory.size() + 5 + 1 > 0xFFFF) return PathFault::kTooLong;
  return PathFault::kNone;
}

// Headers are appended as they pass, so after a failure the vector still holds the entries before
// the bad one. An archive of no bytes succeeds with none.
bool ReadHeaders(const LhaBytesAt& at, uint64_t size, std::vector<LhaHeader>& headers, Damage& damage) {
  uint64_t offset = 0;
  auto fail = [&](Damage::Code code) {
    damage = code;
    damage.offset = offset;
    return false;
  };
  while (offset < size) {
    uint8_t base[kLevel2Base];
    // Reads a single byte first, since the end mark may be the last byte of the archive and the 22
    // bytes wanted next would not be there.
    if (!at(offset, base, 1)) return fail(Damage::kLhaReadError);
    if (base[0] == 0) break;  // end mark
    if (size - offset < 22 || !at(offset, base, 22)) return fail(Damage::kLhaCutInHeader);
    if (base[2] != '-' || base[6] != '-') return fail(Damage::kLhaNoHeader);
    LhaHeader h;
    h.offset = offset;
    h.level = base[20];
    h.method.assign(reinterpret_cast<const char*>(base + 2), 5);
    uint64_t packed = Get32(base + 7);
    h.originalSize = Get32(base + 11);
    h.time = Get32(base + 15);
    std::vector<uint8_t> raw;  // the whole header
    std::optional<size_t> crcAt;
    // Appends to raw, so an index in raw equals the distance from the header's start. Testing from
    // against size first keeps the subtraction from wrapping.
    auto read = [&](uint64_t from, size_t n) {
      if (from > size || size - from < n) return false;
      const size_t old = raw.size();
      raw.resize(old + n);
      return at(from, raw.data() + old, n);
    };
    if (h.level == 0 || h.level == 1) {
      const size_t length = base[0];
      // The length byte leaves out itself and the checksum. With an empty name, level 0 needs 22 +
      // 2 = 24 bytes up to the data CRC; level 1 adds the system byte and a size field, making 27.
      if (length < (h.level == 0 ? 22u : 25u) || !read(offset, length + 2)) return fail(Damage::kLhaBadHeader);
      uint8_t sum = 0;
      for (size_t i = 2; i < raw.size(); ++i) sum = static_cast<uint8_t>(sum + raw[i]);
      const size_t nameLength = raw[21];
      // Besides the checksum this bounds the name, which the reads behind it rely on: areaSize
      // cannot go below zero and the level-1 system byte lies inside raw.
      if (sum != raw[1] || (h.level == 0 ? 22u : 25u) + nameLength > length) return fail(Damage::kLhaBadHeader);
      SplitStoredName(std::string(reinterpret_cast<const char*>(raw.data() + 22), nameLength), h.directory, h.name);
      if (h.level == 0) {
        // An extended area: a Unix packer's starts with 'U' and ends in
        // mode, user and group.
        const size_t area = 24 + nameLength, areaSize = length + 2 - area;
        if (areaSize >= 12 && raw[area] == 'U' && raw[area + 1] == 0) {
          h.os = 'U';
          h.unixTime = Get32(raw.data() + area + 2);
          h.unixMode = static_cast<uint16_t>(Get16(raw.data() + area + areaSize - 6));
        }
      } else {
        h.os = raw[24 + nameLength];
        // Extended headers follow the base header; the packed size counts them.
        uint64_t next = Get16(raw.data() + raw.size() - 2);
        while (next != 0) {
          // Three bytes is the smallest header, a type and a size field. The packed size shrinks
          // with each one, so the chain must end: 1000 with headers of 8 and 5 leaves 987 bytes of
          // data.
          if (next < 3 || next > packed) return fail(Damage::kLhaBadHeader);
          const size_t from = raw.size();
          if (!read(offset + from, next)) return fail(Damage::kLhaCutInHeader);
          if (!TakeExtension(raw, from, next - 3, h, crcAt)) return fail(Damage::kLhaBadHeader);
          packed -= next;
          next = Get16(raw.data() + raw.size() - 2);
        }
      }
    } else if (h.level == 2 || h.level == 3) {
      const bool wide = h.level == 3;  // 32-bit sizes
      uint8_t head[32];
      if (!at(offset, head, wide ? 32 : 26)) return fail(Damage::kLhaCutInHeader);
      if (wide && Get16(head) != 4) return fail(Damage::kLhaBadHeader);
      uint64_t length = wide ? Get32(head + 24) : Get16(head);
      h.os = head[23];
      // OS-9/68k's packer counts its level-2 headers two bytes short.
      if (!wide && h.os == 'K') length += 2;
      const size_t fixed = wide ? 32 : kLevel2Base;
      // The upper limit of 1 MiB keeps a corrupt 32-bit length from causing a huge allocation.
      if (length < fixed || length > (1u << 20) || !read(offset, length)) return fail(Damage::kLhaBadHeader);
      if (!wide) h.time = Get32(raw.data() + 15);
      // Points at the first size field, at 24 or 28, which closes the fixed part; the chain then
      // starts at 26 or 32.
      size_t pos = fixed - (wide ? 4 : 2);
      const size_t field = wide ? 4 : 2;
      uint64_t next = wide ? Get32(raw.data() + pos) : Get16(raw.data() + pos);
      pos += field;
      while (next != 0) {
        // Keeps the data size passed on from wrapping below zero and the extension within raw.
        // Bytes after the chain's end, such as padding, are not parsed but still count in the
        // length and CRC.
        if (next < field + 1 || pos + next > raw.size()) return fail(Damage::kLhaBadHeader);
        if (!TakeExtension(raw, pos, next - field - 1, h, crcAt)) {
          return fail(Damage::kLhaBadHeader);
        }
        pos += next;
        next = wide ? Get32(raw.data() + pos - 4) : Get16(raw.data() + pos - 2);
      }
    } else {
      fail(Damage::kLhaUnknownLevel);
      // Set after fail, which assigns damage as a whole.
      damage.number = static_cast<uint64_t>(h.level);
      return false;
    }
    if (crcAt) {
      const size_t field = *crcAt;
      const uint16_t stored = static_cast<uint16_t>(Get16(raw.data() + field));
      // The CRC was computed while its own field was zero, so the field is cleared before the
      // comparison.
      raw[field] = raw[field + 1] = 0;
      if (Crc16(0, raw.data(), raw.size()) != stored) return fail(Damage::kLhaBadHeader);
    }
    h.size = raw.size() + packed;
    if (h.size > size - offset) return fail(Damage::kLhaCutInEntry);
    // Moves on only once the entry has passed, so fail reports the start of the entry at fault.
    offset += h.size;
    headers.push_back(std::move(h));
  }
  return true;
}

// On failure nothing is added to entries, unlike the headers of ReadHeaders.
bool ReadEntries(int fd, uint64_t fileSize, std::vector<StoredEntry>& entries, Damage& damage) {
  std::vector<LhaHeader> headers;
  const LhaBytesAt at = [fd](uint64_t offset, void* to, size_t n) { return io::ReadAllAt(fd, offset, to, n); };
  if (!ReadHeaders(at, fileSize, headers, damage)) return false;
  for (const LhaHeader& h : headers) {
    std::string path = h.directory + h.name;
    if (h.directoryEntry() && !path.empty() && path.back() != '/') path += '/';
    entries.push_back({path, h.offset, h.size});
  }
  return true;
}

std::string StoredPath(const LhaHeader& h) {
  // A name ends at a NUL byte: Amiga packers keep a comment after it.
  std::string path = h.directory + h.name;
  path = path.substr(0, path.find('\0'));
  // Comes after the cut at NUL, so a bar inside a comment plays no part.
  if (h.link()) path = path.substr(0, path.find('|'));
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::string EntryName(const LhaHeader& h) {
  const std::string path = StoredPath(h);
  // Converts after StoredPath has cut and split the name, so those steps work on the stored bytes.
  return DosSystem(h.os) ? codepage::Utf8FromArchiveName(path) : path;
}

std::string LinkTarget(const LhaHeader& h) {
  const std::string path = h.directory + h.name;
  // The first bar divides name and target, so "a|b|c" has the target "b|c".
  const size_t bar = path.find('|');
  return h.link() && bar != std::string::npos ? path.substr(bar + 1) : "";
}

std::string LhasaPath(const LhaHeader& h) {
  std::string path = StoredPath(h);
  // One small letter anywhere in the path, even in a directory, keeps the case of all of it:
  // "DOS/Readme" stays, "DOS/README" becomes "dos/readme".
  if (CapitalsSystem(h.os) && std::none_of(path.begin(), path.end(), Small)) {
    for (char& c : path) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(from, slash - from);
    if (part == "..") {
      // At the top there is nothing to drop and the part is ignored, so the result cannot climb
      // above the extract directory: "../A/./B/../C" becomes "A/C".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

LhaDecoder DecoderOf(const std::string& method) {
  static const char* const kLibarchive[] = {"-lh0-", "-lh5-", "-lh6-", "-lh7-", "-lz4-", "-lhd-"};
  static const char* const kLhasa[] = {"-lh1-", "-lh4-", "-lhx-", "-lz5-", "-lzs-", "-pm0-", "-pm1-", "-pm2-"};
  for (const char* m : kLibarchive)
    if (method == m) return LhaDecoder::kLibarchive;
  for (const char* m : kLhasa)
    if (method == m) return LhaDecoder::kLhasa;
  return LhaDecoder::kNone;
}

}  // namespace zb::kit
