// ZORBEL.CFG: the reader's store limits and the writer's rewrite on any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int lineNumber = data[0] % 104;  // 0..103: outside 1..100 too
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  auto lines = zb::ReadConfigLines(bytes);
  if (lines.empty() || lines.size() > zb::kReaderLines) std::abort();
  for (const auto& line : lines) {
    if (line.size() > zb::kLineChars) std::abort();
  }
  zb::Settings s = zb::SettingsFromLines(lines);
  if (s.StandardPacker.size() > 5 || s.PackDir.size() > 60 || s.ShowClock.size() > 1) std::abort();

  const std::string text = "NEUER TEXT";
  std::string out = zb::RewriteConfig(bytes, lineNumber, text);
  // The file never gains or loses a line, and a second rewrite of the same
  // line changes nothing more.
  auto before = zb::SplitLines(bytes, false);
  auto after = zb::SplitLines(out, false);
  if (before.size() != after.size()) std::abort();
  if (zb::RewriteConfig(out, lineNumber, text) != out) std::abort();
  return 0;
}
