// What the archive header readers share: reading bytes at an offset of an
// archive, whether a file or bytes in memory, and little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zb::kit {

// Bytes at an offset of the archive: false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* buffer, size_t size)>;

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace zb::kit
