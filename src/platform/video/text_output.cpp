#include "platform/video/text_output.h"

#include <algorithm>
#include <string>

namespace zb::video {

TextOutput::TextOutput(ScreenBuffer& screen, Backend& backend)
    : screen_(screen), backend_(backend) {
  ClampCursor();
  normal_ = attr_ = screen_.At(screen_.cursor.x, screen_.cursor.y).attr;
}

void TextOutput::SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  win_ = {x1, y1, x2, y2};
  screen_.cursor.x = x1;
  screen_.cursor.y = y1;
}

void TextOutput::SetForeground(int fg) {
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (fg & 0x0F) | ((fg & 0xF0) ? 0x80 : 0));
}

void TextOutput::SetBackground(int bg) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((bg & 0x07) << 4));
}

void TextOutput::ClrScr() {
  for (int y = win_.y1; y <= win_.y2; ++y)
    std::fill(&screen_.cells[y - 1][win_.x1 - 1], &screen_.cells[y - 1][win_.x2], Cell{' ', attr_});
  screen_.cursor.x = win_.x1;
  screen_.cursor.y = win_.y1;
}

// The toolkit may have moved the cursor out of the rectangle; output always
// starts inside it.
void TextOutput::ClampCursor() {
  CursorState& c = screen_.cursor;
  c.x = std::clamp(c.x, win_.x1, win_.x2);
  c.y = std::clamp(c.y, win_.y1, win_.y2);
}

void TextOutput::ScrollUp() {
  const size_t width = static_cast<size_t>(win_.x2 - win_.x1 + 1);
  for (int y = win_.y1; y < win_.y2; ++y)
    std::copy_n(&screen_.cells[y][win_.x1 - 1], width, &screen_.cells[y - 1][win_.x1 - 1]);
  std::fill_n(&screen_.cells[win_.y2 - 1][win_.x1 - 1], width, Cell{' ', attr_});
}

void TextOutput::NewLine() {
  if (screen_.cursor.y < win_.y2)
    ++screen_.cursor.y;
  else
    ScrollUp();
}

void TextOutput::Put(uint8_t c) {
  CursorState& cur = screen_.cursor;
  screen_.cells[cur.y - 1][cur.x - 1] = Cell{c, attr_};
  if (++cur.x > win_.x2) {
    cur.x = win_.x1;
    NewLine();
  }
}

void TextOutput::WriteChar(uint8_t c) {
  ClampCursor();
  switch (c) {
    case 7: backend_.Beep(); break;
    case 8:
      if (screen_.cursor.x > win_.x1) --screen_.cursor.x;
      break;
    case 10: NewLine(); break;
    case 13: screen_.cursor.x = win_.x1; break;
    default: Put(c); break;
  }
}

void TextOutput::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void TextOutput::WriteInt(long long n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  Write(digits);
}

void TextOutput::WriteLn(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

void TextOutput::WriteByte(uint8_t b) {
  decoder_.Feed(b, [this](uint8_t c) {
    if (c == 9) {
      ClampCursor();
      const int col = screen_.cursor.x - win_.x1;
      const int spaces = 8 - col % 8;
      // At most to the end of the line; a tab at the edge wraps like a blank.
      for (int i = 0; i < spaces && (i == 0 || screen_.cursor.x != win_.x1); ++i) Put(' ');
    } else {
      WriteChar(c);
    }
  });
}

void TextOutput::EndChildOutput() {
  decoder_.Finish([this](uint8_t c) { WriteChar(c); });
}

void TextOutput::GotoXY(int x, int y) {
  if (x < win_.x1 || x > win_.x2 || y < win_.y1 || y > win_.y2) return;
  screen_.cursor.x = x;
  screen_.cursor.y = y;
}

void TextOutput::Tone(int hz, int ms) {
  backend_.Flush(screen_);
  backend_.Tone(hz, ms);
}

void TextOutput::Delay(int ms) {
  backend_.Flush(screen_);
  backend_.Sleep(ms);
}

bool TextOutput::KeyPressed() { return backend_.KeyWaiting(); }

int TextOutput::ReadKey() {
  backend_.Flush(screen_);
  for (;;) {
    InputEvent ev = backend_.Poll(-1);
    if (ev.kind == InputEvent::kKey) return ev.key;
  }
}

}  // namespace zb::video
