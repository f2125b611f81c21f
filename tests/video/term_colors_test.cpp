#include "platform/video/term_colors.h"

#include <gtest/gtest.h>

namespace zb::video {
namespace {

TEST(TermColors, BiosOrderBecomesAnsiOrder) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // DOS 1 blue -> 4, DOS 4 red -> 1
  for (int dos = 0; dos < 8; ++dos) EXPECT_EQ(TermColor(dos), ansi[dos]) << dos;
}

TEST(TermColors, ColourAttributes) {
  struct Case { uint8_t attr; bool sixteen; CellStyle style; } cases[] = {
      {0x1F, true, {15, 4}},                  // white on blue
      {0x1F, false, {7, 4, true}},            // bright through bold
      {0x70, true, {0, 7}},                   // black on grey
      {0x1E, true, {11, 4}},                  // yellow on blue
      {0x1E, false, {3, 4, true}},
      {0x4C, true, {9, 1}},                   // light red on red
      {0x08, false, {0, 0, true}},            // dark grey is bright black
      {0xCF, true, {15, 1, false, true}},     // bit 7 blinks
  };
  for (auto c : cases) EXPECT_EQ(ColorStyle(c.attr, c.sixteen), c.style) << std::hex << int(c.attr);
}

TEST(TermColors, MonochromeKeepsBarsFramesAndMarksApart) {
  struct Case { uint8_t attr; bool rev, bold, under; } cases[] = {
      {0x07, false, false, false},  // plain
      {0x1F, false, true, false},   // white on blue: window text
      {0x1E, false, true, true},    // yellow on blue: marked letter in it
      {0x70, true, false, false},   // black on grey: bar
      {0x7F, true, true, false},
      {0x74, true, false, true},    // red on grey: marked letter in the bar
      {0x30, true, false, false},   // black on cyan
      {0x08, false, false, false},  // dark grey: dim, not bold
      {0x01, false, false, true},   // blue: underline, as on a mono adapter
  };
  for (auto c : cases) {
    CellStyle s = MonoStyle(c.attr);
    EXPECT_EQ(s.reverse, c.rev) << std::hex << int(c.attr);
    EXPECT_EQ(s.bold, c.bold) << std::hex << int(c.attr);
    EXPECT_EQ(s.underline, c.under) << std::hex << int(c.attr);
  }
  EXPECT_NE(MonoStyle(0x1F), MonoStyle(0x1E));
  EXPECT_NE(MonoStyle(0x70), MonoStyle(0x74));
  EXPECT_NE(MonoStyle(0x70), MonoStyle(0x1F));
}

}  // namespace
}  // namespace zb::video
