#include "formats/lha/lha_format.h"

#include <unistd.h>

#include <array>
#include <utility>

namespace zb::kit {

namespace {

constexpr uint8_t kSeparator = 0xFF;  // between the parts of a stored directory
constexpr size_t kLevel2Base = 26;    // fixed part of a level-2 header
constexpr uint8_t kExtCommon = 0x00, kExtName = 0x01, kExtDirectory = 0x02, kExtUnixMode = 0x50;

// The CRC tables for eight bytes at a time: t[0] advances the CRC by one
// byte, t[k] gives what a byte contributes k bytes before the end of eight.
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;

CrcTables MakeCrcTables() {
  CrcTables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int b = 0; b < 8; ++b) r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
    t[0][i] = static_cast<uint16_t>(r);
  }
  for (int k = 1; k < 8; ++k) {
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

bool ReadAt(int fd, uint64_t offset, uint8_t* to, size_t size) {
  while (size > 0) {
    ssize_t n = pread(fd, to, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    to += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Takes the name and directory extended headers into name/directory.
void TakeExtension(uint8_t type, const uint8_t* data, size_t size, std::string& name, std::string& directory) {
  if (type == kExtName) name.assign(reinterpret_cast<const char*>(data), size);
  if (type == kExtDirectory) directory = FromStored(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size) {
  static const CrcTables t = MakeCrcTables();
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint8_t* b = data + i;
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
  Put16(h, 24, static_cast<uint32_t>(ext[0].second.size() + 3));
  for (size_t i = 0; i < ext.size(); ++i) {
    h.push_back(ext[i].first);
    h.insert(h.end(), ext[i].second.begin(), ext[i].second.end());
    size_t next = i + 1 < ext.size() ? ext[i + 1].second.size() + 3 : 0;
    h.push_back(static_cast<uint8_t>(next));
    h.push_back(static_cast<uint8_t>(next >> 8));
  }
  // A header whose first byte is 0 would read as the end of the archive.
  if ((h.size() & 0xFF) == 0) h.push_back(0);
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
  if (kLevel2Base + 5 + 3 + name.size() + 3 + directory.size() + 5 + 1 > 0xFFFF) return PathFault::kTooLong;
  return PathFault::kNone;
}

bool ReadEntries(int fd, uint64_t fileSize, std::vector<StoredEntry>& entries, Damage& damage) {
  uint64_t offset = 0;
  auto fail = [&](Damage::Code code) {
    damage = code;
    damage.offset = offset;
    return false;
  };
  while (offset < fileSize) {
    uint8_t base[kLevel2Base];
    if (!ReadAt(fd, offset, base, 1)) return fail(Damage::kLhaReadError);
    if (base[0] == 0) break;  // end mark
    if (!ReadAt(fd, offset, base, 22)) return fail(Damage::kLhaCutInHeader);
    if (base[2] != '-' || base[6] != '-') return fail(Damage::kLhaNoHeader);
    uint64_t packed = Get32(base + 7);
    std::string name, directory;
    uint64_t headerSize = 0;
    int level = base[20];
    if (level == 0 || level == 1) {
      headerSize = uint64_t{base[0]} + 2;
      std::vector<uint8_t> h(headerSize);
      if (headerSize < 24 || !ReadAt(fd, offset, h.data(), h.size())) return fail(Damage::kLhaBadHeader);
      size_t nameLength = h[21];
      if (22 + nameLength > h.size()) return fail(Damage::kLhaBadHeader);
      name = FromStored(std::string(reinterpret_cast<const char*>(h.data() + 22), nameLength));
      if (level == 1) {
        // Extended headers follow the base header; the packed size counts them.
        uint64_t next = Get16(h.data() + headerSize - 2);
        while (next != 0) {
          if (next < 3 || next > packed) return fail(Damage::kLhaBadHeader);
          std::vector<uint8_t> e(next);
          if (!ReadAt(fd, offset + headerSize, e.data(), e.size())) return fail(Damage::kLhaCutInHeader);
          TakeExtension(e[0], e.data() + 1, e.size() - 3, name, directory);
          headerSize += next;
          packed -= next;
          next = Get16(e.data() + e.size() - 2);
        }
      }
    } else if (level == 2) {
      headerSize = Get16(base);
      std::vector<uint8_t> h(headerSize);
      if (headerSize < kLevel2Base || !ReadAt(fd, offset, h.data(), h.size())) return fail(Damage::kLhaBadHeader);
      size_t at = 24;
      size_t next = Get16(h.data() + at);
      at += 2;
      while (next != 0) {
        if (next < 3 || at + next > h.size()) return fail(Damage::kLhaBadHeader);
        TakeExtension(h[at], h.data() + at + 1, next - 3, name, directory);
        at += next;
        next = Get16(h.data() + at - 2);
      }
    } else {
      fail(Damage::kLhaUnknownLevel);
      damage.number = static_cast<uint64_t>(level);
      return false;
    }
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    if (std::string(reinterpret_cast<const char*>(base + 2), 5) == "-lhd-" && !path.empty() && path.back() != '/') {
      path += '/';
    }
    uint64_t size = headerSize + packed;
    if (offset + size > fileSize) return fail(Damage::kLhaCutInEntry);
    entries.push_back({path, offset, size});
    offset += size;
  }
  return true;
}

}  // namespace zb::kit
