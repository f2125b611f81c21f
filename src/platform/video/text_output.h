// Terminal-style text output into a rectangle of the screen: a cursor, a
// current attribute, line wrap and scrolling, and the control characters
// CR, LF, BS and BEL. The program writes figures and line ends through it,
// and the command runner feeds a child's output into it byte by byte.
// Nothing outside the rectangle is ever touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/codepage/cp437.h"
#include "platform/video/screen.h"

namespace zb::video {

struct Rect {
  int x1 = 1, y1 = 1, x2 = kCols, y2 = kRows;  // 1-based, inclusive
  bool operator==(const Rect&) const = default;
};

class TextOutput {
 public:
  // The normal attribute is the one under the screen's cursor now.
  TextOutput(ScreenBuffer& screen, Backend& backend);

  // The output rectangle; the cursor moves to its top-left corner. A
  // rectangle that does not lie on the screen, or is empty, is ignored.
  void SetWindow(int x1, int y1, int x2, int y2);
  void ResetWindow() { SetWindow(1, 1, kCols, kRows); }
  const Rect& Window() const { return win_; }

  // Foreground 0..15 (a value above 15 also sets the blink bit), background
  // 0..7; the whole attribute; back to the normal attribute.
  void SetForeground(int fg);
  void SetBackground(int bg);
  void SetAttr(uint8_t attr) { attr_ = attr; }
  uint8_t Attr() const { return attr_; }
  uint8_t NormalAttr() const { return normal_; }
  void Normal() { attr_ = normal_; }

  // Blank the rectangle in the current attribute, cursor to its top-left.
  void ClrScr();

  // Text (CP437 bytes) with control characters acted on; a decimal number,
  // right-aligned in width when the number is shorter; a line end (CR LF).
  void Write(std::string_view text);
  void WriteChar(uint8_t c);
  void WriteInt(long long n, int width = 0);
  void WriteLn(std::string_view text = {});

  // A child's output: UTF-8 sequences become their CP437 characters, tabs
  // advance to the next multiple of 8 columns, the rest as WriteChar.
  // EndChildOutput writes what an unfinished sequence left pending.
  void WriteByte(uint8_t b);
  // The same for a run of a child's bytes; runs of plain ASCII go straight
  // into the row, so a flood of output costs little more than its copy.
  void WriteBytes(const char* data, size_t size);
  void EndChildOutput();

  // The cursor in screen coordinates. GotoXY places it there; a place
  // outside the rectangle is ignored.
  void GotoXY(int x, int y);
  int X() const { return screen_.cursor.x; }
  int Y() const { return screen_.cursor.y; }

  // The speaker, pauses and keys straight from the keyboard (no idle hook, no
  // mouse). Each shows the screen first, since it waits.
  void Tone(int hz, int ms);
  void Delay(int ms);
  bool KeyPressed();
  int ReadKey();

 private:
  void Put(uint8_t c);
  void NewLine();       // LF: next row, scrolling at the bottom
  void ScrollUp(int lines = 1);
  int Skip(uint8_t c);  // the cursor moves of one character, no cell touched
  void ClampCursor();

  ScreenBuffer& screen_;
  Backend& backend_;
  Rect win_;
  uint8_t attr_;
  uint8_t normal_;
  codepage::Utf8ToCp437 decoder_;
};

}  // namespace zb::video
