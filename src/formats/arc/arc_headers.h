// The entries of an ARC archive, read from its headers alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/damage.h"
#include "formats/header_reader.h"

namespace zb::kit {

// ARC: entries of 1Ah, a method (0 ends the archive), a name of 13 bytes
// ended by NUL, the stored size, date, time, CRC and (but for method 1) the
// original size, then the data.
// The names go to `names` (ARC stores no links: the fourth argument, kept
// for the readers' common shape, stays untouched); false with `damage` set
// for bytes that are no ARC archive or a damaged one.
bool ReadArc(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& links,
             Damage& damage);

// One entry's header as stored.
struct ArcEntry {
  uint64_t offset = 0;  // where its header starts (at 1Ah)
  uint8_t method = 0;
  std::string name;
  uint32_t compressedSize = 0;
  uint32_t dosTime = 0;  // DOS date (high half) and time (low half), local time
};
// Where the date and time lie in a header, from its start: the date, then
// the time, two bytes each.
inline constexpr uint64_t kArcDateOffset = 19;

// Every entry's header; false with `damage` set as for ReadArc.
bool ReadArcEntries(const ReadAt& at, uint64_t size, std::vector<ArcEntry>& entries, Damage& damage);

}  // namespace zb::kit
