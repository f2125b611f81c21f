/*
 * Checks the helpers that turn sizes, clock times, paths and paragraph counts into screen values.
 * Most cases sit in tables of input and exact text, blanks included, so a change of padding or
 * rounding shows at once. No test shares state with another.
 */
#include "core/format.h"
#include "platform/toolkit/path_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zb {
namespace {

TEST(FormatSize, ClassicFieldAndGrouping) {
  // The number is padded to ten characters before the dots go in, so each dot widens the text:
  // 1000 comes to 11 characters, 1234567 to 12. Negative numbers get no dots and stay at ten.
  struct Case { int64_t n; const char* text; } cases[] = {
      {0, "         0"},
      {999, "       999"},
      {1000, "      1.000"},
      {1234567, "   1.234.567"},
      {2147483647, "2.147.483.647"},
      {-5, "        -5"},
      {-1000000, "  -1000000"},
      {2147483648LL, "2.147.483.648"},
      {12345678901LL, "12.345.678.901"},
      {999999999999LL, "999.999.999.999"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.n), c.text) << c.n;
}

TEST(PathParts, LastPartAndShortening) {
  EXPECT_EQ(LastPathPart("C:\\TOOLS\\ARJ"), "ARJ");
  EXPECT_EQ(LastPathPart("C:\\"), "");
  EXPECT_EQ(LastPathPart("C:\\WINDOWS.OLD"), "WINDOWS.OLD");
  EXPECT_EQ(LastPathPart("C:\\ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL");  // 12 characters
  EXPECT_EQ(LastPathPart("\\ABC"), "ABC");  // a backslash at position 1 does not count
  // The drive root, three dots and the last part remain; a path ending in a backslash has an empty
  // last part.
  EXPECT_EQ(ShortenPath("C:\\DATEN\\PROJEKTE\\ALT\\ARCHIV"), "C:\\...ARCHIV");
  EXPECT_EQ(ShortenPath("C:\\DATEN\\PROJEKTE\\"), "C:\\...");
  std::string twenty = "C:\\ABCDEFGH\\IJKLMNOP";  // 20 characters
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(PanelPath(twenty), twenty);
  // 20 characters still fit; the 21st brings the shortening.
  EXPECT_EQ(PanelPath(twenty + "Q"), "C:\\...IJKLMNOPQ");
}

TEST(Clock, TwelveHourText) {
  // Noon to 23:59 is pm; midnight is 12 am.
  struct Case { int h, m, sec; const char* text; } cases[] = {
      {0, 0, 0, "12:00:00 am"},   {0, 5, 9, "12:05:09 am"},   {1, 0, 0, " 1:00:00 am"},
      {11, 59, 59, "11:59:59 am"}, {12, 0, 0, "12:00:00 pm"},  {12, 5, 9, "12:05:09 pm"},
      {13, 1, 2, " 1:01:02 pm"},  {23, 59, 59, "11:59:59 pm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeText(c.h, c.m, c.sec), c.text) << c.h << ":" << c.m;
    EXPECT_EQ(TimeText(c.h, c.m, c.sec).size(), 11u);
  }
}

TEST(FormatSize, EveryValueFitsTheSizeBox) {
  // The box holds 18 characters from column 55.
  struct Case { int64_t n; const char* text; } cases[] = {
      {0, "         0 Byte"},
      {2147483647, "2.147.483.647 Byte"},
      {12345678901LL, "12.345.678.901 B"},
      {999999999999LL, "999.999.999.999 B"},
      {1000000000000LL, "      1.000 GByte"},
      {12345678901234LL, "     12.345 GByte"},
      {999999999999999LL, "    999.999 GByte"},
      {1000000000000000LL, "      1.000 TByte"},
      {999999999999999999LL, "    999.999 TByte"},
      {INT64_MAX, "      9.223 PByte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SizeLine(c.n), c.text) << c.n;
    EXPECT_LE(SizeLine(c.n).size(), 18u) << c.n;
  }
}

TEST(PathParts, FitPathShortensTheMiddle) {
  EXPECT_EQ(toolkit::FitPath("C:\\ZB\\ZORBEL.CFG", 49), "C:\\ZB\\ZORBEL.CFG");
  // 3 + 60 + 11 = 74 characters, so 25 must go, while the root and the file name survive.
  std::string deep = "C:\\" + std::string(60, 'A') + "\\ZORBEL.CFG";
  std::string fitted = toolkit::FitPath(deep, 49);
  EXPECT_EQ(fitted.size(), 49u);
  EXPECT_EQ(fitted.substr(0, 6), "C:\\...");
  EXPECT_EQ(fitted.substr(fitted.size() - 11), "\\ZORBEL.CFG");
}

TEST(Memory, SaturatesInsteadOfWrapping) {
  // 64 paragraphs of 16 bytes make 1 KB, hence the shift by 6: 0xA000 gives 640, and the 16-bit
  // limit 0xFFFF gives 1023.
  EXPECT_EQ(FreeMemoryKB(0x9000, 0x1000), (0xA000 >> 6));
  EXPECT_EQ(FreeMemoryKB(0xFFFF, 0xFFFF), 1023);
}

}  // namespace
}  // namespace zb
