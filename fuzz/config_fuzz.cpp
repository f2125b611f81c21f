// ZORBEL.CFG: the reader's store, whole values, and the writer's rewrite on any bytes.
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
  // Values are taken whole, flags are one character.
  zb::Settings s = zb::SettingsFromLines(lines);
  if (lines.size() >= 3 && s.PackDir != lines[2]) std::abort();
  if (s.ShowClock.size() > 1) std::abort();

  const std::string text = "NEUER TEXT";
  std::string out = zb::RewriteConfig(bytes, lineNumber, text);
  // The file never gains or loses a line, and a second rewrite of the same
  // line changes nothing more.
  auto before = zb::SplitLines(bytes, false);
  auto after = zb::SplitLines(out, false);
  if (before.size() != after.size()) std::abort();
  // Every other line of the writer's store comes back whole.
  for (size_t i = 0; i < before.size() && i < zb::kWriterLines; ++i)
    if (static_cast<int>(i) + 1 != lineNumber && before[i] != after[i]) std::abort();
  if (zb::RewriteConfig(out, lineNumber, text) != out) std::abort();
  return 0;
}
