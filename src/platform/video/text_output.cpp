/*
 * Renders characters into the cells of a shared ScreenBuffer, confined to the rectangle win_.
 * WriteChar acts on control characters and leaves the rest to Put, which wraps and scrolls through
 * NewLine; a child's bytes first pass decoder_, which can hold back part of a sequence until more
 * bytes or EndChildOutput arrive. WriteBytes is the bulk path and has to leave the same cells and
 * cursor as WriteByte called for each byte. Tone, Delay and ReadKey flush the buffer to the
 * backend before they wait.
 */
#include "platform/video/text_output.h"

#include <algorithm>
#include <string>

namespace zb::video {

TextOutput::TextOutput(ScreenBuffer& screen, Backend& backend)
    : screen_(screen), backend_(backend) {
  // win_ still covers the whole screen here, so the clamp puts the cursor on a real cell before
  // its attribute is read.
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
  // The background bits stay, and any bit in the high nibble of fg turns blink on: with attr_
  // 0x17, fg 20 (0x14) gives 0x10 | 0x04 | 0x80 = 0x94.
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


void TextOutput::NewLine() {
  if (screen_.cursor.y < win_.y2)
    ++screen_.cursor.y;
  else
    ScrollUp();
}

void TextOutput::Put(uint8_t c) {
  CursorState& cur = screen_.cursor;
  screen_.cells[cur.y - 1][cur.x - 1] = Cell{c, attr_};
  // Wraps as soon as the last column is filled, so the cursor never rests past x2; filling the
  // bottom right cell scrolls at once.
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
      // At offset 17 of a 20-column rectangle this is 7, but the loop stops after 3 blanks, when
      // the wrap has brought the cursor back to x1.
      const int spaces = 8 - col % 8;
      // At most to the end of the line; a tab at the edge wraps like a blank.
      for (int i = 0; i < spaces && (i == 0 || screen_.cursor.x != win_.x1); ++i) Put(' ');
    } else {
      WriteChar(c);
    }
  });
}

// Moves the cursor as writing `c` would, without touching a cell; returns
// how often the rectangle would have scrolled.
int TextOutput::Skip(uint8_t c) {
  // The moves must match WriteChar and the tab loop of WriteByte, or the text after a skipped run
  // lands in the wrong place.
  CursorState& cur = screen_.cursor;
  auto down = [&]() {
    if (cur.y < win_.y2) {
      ++cur.y;
      return 0;
    }
    return 1;
  };
  auto advance = [&]() {
    if (++cur.x > win_.x2) {
      cur.x = win_.x1;
      return down();
    }
    return 0;
  };
  switch (c) {
    case 7: backend_.Beep(); return 0;
    case 8:
      if (cur.x > win_.x1) --cur.x;
      return 0;
    case 10: return down();
    case 13: cur.x = win_.x1; return 0;
    case 9: {
      const int spaces = 8 - (cur.x - win_.x1) % 8;
      int scrolls = 0;
      for (int i = 0; i < spaces && (i == 0 || cur.x != win_.x1); ++i) scrolls += advance();
      return scrolls;
    }
    default: return advance();
  }
}

void TextOutput::ScrollUp(int lines) {
  const int height = win_.y2 - win_.y1 + 1;
  const size_t width = static_cast<size_t>(win_.x2 - win_.x1 + 1);
  // A count beyond the height just blanks the rectangle. With rows 1 to 25 and 3 lines, rows 4 to
  // 25 move to 1 to 22 and 23 to 25 are blanked.
  lines = std::min(lines, height);
  for (int y = win_.y1; y + lines <= win_.y2; ++y)
    std::copy_n(&screen_.cells[y + lines - 1][win_.x1 - 1], width, &screen_.cells[y - 1][win_.x1 - 1]);
  for (int y = win_.y2 - lines + 1; y <= win_.y2; ++y)
    std::fill_n(&screen_.cells[y - 1][win_.x1 - 1], width, Cell{' ', attr_});
}

void TextOutput::WriteBytes(const char* data, size_t size) {
  ClampCursor();
  // Whatever is written before the last `height` line feeds of the run has
  // scrolled out of the rectangle by its end (the cursor only ever moves
  // down), so that part only moves the cursor, and its scrolling is done at
  // once.
  const int height = win_.y2 - win_.y1 + 1;
  size_t start = 0;
  int feeds = 0;
  // With height 25 and 30 line feeds, start lands on the 6th: everything before it is skipped, and
  // the last 25 feeds are really written. With fewer than 25, start stays 0.
  for (size_t i = size; i-- > 0;) {
    if (data[i] == '\n' && ++feeds == height) {
      start = i;
      break;
    }
  }
  if (start > 0) {
    int scrolls = 0;
    for (size_t i = 0; i < start; ++i)
      decoder_.Feed(static_cast<uint8_t>(data[i]), [&](uint8_t c) { scrolls += Skip(c); });
    if (scrolls > 0) ScrollUp(scrolls);
  }

  auto plain = [](char c) { return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x80; };
  size_t i = start;
  while (i < size) {
    // While a sequence is pending, even plain ASCII must go through the decoder, or it would
    // overtake the bytes held there.
    if (decoder_.Pending() || !plain(data[i])) {
      WriteByte(static_cast<uint8_t>(data[i++]));
      continue;
    }
    // Printable ASCII up to the end of the line: the same as Put for each.
    ClampCursor();
    CursorState& cur = screen_.cursor;
    const size_t room = static_cast<size_t>(win_.x2 - cur.x + 1);
    size_t end = i;
    while (end < size && end - i < room && plain(data[end])) ++end;
    Cell* cell = &screen_.cells[cur.y - 1][cur.x - 1];
    for (size_t k = i; k < end; ++k) *cell++ = Cell{static_cast<uint8_t>(data[k]), attr_};
    cur.x += static_cast<int>(end - i);
    if (cur.x > win_.x2) {
      cur.x = win_.x1;
      NewLine();
    }
    i = end;
  }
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
    // Events other than keys are dropped while waiting.
    InputEvent ev = backend_.Poll(-1);
    if (ev.kind == InputEvent::kKey) return ev.key;
  }
}

}  // namespace zb::video
