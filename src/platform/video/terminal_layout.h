// Where the 80x25 screen stands on a terminal of any size, and what a
// terminal too small for it shows instead. Free of the terminal library so
// that it can be tested as a table.
#pragma once

#include <string>
#include <vector>

namespace zb::video {

// The terminal cell (0-based) of the screen's top left corner, centred both
// ways (0 when the terminal is no larger).
struct ScreenOrigin {
  int x = 0, y = 0;
};
ScreenOrigin CentredOrigin(int cols, int rows);
// A click on terminal cell (col, row), 0-based, as a screen cell (1-based);
// false when it lies outside the screen.
bool ScreenCellAt(const ScreenOrigin& origin, int col, int row, int& x, int& y);

// True when a terminal of cols x rows cannot show the whole screen.
bool TooSmallFor(int cols, int rows);
// The request to enlarge a terminal of cols x rows, and how to leave
// instead, word-wrapped to its width (rows beyond its height are dropped).
std::vector<std::wstring> EnlargeRequest(int cols, int rows);

}  // namespace zb::video
