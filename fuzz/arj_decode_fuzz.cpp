// The ARJ decoder alone: a method (1 to 4), the size and CRC-32 the data
// should give, then any compressed bytes. It ends with a code and never
// gives more than the size; success means the size and the CRC-32 are met.
//   input: METHOD (1 byte) SIZE (2 bytes) CRC (4 bytes) DATA...
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/arj/arj_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb;
  if (size < 7) return 0;
  const uint8_t method = static_cast<uint8_t>(data[0] % 4 + 1);
  const uint32_t original = static_cast<uint32_t>(data[1] | data[2] << 8);
  const uint32_t crc = static_cast<uint32_t>(data[3] | data[4] << 8 | data[5] << 16) | static_cast<uint32_t>(data[6]) << 24;
  const std::string_view compressed(reinterpret_cast<const char*>(data) + 7, size - 7);
  std::string out;
  const arj::Status s = arj::DecodeBytes(compressed, method, original, crc, [&out](const uint8_t* p, size_t n) {
    out.append(reinterpret_cast<const char*>(p), n);
    return true;
  });
  if (out.size() > original) std::abort();
  if (s == arj::Status::kOk && (out.size() != original || arj::Crc32(0, out.data(), out.size()) != crc)) std::abort();
  return 0;
}
