/*
 * Walks an ARC archive from header to header, stepping over the packed data by its stored size so
 * that nothing is unpacked; the plain name list comes from the same walk.
 */
#include "formats/arc/arc_headers.h"

#include <cstring>

namespace zb::kit {

bool ReadArcEntries(const ReadAt& at, uint64_t size, std::vector<ArcEntry>& entries, Damage& damage) {
  uint64_t pos = 0;
  for (;;) {
    uint8_t head[29];
    if (!at(pos, head, 2) || head[0] != 0x1A) {
      // Some writers end without the closing mark.
      if (pos == size && !entries.empty()) return true;
      damage = entries.empty() ? Damage::kListNotArc : Damage::kListArcDamaged;
      return false;
    }
    if (head[1] == 0) return true;
    const size_t length = head[1] == 1 ? 25 : 29;
    if (!at(pos, head, length)) {
      damage = Damage::kListArcDamaged;
      return false;
    }
    ArcEntry e;
    e.offset = pos;
    e.method = head[1];
    e.name.assign(reinterpret_cast<const char*>(head + 2), strnlen(reinterpret_cast<const char*>(head + 2), 13));
    e.compressedSize = U32(head + 15);
    e.dosTime = static_cast<uint32_t>(U16(head + kArcDateOffset)) << 16 | U16(head + kArcDateOffset + 2);
    // A packed size of 100 puts the next header 129 bytes on, or 125 for method 1. Data cut short
    // leaves pos beyond size, so the next read fails and the archive counts as damaged, not as one
    // without its closing mark.
    pos += length + e.compressedSize;
    entries.push_back(std::move(e));
  }
}

bool ReadArc(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& /*links*/,
             Damage& damage) {
  std::vector<ArcEntry> entries;
  const bool ok = ReadArcEntries(at, size, entries, damage);
  for (ArcEntry& e : entries) names.push_back(std::move(e.name));
  return ok;
}

}  // namespace zb::kit
