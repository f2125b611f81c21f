// Existing LHA archives as the kit's writer reads them before an update
// (headers of levels 0, 1 and 2): any bytes give entries that lie inside the
// file, one after the other, or what is damaged; never a crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/lha/lha_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb::kit;
  static int fd = memfd_create("lha", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  std::vector<StoredEntry> entries;
  Damage damage;
  if (!ReadEntries(fd, size, entries, damage)) return 0;
  uint64_t at = 0;
  for (const StoredEntry& e : entries) {
    if (e.offset < at || e.size == 0 || e.offset + e.size > size) std::abort();
    at = e.offset + e.size;
  }
  return 0;
}
