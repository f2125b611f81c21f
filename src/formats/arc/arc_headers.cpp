#include "formats/arc/arc_headers.h"

#include <cstring>

namespace zb::kit {

bool ReadArc(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& /*links*/,
             std::string& error) {
  uint64_t pos = 0;
  for (;;) {
    uint8_t head[29];
    if (!at(pos, head, 2) || head[0] != 0x1A) {
      // Some writers end without the closing mark.
      if (pos == size && !names.empty()) return true;
      error = names.empty() ? "kein ARC-Archiv" : "ARC-Archiv beschädigt";
      return false;
    }
    if (head[1] == 0) return true;
    const size_t length = head[1] == 1 ? 25 : 29;
    if (!at(pos, head, length)) {
      error = "ARC-Archiv beschädigt";
      return false;
    }
    names.emplace_back(reinterpret_cast<const char*>(head + 2), strnlen(reinterpret_cast<const char*>(head + 2), 13));
    pos += length + U32(head + 15);
  }
}

}  // namespace zb::kit
