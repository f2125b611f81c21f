// Small ZIP archives written byte by byte from the published format, for
// the cases no packer makes on purpose: names in the PC's code page, a
// local header that names another file than the central directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/rar/rar_format.h"

namespace zb::kit::test {

struct ZipMember {
  std::string name;       // as stored
  std::string data;
  uint8_t system = 3;     // "made by": 0 DOS, 3 Unix
  uint16_t flags = 0;     // 0x800: the name is UTF-8
  uint32_t mode = 0100644;  // Unix mode (system 3 only)
  std::string localName;  // the local header's name when it differs
};

inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A ZIP of stored members.
inline std::string StoredZip(const std::vector<ZipMember>& members) {
  std::string out, dir;
  for (const ZipMember& m : members) {
    const uint32_t crc = rar::Crc32(0, m.data.data(), m.data.size());
    const std::string& local = m.localName.empty() ? m.name : m.localName;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, m.flags);
    Put16(out, 0);  // stored
    Put32(out, 0);  // time, date
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(m.data.size()));
    Put32(out, static_cast<uint32_t>(m.data.size()));
    Put16(out, static_cast<uint32_t>(local.size()));
    Put16(out, 0);
    out += local + m.data;
    Put32(dir, 0x02014b50);
    Put16(dir, static_cast<uint32_t>(m.system) << 8 | 20);
    Put16(dir, 20);
    Put16(dir, m.flags);
    Put16(dir, 0);
    Put32(dir, 0);
    Put32(dir, crc);
    Put32(dir, static_cast<uint32_t>(m.data.size()));
    Put32(dir, static_cast<uint32_t>(m.data.size()));
    Put16(dir, static_cast<uint32_t>(m.name.size()));
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put32(dir, m.system == 3 ? m.mode << 16 : 0);
    Put32(dir, offset);
    dir += m.name;
  }
  const uint32_t dirAt = static_cast<uint32_t>(out.size());
  out += dir;
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(dir.size()));
  Put32(out, dirAt);
  Put16(out, 0);
  return out;
}

}  // namespace zb::kit::test
