// A child's output fed into the console window: nothing outside the output
// rectangle ever changes, and the cursor stays inside it.
#include <cstdint>
#include <cstdlib>

#include "platform/video/headless.h"
#include "platform/video/text_output.h"

using namespace zb::video;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int x1 = 1 + data[0] % 80, y1 = 1 + data[1] % 25;
  int x2 = x1 + data[2] % (81 - x1), y2 = y1 + data[3] % (26 - y1);
  HeadlessBackend backend;
  ScreenBuffer screen;
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x) screen.At(x, y) = Cell{static_cast<uint8_t>('A' + (x + y) % 26), 0x17};
  const ScreenBuffer before = screen;
  TextOutput out(screen, backend);
  out.SetWindow(x1, y1, x2, y2);
  out.SetAttr(14);
  // The same bytes as one run into a second screen: the same picture.
  ScreenBuffer runs = before;
  TextOutput out2(runs, backend);
  out2.SetWindow(x1, y1, x2, y2);
  out2.SetAttr(14);
  for (size_t i = 4; i < size; ++i) out.WriteByte(data[i]);
  out.EndChildOutput();
  out2.WriteBytes(reinterpret_cast<const char*>(data + 4), size - 4);
  out2.EndChildOutput();
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x)
      if (!(runs.At(x, y) == screen.At(x, y))) std::abort();
  if (!(runs.cursor == screen.cursor)) std::abort();
  for (int y = 1; y <= kRows; ++y) {
    for (int x = 1; x <= kCols; ++x) {
      bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      if (!inside && !(screen.At(x, y) == before.At(x, y))) std::abort();
    }
  }
  if (out.X() < x1 || out.X() > x2 || out.Y() < y1 || out.Y() > y2) std::abort();
  return 0;
}
