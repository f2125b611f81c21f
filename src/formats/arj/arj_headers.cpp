#include "formats/arj/arj_headers.h"

#include <cstring>

namespace zb::kit {

bool ReadArj(const ReadAt& at, uint64_t size, std::vector<std::string>& names, std::vector<std::string>& links,
             std::string& error) {
  uint64_t pos = 0;
  // A self-extractor has its stub first: the first header id with a sane size.
  uint8_t id[4];
  for (;; ++pos) {
    if (pos + 4 > size || pos > 1'000'000) {
      error = "kein ARJ-Archiv";
      return false;
    }
    if (!at(pos, id, 4)) break;
    if (id[0] == 0x60 && id[1] == 0xEA && U16(id + 2) > 0 && U16(id + 2) <= 2600) break;
  }
  for (bool main = true;; main = false) {
    if (!at(pos, id, 4) || id[0] != 0x60 || id[1] != 0xEA) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    const uint16_t basic = U16(id + 2);
    if (basic == 0) return true;  // the end
    if (basic > 2600) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    std::vector<uint8_t> header(basic);
    if (!at(pos + 4, header.data(), basic) || header[0] > basic || header[0] < 30) {
      error = "ARJ-Archiv beschädigt";
      return false;
    }
    pos += 4 + basic + 4;
    for (;;) {
      uint8_t ext[2];
      if (!at(pos, ext, 2)) {
        error = "ARJ-Archiv beschädigt";
        return false;
      }
      pos += 2;
      if (U16(ext) == 0) break;
      pos += U16(ext) + 4u;
    }
    if (main) continue;
    const uint8_t* name = header.data() + header[0];
    const size_t room = basic - header[0];
    std::string entry(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), room));
    // A Unix special file (type 6: links, devices, pipes), or a Unix mode
    // (host 2 Unix, 8 NeXT) that says link.
    const bool unixHost = header[3] == 2 || header[3] == 8;
    if (header[6] == 6 || (unixHost && (U16(header.data() + 26) & 0xF000) == 0xA000)) {
      links.push_back(std::move(entry));
    } else {
      names.push_back(std::move(entry));
    }
    pos += U32(header.data() + 12);
  }
}

}  // namespace zb::kit
