// ZORBEL.DRV: any text gives bindings or a message, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  zb::dos::BindingsResult r = zb::dos::ParseBindings(text, "/zb/prog", "ZORBEL.DRV");
  if (!r.error.empty()) return 0;
  char last = 0;
  for (const auto& d : r.drives) {
    // Letters must rise strictly, so C followed by C or by A aborts; `last` starts at 0, below
    // 'A', and so lets any first letter through.
    if (d.letter < 'A' || d.letter > 'Z' || d.letter <= last) std::abort();
    if (d.hostDir.empty() || d.hostDir[0] != '/') std::abort();
    // Other letters must leave this field empty.
    if (!d.diskette.empty() && d.letter != 'A') std::abort();
    last = d.letter;
  }
  return 0;
}
