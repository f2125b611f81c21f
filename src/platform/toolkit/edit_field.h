// A one-line edit field: the text, a cursor, insert or overwrite mode, and a
// view that scrolls when the text is longer than the field on the screen.
// Typed characters are CP437 codes; upper-casing turns a-z and ä ö ü into
// capitals as they are typed.
#pragma once

#include <cstdint>
#include <string>

namespace zb::toolkit {

class Toolkit;

class EditField {
 public:
  // capacity: most characters the field holds (at least the text's length).
  EditField(std::string text, int capacity, bool upper);

  const std::string& Text() const { return text_; }
  int CursorPos() const { return pos_; }
  bool InsertMode() const { return insert_; }
  void SetCursorPos(int pos);

  // Left, Right, Home, End, Backspace, Del, Ins and typed characters; false
  // when the key is none of these.
  bool HandleKey(int key);

  // Shows the field at x,y over `width` columns and puts the screen cursor
  // on it when `focused`.
  void Draw(Toolkit& tk, int x, int y, int width, uint8_t attr, bool focused);
  // The text position under screen column `column` of a field drawn at x.
  int PosAt(int x, int column) const;

 private:
  std::string text_;
  int capacity_;
  bool upper_;
  bool insert_ = true;
  int pos_ = 0;
  int scroll_ = 0;  // first text position shown
  int width_ = 0;   // columns of the last Draw
};

// Cursor shapes (start/end scan line) for insert and overwrite mode.
constexpr int kCursorInsert = 0x0607;
constexpr int kCursorOverwrite = 0x0007;

}  // namespace zb::toolkit
