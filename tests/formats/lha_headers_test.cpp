// The kit's LHA header reader, which the check before an extraction and the
// extraction share: a header whose checksum or CRC is wrong, or that the
// archive cuts, is damage, never an entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/lha/lha_format.h"

namespace zb::kit {
namespace {

// A level-0 header of a stored file, with its checksum.
std::string Level0(const std::string& name, const std::string& data) {
  // The body holds what follows the size and checksum bytes, so its offsets in the header are two
  // higher: the level byte is at 20, the name starts at 22.
  std::string body = "-lh0-";
  auto put32 = [&body](uint32_t v) {
    // Low byte first: a size of 5 becomes 05 00 00 00.
    for (int i = 0; i < 4; ++i) body += static_cast<char>(v >> (8 * i));
  };
  // Packed and original size are equal because the data is stored as it is.
  put32(static_cast<uint32_t>(data.size()));
  put32(static_cast<uint32_t>(data.size()));
  put32(0x5A8E4000);
  body += '\x20';
  body += '\0';
  body += static_cast<char>(name.size());
  body += name;
  const uint16_t crc = Crc16(0, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  body += static_cast<char>(crc & 0xFF);
  body += static_cast<char>(crc >> 8);
  // Summed modulo 256, and only once the body is complete, since the name and the CRC count too.
  uint8_t sum = 0;
  for (char c : body) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  // The size byte leaves out itself and the checksum: 22 plus a 9-byte name gives 31. It holds at
  // most 255, so names may have up to 233 bytes.
  return std::string{static_cast<char>(body.size()), static_cast<char>(sum)} + body + data;
}

std::string Level2(const std::string& path, const std::string& data) {
  HeaderFields f;
  f.method = "-lh0-";
  f.packedSize = f.originalSize = static_cast<uint32_t>(data.size());
  f.mode = 0100644;
  f.path = path;
  const std::vector<uint8_t> h = Level2Header(f);
  return std::string(h.begin(), h.end()) + data;
}

bool Read(const std::string& bytes, std::vector<LhaHeader>& headers, Damage& damage) {
  const LhaBytesAt at = [&bytes](uint64_t offset, void* to, size_t n) {
    // The offset is checked first, so the subtraction cannot wrap below zero.
    if (offset > bytes.size() || bytes.size() - offset < n) return false;
    memcpy(to, bytes.data() + offset, n);
    return true;
  };
  return ReadHeaders(at, bytes.size(), headers, damage);
}

TEST(LhaHeaders, DamagedOrCutHeadersAreDamageNeverEntries) {
  // The last zero byte ends the archive.
  const std::string good = Level0("DOS\\A.TXT", "alpha") + Level2("sub/b.txt", "beta") + std::string(1, '\0');
  std::vector<LhaHeader> headers;
  Damage damage;
  ASSERT_TRUE(Read(good, headers, damage));
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(StoredPath(headers[0]), "DOS/A.TXT");
  EXPECT_EQ(StoredPath(headers[1]), "sub/b.txt");
  EXPECT_EQ(headers[1].os, 'U');

  // 38 bytes: 2, a body of 31, and 5 of data. Damage in the second entry is expected at this
  // offset, its start, not at the byte changed or cut.
  const size_t second = Level0("DOS\\A.TXT", "alpha").size();
  struct Case {
    const char* what;
    size_t at;  // the byte changed; npos: the archive cut there instead
    size_t cut;
    Damage::Code code;
    uint64_t offset;
  } cases[] = {
      {"a level-0 name byte, against its checksum", 24, std::string::npos, Damage::kLhaBadHeader, 0},
      {"a level-2 name byte, against its CRC", second + 33, std::string::npos, Damage::kLhaBadHeader, second},
      {"a level the reader does not know", second + 20, std::string::npos, Damage::kLhaUnknownLevel, second},
      {"cut in the second header", std::string::npos, second + 10, Damage::kLhaCutInHeader, second},
      {"cut in the second entry's data", std::string::npos, good.size() - 3, Damage::kLhaCutInEntry, second},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    if (c.at != std::string::npos) {
      // Flipping the lowest bit is sure to change the byte.
      bytes[c.at] = static_cast<char>(c.code == Damage::kLhaUnknownLevel ? 7 : bytes[c.at] ^ 1);
    }
    // The last case drops the end byte and "ta", leaving two of the four data bytes.
    if (c.cut != std::string::npos) bytes.resize(c.cut);
    headers.clear();
    EXPECT_FALSE(Read(bytes, headers, damage)) << c.what;
    EXPECT_EQ(damage.code, c.code) << c.what;
    EXPECT_EQ(damage.offset, c.offset) << c.what;
  }
}

}  // namespace
}  // namespace zb::kit
