// Text rules of the main screen: sizes with dot separators, shortened paths,
// the clock's time text, the weekday names and the memory figure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zb {

// The number right-aligned in 10 places with a dot before each group of three
// digits (for 0 to 2 147 483 647 exactly the classic 13-character form);
// larger values grow to the left by the same rule; negative values get no dots.
std::string FormatSize(int64_t n);

// The size as the size box shows it, at most 18 characters: FormatSize and
// " Byte" (" B" from 10 000 000 000 on); from 10^12 on the whole number of
// GByte (decimal units), or of TByte, PByte, EByte once it would reach a
// million, e.g. "    12.345 GByte".
constexpr int64_t kSizeUnitFrom = 1000000000000LL;
struct SizeParts {
  std::string number;  // right-aligned as FormatSize gives it
  std::string unit;    // with its leading blank
};
SizeParts SizeWithUnit(int64_t n);
std::string SizeLine(int64_t n);  // number and unit

// The text after the last backslash at position 2 or later, at most 12 characters.
std::string LastPathPart(std::string_view path);
// The drive part up to the first backslash among the first 5 characters,
// "...", and the last path part: C:\DATEN\PROJEKTE\ALT\ARCHIV -> C:\...ARCHIV.
std::string ShortenPath(std::string_view path);
// A path as the panel shows it: in full up to 20 characters, else shortened.
std::string PanelPath(std::string_view path);

// The 11-character 12-hour clock text, e.g. " 1:05:09 pm"; 12:xx is pm,
// 0:xx shows as 12:xx am.
std::string TimeText(int hour, int minute, int second);

extern const std::array<const char*, 7> DayNames;  // 0 = Sunday

// Kilobytes of free memory from the largest free block and the program's own
// block (in paragraphs); the sum saturates at 16 bits instead of wrapping.
uint16_t FreeMemoryKB(uint16_t largestFreeParagraphs, uint16_t ownParagraphs);

}  // namespace zb
