// Existing RAR archives as the writer reads them before an update: any
// bytes give blocks that lie inside the file, or a message; never a crash.
// The name decoder takes any name field, and the walk of a volume's
// headers (RAR 1.5 to 4 and RAR 5) any bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/rar/rar_format.h"
#include "formats/rar/rar_volumes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb::kit;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  rar::DecodeName(bytes, true);
  rar::DecodeName(bytes, false);

  static int fd = memfd_create("rar", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  // The marker first, so that most inputs reach the blocks.
  std::string file = std::string(rar::kMarker) + bytes;
  if (pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) std::abort();
  rar::Archive a = rar::ReadArchive(fd);
  rar::VolumeFacts facts;
  Damage damage;
  rar::ReadVolumeFacts(fd, file.size(), facts, damage);
  const std::string five = std::string(rar::kMarker5) + bytes;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, five.data(), five.size(), 0) != static_cast<ssize_t>(five.size())) std::abort();
  rar::ReadVolumeFacts(fd, five.size(), facts, damage);
  rar::ReadVolumeFacts(fd, five.size(), facts, damage, true);
  if (!a.damage.ok()) return 0;
  uint64_t at = rar::kMarker.size();
  for (const auto& b : a.blocks) {
    if (b.offset != at || b.headerSize < 7 || b.end() > file.size()) std::abort();
    at = b.end();
  }
  return 0;
}
