/*
 * Works out where a dialog's box, text and buttons go, draws them, and turns keys and clicks into
 * button indexes. A dialog takes its width from DialogWidth and its rectangle from PlaceDialog,
 * then draws through OpenDialog, whose returned region has to be restored when the dialog ends.
 * PlaceButtons must run before DrawButtons and ButtonAt, since both use the positions it stores in
 * the buttons. DialogFocus only tracks the focus and reports what a key did; the caller redraws
 * and acts on it.
 */
#include "platform/toolkit/dialog_parts.h"

#include <algorithm>

#include "platform/video/keys.h"

namespace zb::toolkit::detail {

DialogRect PlaceDialog(int x, int y, int w, int h) {
  w = std::min(w, video::kCols);
  h = std::min(h, video::kRows);
  DialogRect r;
  // Columns count from 1, so the last start that fits is kCols - w + 1. On 80 columns a width of
  // 40 centres at 21 and ends at 60, while x = 50 is pulled back to 41.
  r.x1 = x <= 0 ? (video::kCols - w) / 2 + 1 : std::min(x, video::kCols - w + 1);
  r.y1 = y <= 0 ? (video::kRows - h) / 2 + 1 : std::min(y, video::kRows - h + 1);
  r.x2 = r.x1 + w - 1;
  r.y2 = r.y1 + h - 1;
  return r;
}

int DialogWidth(int contentWidth, std::string_view title) {
  // The title sits on the top line between the corners, with a line piece
  // on each side.
  int titleNeeds = VisibleLength(title) + 4;
  return std::min(std::max(contentWidth + kDialogPadding, titleNeeds), video::kCols);
}

Toolkit::Region OpenDialog(Toolkit& tk, const DialogRect& r, std::string_view title) {
  // The shadow reaches past the box, hence two more columns and one more row. Saving must come
  // before the cursor is hidden and the box drawn.
  Toolkit::Region saved = tk.SaveRegion(r.x1, r.y1, r.x2 + 2, r.y2 + 1);
  const Scheme& s = tk.Colors();
  tk.Screen().cursor.visible = false;  // the saved region brings it back
  tk.DrawBox(r.x1, r.y1, r.x2, r.y2, s.dialogLight, s.dialogDark, kFrameSingle);
  tk.DrawShadow(r.x1, r.y1, r.x2, r.y2);
  if (!title.empty()) {
    std::string t = StripMarks(title);
    int w = std::min(static_cast<int>(t.size()), r.Width() - 4);
    tk.WriteAttr(r.x1 + (r.Width() - w) / 2, r.y1, s.dialogTitle, t.substr(0, static_cast<size_t>(w)));
  }
  return saved;
}

void DrawDialogText(Toolkit& tk, const DialogRect& r, const std::vector<DialogLine>& lines, int y) {
  const Scheme& s = tk.Colors();
  const int room = r.Width() - kDialogPadding;
  for (const DialogLine& line : lines) {
    if (y > r.y2 - 3) break;  // the blank row and the buttons stay free
    // A line wider than the widest dialog is shortened on the screen, and
    // says so.
    std::string text = VisibleLength(line.text) <= room ? line.text : CutVisible(line.text, room - 3) + "...";
    int x = line.centred ? r.x1 + (r.Width() - VisibleLength(text)) / 2 : r.TextX();
    tk.WriteMarked(x, y++, s.dialogMarked, s.dialogText, text);
  }
}

int ButtonsWidth(const std::vector<Button>& buttons) {
  int w = 0;
  for (const Button& b : buttons) w += b.Width();
  // Gaps stand only between buttons; without the test an empty row would get a negative width.
  if (!buttons.empty()) w += kButtonGap * static_cast<int>(buttons.size() - 1);
  return w;
}

void PlaceButtons(std::vector<Button>& buttons, const DialogRect& r, int y) {
  int x = r.x1 + (r.Width() - ButtonsWidth(buttons)) / 2;
  for (Button& b : buttons) {
    b.x = x;
    b.y = y;
    x += b.Width() + kButtonGap;
  }
}

void DrawButtons(Toolkit& tk, const std::vector<Button>& buttons, int focus) {
  const Scheme& s = tk.Colors();
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool f = static_cast<int>(i) == focus;
    tk.WriteMarked(buttons[i].x, buttons[i].y, f ? s.buttonFocusHot : s.buttonHot,
                   f ? s.buttonFocus : s.button, buttons[i].label);
  }
}

int ButtonByLetter(const std::vector<Button>& buttons, int key) {
  // Larger key codes would lose their high bits in the cast and could match an unrelated letter.
  if (key < 1 || key > 255) return -1;
  unsigned char k = UpperCp437(static_cast<unsigned char>(key));
  for (size_t i = 0; i < buttons.size(); ++i) {
    char letter = MarkedLetter(buttons[i].label);
    if (letter != 0 && UpperCp437(static_cast<unsigned char>(letter)) == k) return static_cast<int>(i);
  }
  return -1;
}

int ButtonAt(const std::vector<Button>& buttons, int x, int y) {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].Hit(x, y)) return static_cast<int>(i);
  return -1;
}

DialogFocus::Effect DialogFocus::Step(int step) {
  const int parts = static_cast<int>(buttons_.size()) + (hasContent_ ? 1 : 0);
  // Adding parts keeps a backward step in range: from part 0 of 3, -1 % 3 is -1, and -1 + 3 gives
  // part 2.
  if (parts > 0) part_ = ((part_ + step) % parts + parts) % parts;
  return kMoved;
}

DialogFocus::Effect DialogFocus::Press(int index) {
  // pressed_ keeps its old value here, so Pressed() counts only right after kPressed.
  if (index < 0) return kTaken;
  pressed_ = index;
  return kPressed;
}

DialogFocus::Effect DialogFocus::Key(int key) {
  namespace vk = zb::video;
  switch (key) {
    case vk::kKeyTab: return Step(1);
    case vk::kKeyShiftTab: return Step(-1);
    default: break;
  }
  if (char letter = vk::AltLetter(key); letter != 0) {
    const int b = ButtonByLetter(buttons_, static_cast<unsigned char>(letter));
    // An Alt letter without a button is swallowed on a button, but on the content it goes on to
    // kPass.
    if (b >= 0 || !OnContent()) return Press(b);
  }
  if (OnContent()) return kPass;
  switch (key) {
    case vk::kKeyEnter: case vk::kKeySpace: return Press(Focused());
    case vk::kKeyLeft: case vk::kKeyUp: return Step(-1);
    case vk::kKeyRight: case vk::kKeyDown: return Step(1);
    default: return Press(ButtonByLetter(buttons_, key));
  }
}

}  // namespace zb::toolkit::detail
