#include "platform/toolkit/marked.h"

#include <algorithm>

namespace zb::toolkit {

int VisibleLength(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(),
                                        [](char c) { return c != kMarkToggle; }));
}

std::string CutVisible(std::string_view text, int width) {
  std::string out;
  int shown = 0;
  for (char c : text) {
    if (c != kMarkToggle) {
      if (shown >= width) break;
      ++shown;
    }
    out += c;
  }
  return out;
}

std::string StripMarks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != kMarkToggle) out += c;
  return out;
}

char MarkedLetter(std::string_view label) {
  size_t at = label.find(kMarkToggle);
  if (at == std::string_view::npos || at + 1 >= label.size()) return 0;
  char c = label[at + 1];
  return c == kMarkToggle ? 0 : c;
}

std::vector<DialogLine> SplitDialogText(std::string_view text) {
  std::vector<DialogLine> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(kLineBreak, start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    DialogLine line;
    if (!part.empty() && part.front() == kCentreMark) {
      line.centred = true;
      part.remove_prefix(1);
    }
    line.text = std::string(part);
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

int DialogTextWidth(const std::vector<DialogLine>& lines) {
  int width = 0;
  for (const DialogLine& line : lines) width = std::max(width, VisibleLength(line.text));
  return width;
}

unsigned char UpperCp437(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;  // ä -> Ä
    case 0x94: return 0x99;  // ö -> Ö
    case 0x81: return 0x9A;  // ü -> Ü
    default: return c;
  }
}

}  // namespace zb::toolkit
