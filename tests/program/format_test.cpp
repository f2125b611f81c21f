/*
 * Pins the fixed texts the screens show for sizes, paths, the time and free memory, where padding
 * and width matter as much as the value. Each expectation is the exact string, blanks included.
 */
#include "shell/format.h"

#include <gtest/gtest.h>

namespace zb {
namespace {

TEST(FormatSize, ClassicFieldAndGrouping) {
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
  // A number is padded to 10 characters before its dots go in: 1000 takes 6 blanks and 4 digits,
  // and the dot makes 11. Negative numbers get no dots, and longer numbers widen the field.
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.n), c.text) << c.n;
}

TEST(PathParts, LastPartAndShortening) {
  EXPECT_EQ(LastPathPart("C:\\TOOLS\\ARJ"), "ARJ");
  EXPECT_EQ(LastPathPart("C:\\"), "");
  EXPECT_EQ(LastPathPart("C:\\WINDOWS.OLD"), "WINDOWS.OLD");
  EXPECT_EQ(LastPathPart("C:\\ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL");  // 12 characters
  EXPECT_EQ(LastPathPart("\\ABC"), "ABC");  // a backslash at position 1 does not count
  EXPECT_EQ(ShortenPath("C:\\DATEN\\PROJEKTE\\ALT\\ARCHIV"), "C:\\...ARCHIV");
  EXPECT_EQ(ShortenPath("C:\\DATEN\\PROJEKTE\\"), "C:\\...");
  std::string twenty = "C:\\ABCDEFGH\\IJKLMNOP";  // 20 characters
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(PanelPath(twenty), twenty);
  // One character over the limit of 20 switches to the short form: drive root, three dots and the
  // last part.
  EXPECT_EQ(PanelPath(twenty + "Q"), "C:\\...IJKLMNOPQ");
}

TEST(Clock, TwelveHourText) {
  EXPECT_EQ(TimeText(0, 5, 9), " 0:05:09 am");
  EXPECT_EQ(TimeText(12, 0, 0), "12:00:00 am");
  EXPECT_EQ(TimeText(13, 1, 2), " 1:01:02 pm");
  EXPECT_EQ(TimeText(23, 59, 59), "11:59:59 pm");
  EXPECT_EQ(TimeText(23, 59, 59).size(), 11u);
}

TEST(Memory, SaturatesInsteadOfWrapping) {
  EXPECT_EQ(FreeMemoryKB(0x9000, 0x1000), (0xA000 >> 6));
  // The plain sum 0x1FFFE would give 2047; the result stops at 0xFFFF >> 6 = 1023.
  EXPECT_EQ(FreeMemoryKB(0xFFFF, 0xFFFF), 1023);
}

}  // namespace
}  // namespace zb
