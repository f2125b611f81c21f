/*
 * Reads part of a screen row back as CP437 bytes, with columns clipped and an off-screen row
 * giving an empty string.
 */
#include "platform/video/screen.h"

#include <algorithm>

namespace zb::video {

std::string ScreenBuffer::Text(int y, int x1, int x2) const {
  std::string out;
  if (y < 1 || y > kRows) return out;
  x1 = std::max(x1, 1);
  x2 = std::min(x2, kCols);
  for (int x = x1; x <= x2; ++x) out += static_cast<char>(cells[y - 1][x - 1].ch);
  return out;
}

}  // namespace zb::video
