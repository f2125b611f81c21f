// Where the 80x25 screen stands on a terminal, and which screen cell a click
// on the terminal hits.
#include <gtest/gtest.h>

#include "platform/video/terminal.h"

namespace zb::video {
namespace {

TEST(TerminalLayout, ScreenIsCentredBothWays) {
  struct Case { int cols, rows, x, y; } cases[] = {
      {80, 25, 0, 0}, {81, 26, 0, 0}, {82, 27, 1, 1}, {100, 31, 10, 3}, {200, 60, 60, 17},
      {60, 20, 0, 0},  // too small: the request to enlarge stands at the top left
  };
  for (const auto& c : cases) {
    ScreenOrigin o = CentredOrigin(c.cols, c.rows);
    EXPECT_EQ(o.x, c.x) << c.cols << "x" << c.rows;
    EXPECT_EQ(o.y, c.y) << c.cols << "x" << c.rows;
  }
}

TEST(TerminalLayout, ClicksAreTakenRelativeToTheScreen) {
  const ScreenOrigin o = CentredOrigin(100, 31);  // top left at cell 10,3
  struct Case { int col, row; bool inside; int x, y; } cases[] = {
      {10, 3, true, 1, 1},   {89, 27, true, 80, 25}, {50, 10, true, 41, 8},
      {9, 3, false, 0, 0},   {10, 2, false, 0, 0},   {90, 10, false, 0, 0}, {50, 28, false, 0, 0},
  };
  for (const auto& c : cases) {
    int x = 0, y = 0;
    EXPECT_EQ(ScreenCellAt(o, c.col, c.row, x, y), c.inside) << c.col << "," << c.row;
    if (c.inside) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}

}  // namespace
}  // namespace zb::video
