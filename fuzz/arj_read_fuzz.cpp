// ARJ archives as the kit reads them before and while it extracts: any
// bytes give entries that lie inside the file in order, or a code; the names
// reader takes them too; decoding any entry ends, never past its size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/arj/arj_decode.h"
#include "formats/archive_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kit::ReadAt at = [bytes](uint64_t offset, void* buffer, size_t n) {
    if (offset > bytes.size() || bytes.size() - offset < n) return false;
    std::copy_n(bytes.data() + offset, n, static_cast<char*>(buffer));
    return true;
  };
  std::vector<kit::EntryFacts> entries;
  kit::Damage damage;
  kit::ArjEntries(bytes, entries, damage);

  arj::Archive archive;
  const arj::Status s = arj::ReadArchive(bytes, archive);
  uint64_t at_least = archive.main.offset;
  for (const arj::Entry& e : archive.entries) {
    if (e.headerOffset < at_least || e.dataOffset > size || size - e.dataOffset < e.compressedSize) std::abort();
    at_least = e.dataOffset + e.compressedSize;
    // Methods 1 to 4 may give much more than they take: large ones only cost time.
    if (e.originalSize > (1u << 20)) continue;
    uint64_t out = 0;
    const arj::Status d = arj::Decode(at, e, [&out](const uint8_t*, size_t n) {
      out += n;
      return true;
    });
    if (out > e.originalSize || (d == arj::Status::kOk && e.fileType <= arj::kTypeText && out != e.originalSize)) {
      std::abort();
    }
  }
  if (s == arj::Status::kOk && (archive.end > size || archive.end < at_least)) std::abort();
  return 0;
}
