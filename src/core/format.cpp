#include "core/format.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/toolkit/path_text.h"

namespace zb {

std::string FormatSize(int64_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", static_cast<long long>(n));
  std::string text = buf;
  if (n < 1000) return text;
  // Insert a dot before every group of three digits, counted from the right.
  std::string digits = std::to_string(n);
  std::string grouped;
  int lead = static_cast<int>(digits.size() % 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && static_cast<int>(i % 3) == lead % 3) grouped += '.';
    grouped += digits[i];
  }
  // The classic form keeps the blanks of the 10-character field in front.
  size_t blanks = digits.size() < 10 ? 10 - digits.size() : 0;
  return std::string(blanks, ' ') + grouped;
}

SizeParts SizeWithUnit(int64_t n) {
  if (n < kSizeUnitFrom) {
    std::string text = FormatSize(n);
    // Up to 2 147 483 647 the classic form; beyond, the short unit keeps
    // the text inside the box.
    const char* unit = text.size() <= 13 ? " Byte" : " B";
    return {std::move(text), unit};
  }
  static constexpr const char* kUnits[] = {" GByte", " TByte", " PByte", " EByte"};
  int64_t value = n / 1000000000;
  size_t unit = 0;
  while (value >= 1000000 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  return {FormatSize(value), kUnits[unit]};
}

std::string SizeLine(int64_t n) {
  SizeParts t = SizeWithUnit(n);
  return t.number + t.unit;
}

std::string LastPathPart(std::string_view path) {
  size_t pos = path.size();
  // Go back to the last backslash at (1-based) position 2 or later.
  while (pos > 1 && path[pos - 1] != '\\') --pos;
  // Without such a backslash the walk stops at position 1; the text after
  // the position reached is the result.
  return std::string(path.substr(pos).substr(0, 12));
}

std::string ShortenPath(std::string_view path) {
  return toolkit::DrivePart(path) + "..." + LastPathPart(path);
}

std::string PanelPath(std::string_view path) {
  return path.size() <= 20 ? std::string(path) : ShortenPath(path);
}

std::string TimeText(int hour, int minute, int second) {
  // 12-hour clock: noon to 23:59 is pm, midnight shows as 12 am.
  const bool pm = hour >= 12;
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d %s", shown, minute, second, pm ? "pm" : "am");
  return buf;
}

const std::array<const char*, 7> DayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                             "Donnerstag", "Freitag", "Samstag"};

uint16_t FreeMemoryKB(uint16_t largestFreeParagraphs, uint16_t ownParagraphs) {
  uint32_t sum = uint32_t{largestFreeParagraphs} + ownParagraphs;
  if (sum > 0xFFFF) sum = 0xFFFF;
  return static_cast<uint16_t>(sum >> 6);
}

}  // namespace zb
