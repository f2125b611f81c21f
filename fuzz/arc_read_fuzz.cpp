// ARC archives as the kit reads their headers (the names before an
// extraction, the times after it): any bytes give entries that follow one
// another inside the file, or a message; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/arc/arc_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb::kit;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReadAt at = [bytes](uint64_t offset, void* buffer, size_t n) {
    if (offset > bytes.size() || bytes.size() - offset < n) return false;
    std::copy_n(bytes.data() + offset, n, static_cast<char*>(buffer));
    return true;
  };
  std::vector<ArcEntry> entries;
  Damage damage;
  const bool ok = ReadArcEntries(at, size, entries, damage);
  uint64_t next = 0;
  for (const ArcEntry& e : entries) {
    if (e.offset != next || e.offset >= size || e.name.size() > 13 || e.method == 0) std::abort();
    next = e.offset + (e.method == 1 ? 25 : 29) + e.compressedSize;
  }
  if (ok && next > size) std::abort();
  std::vector<std::string> names, links;
  if (ReadArc(at, size, names, links, damage) != ok || names.size() != entries.size() || !links.empty()) std::abort();
  return 0;
}
