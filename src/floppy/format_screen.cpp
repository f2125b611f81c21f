/*
 * Paints the moving track and side counter and the failure line over the labels the format screen
 * has already drawn.
 */
#include "floppy/format_screen.h"

#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"

namespace zb {

void FormatProgressScreen::Progress(int track, int head) {
  tk_.MoveCursor(49, 10);
  out_.SetForeground(4);
  out_.SetBackground(7);
  // Padding to two columns lets 7 overwrite both digits of 79.
  out_.WriteInt(track, 2);
  out_.WriteLn();
  tk_.MoveCursor(62, 10);
  out_.WriteInt(head, 2);
  out_.WriteLn();
  tk_.Flush();  // the counter moves while the tracks are formatted
}

void FormatProgressScreen::Message(std::string_view marked) {
  tk_.WriteMarked(25, 16, 116, 116, marked);
}

}  // namespace zb
