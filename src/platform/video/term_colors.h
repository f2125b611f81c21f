// How a DOS text attribute looks on a terminal. Colour numbers are the
// terminal's (ANSI order: 0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white; 8..15 their bright forms).
#pragma once

#include <cstdint>

namespace zb::video {

struct CellStyle {
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, underline = false;
  bool operator==(const CellStyle&) const = default;
};

// The DOS colour (BIOS order, 0 blue is 1, red is 4) as a terminal colour 0..7.
int TermColor(int dosColor);

// Colour terminals. With 16 colours the bright foregrounds are real colours;
// with 8 they are the base colour in bold. Attribute bit 7 blinks.
CellStyle ColorStyle(uint8_t attr, bool sixteenColors);

// Terminals without colour: a light background (green, cyan, brown, grey)
// turns into reverse video, a bright foreground into bold, and a coloured
// foreground (not black, grey or white) into underline (dark grey stays
// plain), so that bars,
// frames and marked letters stay apart from plain text.
CellStyle MonoStyle(uint8_t attr);

}  // namespace zb::video
