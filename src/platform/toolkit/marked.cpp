/*
 * Measures, cuts, strips and splits marked text. VisibleLength, StripMarks and MarkedLetter share
 * the ForEachMarked walk and so agree on which characters show. CutVisible and SplitDialogText
 * need byte positions, so they step over kLiteral pairs themselves.
 */
#include "platform/toolkit/marked.h"

#include <algorithm>

namespace zb::toolkit {

std::string EscapeMarks(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char c : data) {
    if (c == kMarkToggle || c == kLineBreak || c == kCentreMark || c == kLiteral) out += kLiteral;
    out += c;
  }
  return out;
}

int VisibleLength(std::string_view text) {
  int n = 0;
  ForEachMarked(text, [&](char) { return ++n, true; }, [] {});
  return n;
}

std::string CutVisible(std::string_view text, int width) {
  size_t i = 0;
  int shown = 0;
  while (i < text.size()) {
    const size_t step = text[i] == kLiteral && i + 1 < text.size() ? 2 : 1;
    if (text[i] != kMarkToggle) {
      // Tested only when another visible character comes up, so marks right after the last kept
      // one stay: "~AB~C" cut to 2 gives "~AB~".
      if (shown >= width) break;
      ++shown;
    }
    i += step;
  }
  return std::string(text.substr(0, i));
}

std::string StripMarks(std::string_view text) {
  std::string out;
  ForEachMarked(text, [&](char c) { return out += c, true; }, [] {});
  return out;
}

char MarkedLetter(std::string_view label) {
  // The first character shown after the first `~`; none after "~~".
  enum { kBefore, kAfter, kDone } state = kBefore;
  char letter = 0;
  ForEachMarked(
      label,
      [&](char c) {
        if (state == kAfter) {
          letter = c;
          state = kDone;
        }
        return state != kDone;
      },
      [&] { state = state == kBefore ? kAfter : kDone; });
  return letter;
}

std::vector<DialogLine> SplitDialogText(std::string_view text) {
  std::vector<DialogLine> lines;
  auto add = [&](std::string_view part) {
    DialogLine line;
    // An escaped `^` has kLiteral in front of it, so it does not centre the line and stays data.
    if (!part.empty() && part.front() == kCentreMark) {
      line.centred = true;
      part.remove_prefix(1);
    }
    line.text = std::string(part);
    lines.push_back(std::move(line));
  };
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kLiteral) {
      ++i;  // the next character is data, never a line end
    } else if (text[i] == kLineBreak) {
      add(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest after the last break is added even when empty, so an empty text gives one empty line.
  add(text.substr(std::min(start, text.size())));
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
