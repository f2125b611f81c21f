// A one-line edit field: the text, a cursor, insert or overwrite mode, and a
// view that scrolls when the text is longer than the field on the screen.
// Its capacity is what its value may hold, its width only what shows: a
// text that goes on past an edge shows a mark there (kMoreLeft,
// kMoreRight) in place of its character.
// Typed characters are CP437 codes; upper-casing turns a-z and ä ö ü into
// capitals as they are typed.
//
// Prompts and form fields behave alike: entering a field puts the cursor
// at the end of its text, and a character typed before any other key
// replaces the whole text (a moving or editing key keeps it for editing);
// Ctrl+Y clears the field.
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
  // Places the cursor; the text is then kept for editing.
  void SetCursorPos(int pos);
  // The field gets the focus: cursor at the end, the next typed character
  // replaces the text.
  void Enter();
  // Whether the next typed character replaces the whole text.
  bool ReplacesOnType() const { return replace_; }

  // Left, Right, Home, End, Backspace, Del, Ins, Ctrl+Y and typed
  // characters; false when the key is none of these.
  bool HandleKey(int key);
  // The last key was a character the full field could not take (the
  // caller beeps).
  bool Refused() const { return refused_; }

  // Shows the field at x,y over `width` columns and puts the screen cursor
  // on it when `focused`; a text that typing would replace shows inverted.
  void Draw(Toolkit& tk, int x, int y, int width, uint8_t attr, bool focused) const;
  // The text position under screen column `column` of a field drawn at x.
  int PosAt(int x, int column) const;

 private:
  bool Edit(int key);
  // Moves the view so that the cursor shows on a column of text.
  void Scroll() const;

  std::string text_;
  int capacity_;
  bool upper_;
  bool insert_ = true;
  bool replace_ = false;
  bool refused_ = false;
  int pos_ = 0;
  // The view: drawing moves it, nothing else about the field changes.
  mutable int scroll_ = 0;  // first text position shown
  mutable int width_ = 0;   // columns of the last Draw
};

// The marks of a text that goes on past the field's left or right edge
// (CP437 triangles pointing that way).
constexpr uint8_t kMoreLeft = 0x11;
constexpr uint8_t kMoreRight = 0x10;

// Cursor shapes (start/end scan line) for insert and overwrite mode.
constexpr int kCursorInsert = 0x0607;
constexpr int kCursorOverwrite = 0x0007;

}  // namespace zb::toolkit
