// LHA headers as the kit reads them (levels 0 to 3), for the writer before
// an update and for the check and the extraction: any bytes give entries
// that lie inside the file, one after the other, with their names, or what
// is damaged; never a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/lha/lha_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb::kit;
  static int fd = memfd_create("lha", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  std::vector<LhaHeader> headers;
  Damage damage;
  const LhaBytesAt bytes = [data, size](uint64_t offset, void* to, size_t n) {
    if (offset > size || size - offset < n) return false;
    if (n > 0) memcpy(to, data + offset, n);
    return true;
  };
  if (ReadHeaders(bytes, size, headers, damage)) {
    for (const LhaHeader& h : headers) {
      if (EntryName(h).size() > 4 * h.size || LhasaPath(h).size() > h.size) std::abort();
      (void)LinkTarget(h);
    }
  }
  std::vector<StoredEntry> entries;
  if (!ReadEntries(fd, size, entries, damage)) return 0;
  uint64_t at = 0;
  for (const StoredEntry& e : entries) {
    if (e.offset < at || e.size == 0 || e.offset + e.size > size) std::abort();
    at = e.offset + e.size;
  }
  return 0;
}
