// A listing file of any bytes: loaded line by line, no line over 255
// characters, lines in file order, never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/toolkit/string_list.h"

namespace {

struct Dir {
  Dir() {
    char tmpl[] = "/tmp/zbfuzzXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Dir() { std::filesystem::remove_all(path); }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Dir dir;
  static zb::dos::Dos dos({{'C', dir.path, ""}}, dir.path + "/zorbel");
  {
    std::ofstream out(dir.path + "/ZORBEL.TMP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zb::toolkit::StringList list;
  int rc = zb::toolkit::LoadTextList(dos, &list, "C:\\ZORBEL.TMP ");
  if (rc != 0) std::abort();
  size_t total = 0;
  for (const auto& item : list.items) {
    if (item.text.size() > 255) std::abort();
    total += item.text.size();
  }
  if (total > size) std::abort();
  return 0;
}
