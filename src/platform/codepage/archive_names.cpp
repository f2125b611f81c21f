/*
 * Turns the DOS bytes of archive names into UTF-8. The code page is fixed once, at the first call
 * of either public function, from ZB_DOS_CODEPAGE; page 437 goes through Utf8FromCp437, another
 * page through a table filled by iconv, and an unusable setting falls back to 437.
 */
#include "platform/codepage/archive_names.h"

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/codepage/cp437.h"

namespace zb::codepage {
namespace {

// The UTF-8 of each byte from 80h on, in one code page.
struct UpperHalf {
  int page = 437;
  std::array<std::string, 128> utf8;
};

// The upper half of code page `page` as the C library converts it; false
// when it cannot convert every byte of it.
bool FillUpperHalf(int page, UpperHalf& half) {
  const std::string name = "CP" + std::to_string(page);
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool ok = true;
  // A byte that iconv cannot convert ends the loop with false; the table is then incomplete and
  // must be dropped, as Current does.
  for (int b = 0x80; b < 0x100 && ok; ++b) {
    char in = static_cast<char>(b), out[8];
    char* from = &in;
    char* to = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ok = iconv(cd, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    half.utf8[static_cast<size_t>(b - 0x80)].assign(out, static_cast<size_t>(to - out));
  }
  iconv_close(cd);
  half.page = page;
  return ok;
}

const UpperHalf& Current() {
  static const UpperHalf half = [] {
    UpperHalf h;
    const char* setting = std::getenv("ZB_DOS_CODEPAGE");
    const std::string text = setting ? setting : "";
    const bool digits = !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
    UpperHalf other;
    if (digits && std::atoi(text.c_str()) != 437 && FillUpperHalf(std::atoi(text.c_str()), other)) return other;
    // The table of h stays empty, so the page must be compared with 437 before utf8 is used.
    return h;
  }();
  return half;
}

}  // namespace

int ArchiveCodePage() { return Current().page; }

std::string Utf8FromArchiveName(std::string_view bytes) {
  const UpperHalf& half = Current();
  if (half.page == 437) return Utf8FromCp437(bytes);
  std::string out;
  size_t from = 0;
  // i runs one past the end so that the last run below 80h is added too. Bytes 41h 84h 42h give A,
  // entry 4 of the table, then B.
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && static_cast<uint8_t>(bytes[i]) < 0x80) continue;
    out += Utf8FromCp437(bytes.substr(from, i - from));
    if (i < bytes.size()) out += half.utf8[static_cast<uint8_t>(bytes[i]) - 0x80];
    from = i + 1;
  }
  return out;
}

}  // namespace zb::codepage
