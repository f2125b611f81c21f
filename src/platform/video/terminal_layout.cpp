/*
 * Places the 80x25 screen on a terminal of another size, turns terminal cells back into screen
 * cells through the same origin, and words the notice for a terminal that is too small.
 */
#include "platform/video/terminal_layout.h"

#include <algorithm>

#include "platform/video/screen.h"

namespace zb::video {

ScreenOrigin CentredOrigin(int cols, int rows) {
  // An odd spare cell falls to the right or the bottom: 101 columns give 21 / 2 = 10 on the left
  // and 11 on the right.
  return {std::max(0, (cols - kCols) / 2), std::max(0, (rows - kRows) / 2)};
}

bool ScreenCellAt(const ScreenOrigin& origin, int col, int row, int& x, int& y) {
  x = col - origin.x + 1;
  y = row - origin.y + 1;
  return ScreenBuffer::Inside(x, y);
}

bool TooSmallFor(int cols, int rows) { return rows < kRows || cols < kCols; }

std::vector<std::wstring> EnlargeRequest(int cols, int rows) {
  const std::wstring words = L"Bitte das Terminal auf mindestens 80x25 Zeichen vergr\u00F6\u00DFern (jetzt " +
                             std::to_wstring(cols) + L"x" + std::to_wstring(rows) +
                             L"). Strg+C oder Esc beendet das Programm.";
  std::vector<std::wstring> out(1);
  size_t pos = 0;
  while (pos < words.size()) {
    size_t end = words.find(L' ', pos);
    if (end == std::wstring::npos) end = words.size();
    const std::wstring w = words.substr(pos, end - pos);
    // The 1 counts the joining blank. A word wider than cols is not split: it goes whole onto a
    // line of its own.
    if (!out.back().empty() && static_cast<int>(out.back().size() + 1 + w.size()) > cols) out.emplace_back();
    if (!out.back().empty()) out.back() += L' ';
    out.back() += w;
    pos = end + 1;
  }
  if (static_cast<int>(out.size()) > rows) out.resize(static_cast<size_t>(std::max(rows, 0)));
  return out;
}

}  // namespace zb::video
