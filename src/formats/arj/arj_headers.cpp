/*
 * Walks the chain of ARJ headers through a read callback and turns them into names and kinds,
 * stepping over the packed data without reading it. ReadArj tries byte after byte until ArjHeader
 * accepts a main header, then calls it again from there until the end mark. Both share the cursor
 * `pos`: ArjHeader leaves it where the data begins, ReadArj adds the stored size. Entries found
 * before an error stay in the list.
 */
#include "formats/arj/arj_headers.h"

#include <cstring>

#include "formats/rar/rar_format.h"

namespace zb::kit {
namespace {

constexpr uint16_t kArjMaxHeader = 2600;

// One ARJ header at `pos` with its CRC right: the basic header's bytes, and
// `pos` moved past it and its extended headers (each with its CRC).
bool ArjHeader(const ReadAt& at, uint64_t& pos, std::vector<uint8_t>& header, bool& end, std::string& error) {
  uint8_t id[4];
  if (!at(pos, id, 4) || id[0] != 0x60 || id[1] != 0xEA) {
    error = "ARJ-Archiv beschädigt (Kopf fehlt)";
    return false;
  }
  const uint16_t basic = U16(id + 2);
  end = basic == 0;
  // At the end mark `header` keeps its old content and `pos` stays put, so callers test `end`
  // before they look at `header`.
  if (end) return true;
  uint8_t crc[4];
  header.assign(basic, 0);
  // The minimum of 30 keeps the fixed offsets ReadArj uses, up to 27, inside the header.
  if (basic > kArjMaxHeader || !at(pos + 4, header.data(), basic) || !at(pos + 4 + basic, crc, 4) ||
      header[0] > basic || header[0] < 30) {
    error = "ARJ-Archiv beschädigt (Kopf)";
    return false;
  }
  if (rar::Crc32(0, header.data(), basic) != U32(crc)) {
    error = "ARJ-Archiv beschädigt (Prüfsumme eines Kopfes falsch)";
    return false;
  }
  // Marker and size, basic header, CRC: a basic size of 40 moves `pos` by 48.
  pos += 4 + basic + 4;
  for (;;) {
    uint8_t ext[2];
    if (!at(pos, ext, 2)) {
      error = "ARJ-Archiv beschädigt (erweiterter Kopf)";
      return false;
    }
    pos += 2;
    const uint16_t size = U16(ext);
    if (size == 0) return true;
    std::vector<uint8_t> data(size);
    if (!at(pos, data.data(), size) || !at(pos + size, crc, 4) || rar::Crc32(0, data.data(), size) != U32(crc)) {
      error = "ARJ-Archiv beschädigt (erweiterter Kopf)";
      return false;
    }
    pos += size + 4u;
  }
}

}  // namespace

bool ReadArj(const ReadAt& at, uint64_t size, std::vector<EntryFacts>& entries, bool& volume, std::string& error) {
  uint64_t pos = 0;
  std::vector<uint8_t> header;
  bool end = false;
  for (;; ++pos) {
    if (pos + 4 > size || pos > 1'000'000) {
      error = "kein ARJ-Archiv";
      return false;
    }
    uint8_t id[2];
    if (!at(pos, id, 2)) {
      error = "kein ARJ-Archiv";
      return false;
    }
    if (id[0] != 0x60 || id[1] != 0xEA) continue;
    // Tried on a copy, since a candidate may fail after ArjHeader has moved its position; the
    // search then resumes one byte on.
    uint64_t p = pos;
    std::string ignored;
    if (ArjHeader(at, p, header, end, ignored) && !end && header[6] == 2) {
      pos = p;
      break;
    }
  }
  volume = (header[4] & 0x04) != 0;
  for (;;) {
    const uint64_t at0 = pos;
    if (!ArjHeader(at, pos, header, end, error)) return false;
    if (end) return true;
    const uint8_t first = header[0];
    const char* name = reinterpret_cast<const char*>(header.data() + first);
    // Bounded by the header's end, so a name without NUL stops there.
    std::string entry(name, strnlen(name, header.size() - first));
    const uint8_t type = header[6], flags = header[4];
    // A Unix special file (type 6: links, devices, pipes), or a Unix mode
    // (host 2 Unix, 8 NeXT) that says link.
    const bool unixHost = header[3] == 2 || header[3] == 8;
    const uint16_t mode = U16(header.data() + 26);
    // Type 3 wins over the mode; on a Unix host 0xA1FF gives 0xA000, a link.
    EntryFacts::Kind kind = type == 3                                    ? EntryFacts::kDirectory
                            : type == 6 || (unixHost && (mode & 0xF000) == 0xA000) ? EntryFacts::kLink
                            : type == 4 || type == 5                     ? EntryFacts::kOther
                                                                         : EntryFacts::kFile;
    // A file continued from the volume before is the same entry.
    if (!(flags & 0x08)) entries.push_back(NamedEntry(std::move(entry), kind));
    // Needed for a continued piece too, whose data must still be skipped.
    const uint64_t data = U32(header.data() + 12);
    if (pos + data > size || pos < at0) {
      error = "ARJ-Archiv beschädigt (Daten abgeschnitten)";
      return false;
    }
    pos += data;
  }
}

}  // namespace zb::kit
