// Pieces the toolkit's dialogs share: the dialog window with title and
// shadow, its text, and a row of buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"

namespace zb::toolkit::detail {

// The rectangle of a dialog; the box is drawn with DrawBox, so its frame
// stands one column inside and text starts in the window's column 4.
struct DialogRect {
  int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  int Width() const { return x2 - x1 + 1; }
  int TextX() const { return x1 + 3; }
};

// Columns a dialog needs around content of the given width.
constexpr int kDialogPadding = 6;

// Places a dialog of width w and height h: x 0 centres horizontally, y 0
// centres vertically; the window is kept on the screen.
DialogRect PlaceDialog(int x, int y, int w, int h);

// The width a dialog needs for its content and its title.
int DialogWidth(int contentWidth, std::string_view title);

// Saves what the dialog and its shadow cover, then draws box, shadow and
// title. The region comes back for restoring.
Toolkit::Region OpenDialog(Toolkit& tk, const DialogRect& r, std::string_view title);

// Writes the lines of a dialog text from row y.
void DrawDialogText(Toolkit& tk, const DialogRect& r, const std::vector<DialogLine>& lines, int y);

struct Button {
  std::string label;  // with its blanks and its ~marked~ letter
  int result = 0;     // what choosing it means to the dialog
  int x = 0, y = 0;
  int Width() const { return VisibleLength(label); }
  bool Hit(int cx, int cy) const { return cy == y && cx >= x && cx < x + Width(); }
};

constexpr int kButtonGap = 2;
int ButtonsWidth(const std::vector<Button>& buttons);
// Centres the buttons on row y of the dialog.
void PlaceButtons(std::vector<Button>& buttons, const DialogRect& r, int y);
// focus: index of the selected button, or -1.
void DrawButtons(Toolkit& tk, const std::vector<Button>& buttons, int focus);
// Index of the button whose marked letter is `key` (either case), or -1.
int ButtonByLetter(const std::vector<Button>& buttons, int key);
// Index of the button under a click, or -1.
int ButtonAt(const std::vector<Button>& buttons, int x, int y);

// The focus of a dialog: its content (a field or a list) when it has one,
// then its buttons in a ring. The keys every dialog treats alike are here:
// Tab and Shift+Tab move over all parts; on a button the arrows move over
// the parts too, Enter and Space press it and its marked letter presses
// that button; Alt and a button's letter press it from anywhere.
class DialogFocus {
 public:
  DialogFocus(const std::vector<Button>& buttons, bool hasContent)
      : buttons_(buttons), hasContent_(hasContent) {}
  bool OnContent() const { return hasContent_ && part_ == 0; }
  // The focused button's index, -1 while the content has the focus.
  int Focused() const { return OnContent() ? -1 : part_ - (hasContent_ ? 1 : 0); }
  void ToContent() { part_ = 0; }
  // What a key did: kPass leaves it to the content (it has the focus and
  // the key is none of the above), kMoved moved the focus, kPressed
  // pressed button Pressed(); kTaken: taken, no effect.
  enum Effect { kPass, kTaken, kMoved, kPressed };
  Effect Key(int key);
  int Pressed() const { return pressed_; }

 private:
  Effect Step(int step);
  Effect Press(int index);

  const std::vector<Button>& buttons_;
  bool hasContent_;
  int part_ = 0;
  int pressed_ = -1;
};

}  // namespace zb::toolkit::detail
