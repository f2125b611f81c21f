#include "platform/video/term_colors.h"

namespace zb::video {

int TermColor(int dosColor) {
  // Swap the blue and red bits.
  const int c = dosColor & 7;
  return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
}

CellStyle ColorStyle(uint8_t attr, bool sixteenColors) {
  CellStyle s;
  const int fg = attr & 0x0F;
  s.bg = TermColor((attr >> 4) & 7);
  s.fg = TermColor(fg);
  if (fg & 8) {
    if (sixteenColors)
      s.fg += 8;
    else
      s.bold = true;
  }
  s.blink = (attr & 0x80) != 0;
  return s;
}

CellStyle MonoStyle(uint8_t attr) {
  CellStyle s;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 7;
  s.reverse = bg == 2 || bg == 3 || bg == 6 || bg == 7;
  s.bold = fg > 8;  // dark grey stays plain: it is the dim colour
  s.underline = (fg & 7) != 0 && (fg & 7) != 7;
  s.blink = (attr & 0x80) != 0;
  return s;
}

}  // namespace zb::video
