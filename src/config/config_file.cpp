#include "config/config_file.h"


namespace zb {

std::vector<std::string> SplitLines(std::string_view bytes, bool atLeastOne) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes.substr(start, i - start));
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  if (lines.empty() && atLeastOne) lines.emplace_back();
  return lines;
}

std::vector<std::string> ReadConfigLines(std::string_view bytes) {
  std::vector<std::string> lines = SplitLines(bytes, true);
  if (lines.size() > kReaderLines) lines.resize(kReaderLines);
  for (auto& line : lines) line = Cut(line, kLineChars);
  return lines;
}

Settings SettingsFromLines(const std::vector<std::string>& lines) {
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  Settings s;
  s.StandardPacker = Cut(line(1), 5);
  s.UnpackDir = Cut(line(2), 60);
  s.PackDir = Cut(line(3), 60);
  s.TempDir = Cut(line(4), 255);
  s.AddComment = Cut(line(7), 1);
  s.ShowClock = Cut(line(8), 1);
  s.ConfirmActions = Cut(line(9), 1);
  s.AskDescription = Cut(line(10), 255);
  s.CountSubdirs = Cut(line(11), 1);
  return s;
}

std::string RewriteConfig(std::string_view bytes, int lineNumber, std::string_view text) {
  // Find where the writer's store ends, so that what lies beyond it is kept
  // exactly as it stands.
  size_t pos = 0;
  size_t count = 0;
  std::vector<std::string> store;
  while (pos < bytes.size() && count < kWriterLines) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    store.emplace_back(Cut(std::string(bytes.substr(pos, end - pos)), kLineChars));
    ++count;
    if (end < bytes.size()) {
      end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    }
    pos = end;
  }
  if (lineNumber >= 1 && static_cast<size_t>(lineNumber) <= store.size()) {
    store[lineNumber - 1] = Cut(std::string(text), kLineChars);
  }
  std::string out;
  for (const auto& line : store) {
    out += line;
    out += "\r\n";
  }
  out.append(bytes.substr(pos));
  return out;
}

}  // namespace zb
