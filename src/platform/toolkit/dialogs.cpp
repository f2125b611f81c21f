// Message box, button dialog and the two prompts.
#include <algorithm>

#include "platform/toolkit/dialog_parts.h"
#include "platform/toolkit/edit_field.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using namespace detail;
using video::InputEvent;
namespace vk = zb::video;

namespace {

constexpr std::string_view kOkLabel = " ~O~K ";
constexpr std::string_view kCancelLabel = " ~A~bbruch ";
constexpr std::string_view kHelpLabel = " ~H~ilfe ";

// None of these may be 0, because both prompts loop while `done` is 0.
enum ButtonAction { kActOk = 1, kActCancel = 2, kActHelp = 3 };

// OK, Abbruch and, when a help hook is installed, Hilfe.
std::vector<Button> PromptButtons(bool withHelp) {
  std::vector<Button> b{{std::string(kOkLabel), kActOk}, {std::string(kCancelLabel), kActCancel}};
  if (withHelp) b.push_back({std::string(kHelpLabel), kActHelp});
  return b;
}

// Focus moves over the focusable parts of a prompt: 0 is the field or
// list, 1..n the buttons.
int NextFocus(int focus, int count, int step) { return ((focus + step) % count + count) % count; }

// Presses button `index` (none when negative): Hilfe calls the help hook,
// OK and Abbruch end the prompt with their action in `done`.
void PressButton(Toolkit& tk, const std::vector<Button>& buttons, int index, int& done) {
  // A failed lookup by letter or click arrives here as -1, so callers pass its result on
  // unchecked. Help leaves `done` alone, and the prompt carries on afterwards; the other actions
  // end its loop.
  if (index < 0) return;
  int act = buttons[static_cast<size_t>(index)].result;
  if (act == kActHelp) {
    tk.CallHelp();
  } else {
    done = act;
  }
}

// The keys both prompts treat alike: F1, Esc, Tab and Shift+Tab, and every
// key while a button has the focus. False when the key is the field's or
// the list's to handle.
bool PromptKey(Toolkit& tk, const std::vector<Button>& buttons, int key, int& focus, int& done) {
  // One more than the buttons, for the field or list at focus 0. With three buttons there are 4
  // parts, so Shift+Tab from 0 gives (-1 % 4 + 4) % 4 = 3, the last button.
  const int parts = static_cast<int>(buttons.size()) + 1;
  switch (key) {
    case vk::kKeyF1: tk.CallHelp(); return true;
    case vk::kKeyEsc: done = kActCancel; return true;
    case vk::kKeyTab: focus = NextFocus(focus, parts, 1); return true;
    case vk::kKeyShiftTab: focus = NextFocus(focus, parts, -1); return true;
    default: break;
  }
  // Must come after the switch, so that F1, Esc and Tab work in the field or list too, and before
  // the button keys, so that Space, arrows and letters stay available there.
  if (focus == 0) return false;
  if (key == vk::kKeyEnter || key == vk::kKeySpace) {
    // Focus 1 is buttons[0], hence the shift by one.
    PressButton(tk, buttons, focus - 1, done);
  } else if (key == vk::kKeyLeft || key == vk::kKeyUp) {
    focus = NextFocus(focus, parts, -1);
  } else if (key == vk::kKeyRight || key == vk::kKeyDown) {
    focus = NextFocus(focus, parts, 1);
  } else {
    // With a button focused, a plain letter is enough to press another one; the Alt form is tried
    // only when the plain lookup finds nothing. A key that matches neither is still reported as
    // handled, so it never reaches the field or list behind.
    int b = ButtonByLetter(buttons, key);
    if (b < 0 && vk::AltLetter(key) != 0)
      b = ButtonByLetter(buttons, static_cast<unsigned char>(vk::AltLetter(key)));
    PressButton(tk, buttons, b, done);
  }
  return true;
}

// Returns at least one item: empty input gives a single empty string, and a trailing break gives
// an empty last item. PromptChoice depends on this, since it wraps its bar with a modulo by the
// item count.
std::vector<std::string> SplitItems(std::string_view items) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = items.find(kLineBreak, start);
    out.emplace_back(items.substr(start, end == std::string_view::npos ? items.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// A centred dialog sized to its text, title and buttons: the text drawn,
// the buttons placed on the row above the bottom frame. `saved` keeps what
// the dialog covers.
DialogRect OpenTextDialog(Toolkit& tk, std::string_view title, std::string_view text,
                          std::vector<Button>& buttons, Toolkit::Region& saved) {
  std::vector<DialogLine> lines = SplitDialogText(text);
  const int n = static_cast<int>(lines.size());
  int width = DialogWidth(std::max(DialogTextWidth(lines), ButtonsWidth(buttons)), title);
  // The 5 rows beside the text are the top and bottom edge, a blank row above the text, a blank
  // row below it and the button row. Three lines make 8 rows: text on y1 + 2 to y1 + 4, buttons on
  // y1 + 6.
  DialogRect r = PlaceDialog(0, 0, width, n + 5);
  saved = OpenDialog(tk, r, title);
  DrawDialogText(tk, r, lines, r.y1 + 2);
  PlaceButtons(buttons, r, r.y2 - 1);
  return r;
}

}  // namespace

void Toolkit::MessageBox(std::string_view title, std::string_view text) {
  std::vector<Button> buttons{{std::string(kOkLabel), 1}};
  Region saved;
  OpenTextDialog(*this, title, text, buttons, saved);
  DrawButtons(*this, buttons, 0);
  for (;;) {
    InputEvent ev = WaitInput();
    // Any mouse event closes the box, wherever it falls.
    if (ev.kind == InputEvent::kMouse) break;
    if (ev.key == vk::kKeyEnter || ev.key == vk::kKeyEsc) break;
    // The lookup returns an index, so 0 means that the only button matched and -1 that none did.
    if (ButtonByLetter(buttons, ev.key) == 0) break;
  }
  RestoreRegion(saved);
}

// Returns the number of the label chosen, counted over the three parameters and not over the
// buttons shown. With label1 empty, the first button on screen returns 2.
int Toolkit::ButtonDialog(std::string_view title, std::string_view text, std::string_view label1,
                          std::string_view label2, std::string_view label3) {
  std::vector<Button> buttons;
  const std::string_view labels[3] = {label1, label2, label3};
  for (int i = 0; i < 3; ++i)
    if (!labels[i].empty()) buttons.push_back({std::string(labels[i]), i + 1});
  if (buttons.empty()) buttons.push_back({std::string(kOkLabel), 1});
  Region saved;
  OpenTextDialog(*this, title, text, buttons, saved);
  const int count = static_cast<int>(buttons.size());
  int focus = 0;
  int chosen = -1;
  // Only a chosen button ends the loop. A click beside the buttons or a letter that matches none
  // leaves `chosen` at -1, and the next pass waits again. Focus counts the buttons from 0 here, as
  // there is no field in front of them.
  while (chosen < 0) {
    DrawButtons(*this, buttons, focus);
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      chosen = ButtonAt(buttons, ev.x, ev.y);
      continue;
    }
    switch (ev.key) {
      case vk::kKeyTab: case vk::kKeyRight: case vk::kKeyDown:
        focus = NextFocus(focus, count, 1);
        break;
      case vk::kKeyShiftTab: case vk::kKeyLeft: case vk::kKeyUp:
        focus = NextFocus(focus, count, -1);
        break;
      case vk::kKeyEnter:
        chosen = focus;
        break;
      default:
        chosen = ButtonByLetter(buttons, ev.key);
        break;
    }
  }
  RestoreRegion(saved);
  return buttons[static_cast<size_t>(chosen)].result;
}

bool Toolkit::PromptString(std::string& result, int x, int y, int width, std::string_view label,
                           std::string_view title, std::string_view defaultText, bool upper) {
  const std::string initial(defaultText);  // result may be the default itself
  std::vector<Button> buttons = PromptButtons(HasHelp());
  const int labelWidth = VisibleLength(label);
  // Leaves room for the label and the padding, and at least one column for typing. On 80 columns a
  // label of 10 limits the field to 64.
  width = std::clamp(width, 1, std::max(1, video::kCols - kDialogPadding - labelWidth));
  int w = DialogWidth(std::max(labelWidth + width, ButtonsWidth(buttons)), title);
  DialogRect r = PlaceDialog(x, y, w, 6);
  Region saved = OpenDialog(*this, r, title);
  const int row = r.y1 + 2;
  const int fieldX = r.TextX() + labelWidth;
  WriteMarked(r.TextX(), row, scheme_.dialogMarked, scheme_.dialogText, label);
  PlaceButtons(buttons, r, r.y2 - 1);
  // The visible width is also the capacity, unless the default text is longer; then its length
  // counts and the field scrolls.
  EditField field(initial, width, upper);
  field.Enter();
  int focus = 0;
  int done = 0;  // kActOk or kActCancel once the prompt ends

  auto activate = [&](int index) { PressButton(*this, buttons, index, done); };

  while (done == 0) {
    field.Draw(*this, fieldX, row, width, scheme_.field, focus == 0);
    // Draw only ever switches the cursor on, so it has to be hidden here once the focus has moved
    // to a button.
    if (focus != 0) screen_.cursor.visible = false;
    // With the focus on the field this passes -1, and no button is highlighted.
    DrawButtons(*this, buttons, focus - 1);
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      if (ev.y == row && ev.x >= fieldX && ev.x < fieldX + width) {
        focus = 0;
        // A click keeps the text for editing, unlike Enter(), which would let the next character
        // replace it. PosAt needs the scroll position left by the Draw above.
        field.SetCursorPos(field.PosAt(fieldX, ev.x));
      } else {
        activate(ButtonAt(buttons, ev.x, ev.y));
      }
      continue;
    }
    const int key = ev.key;
    const int focusBefore = focus;
    if (PromptKey(*this, buttons, key, focus, done)) {
      // Only a real return from a button re-enters the field. F1 pressed while typing leaves the
      // focus at 0, and the cursor and text state must survive it.
      if (focus == 0 && focusBefore != 0) field.Enter();
      continue;
    }
    if (key == vk::kKeyEnter) {
      done = kActOk;
    } else if (char letter = vk::AltLetter(key); letter != 0) {
      // In the field plain letters are text, so buttons answer to Alt plus their letter.
      activate(ButtonByLetter(buttons, static_cast<unsigned char>(letter)));
    } else {
      field.HandleKey(key);
    }
  }
  RestoreRegion(saved);
  // `result` is written on both outcomes: after a cancel it holds the default text, not what was
  // typed.
  result = done == kActOk ? field.Text() : initial;
  return done == kActOk;
}

ChoiceResult Toolkit::PromptChoice(int x, int y, std::string_view label, std::string_view title,
                                   std::string_view itemText, int preselected) {
  const std::vector<std::string> items = SplitItems(itemText);
  const int n = static_cast<int>(items.size());
  // Positions count from 1. An out-of-range value becomes 1, and that corrected value is also what
  // a cancel returns.
  if (preselected < 1 || preselected > n) preselected = 1;
  std::vector<Button> buttons = PromptButtons(HasHelp());
  int itemWidth = 0;
  for (const std::string& item : items) itemWidth = std::max(itemWidth, VisibleLength(item));
  const int barWidth = itemWidth + 2;  // a blank on each side of the item
  const int labelWidth = VisibleLength(label);
  const bool hasLabel = labelWidth > 0;
  int w = DialogWidth(std::max({labelWidth, barWidth, ButtonsWidth(buttons)}), title);
  // The list needs n + 5 rows, and a label takes one more above the items.
  DialogRect r = PlaceDialog(x, y, w, n + (hasLabel ? 6 : 5));
  Region saved = OpenDialog(*this, r, title);
  if (hasLabel) WriteMarked(r.TextX(), r.y1 + 2, scheme_.dialogMarked, scheme_.dialogText, label);
  const int firstRow = r.y1 + (hasLabel ? 3 : 2);
  PlaceButtons(buttons, r, r.y2 - 1);
  int focus = 0;
  int current = preselected;
  int done = 0;

  auto itemAt = [&](int cx, int cy) {
    int i = cy - firstRow + 1;
    bool inside = i >= 1 && i <= n && cx >= r.TextX() && cx < r.TextX() + barWidth;
    return inside ? i : 0;
  };
  auto activate = [&](int index) { PressButton(*this, buttons, index, done); };

  while (done == 0) {
    // The whole list is rewritten on each pass, so moving `current` is all it takes to move the
    // bar. Padding each item to barWidth gives the bar an even length.
    for (int i = 1; i <= n; ++i) {
      std::string text(1, ' ');
      text += StripMarks(items[static_cast<size_t>(i - 1)]);
      text.resize(static_cast<size_t>(barWidth), ' ');
      WriteAttr(r.TextX(), firstRow + i - 1, i == current ? scheme_.choiceBar : scheme_.dialogText,
                text);
    }
    DrawButtons(*this, buttons, focus - 1);
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      // A click on an item both selects and confirms it; 0 means the click was outside the list.
      if (int i = itemAt(ev.x, ev.y); i != 0) {
        current = i;
        done = kActOk;
      } else {
        activate(ButtonAt(buttons, ev.x, ev.y));
      }
      continue;
    }
    const int key = ev.key;
    if (PromptKey(*this, buttons, key, focus, done)) continue;
    switch (key) {
      // The bar wraps at both ends: Up on item 1 goes to n, Down on n goes to 1.
      case vk::kKeyUp: case vk::kKeyLeft: current = current == 1 ? n : current - 1; break;
      case vk::kKeyDown: case vk::kKeyRight: current = current == n ? 1 : current + 1; break;
      case vk::kKeyHome: current = 1; break;
      case vk::kKeyEnd: current = n; break;
      case vk::kKeyEnter: done = kActOk; break;
      default:
        if (char letter = vk::AltLetter(key); letter != 0) {
          activate(ButtonByLetter(buttons, static_cast<unsigned char>(letter)));
        } else if (key > 32 && key < 256) {
          // A letter moves the bar to the next item beginning with it.
          unsigned char k = UpperCp437(static_cast<unsigned char>(key));
          // The search starts behind the current item and reaches it last, so repeating a letter
          // cycles through its matches. With n 5 and current 4, the steps visit 5, 1, 2, 3 and 4.
          for (int step = 1; step <= n; ++step) {
            int i = (current - 1 + step) % n + 1;
            std::string plain = StripMarks(items[static_cast<size_t>(i - 1)]);
            if (!plain.empty() && UpperCp437(static_cast<unsigned char>(plain[0])) == k) {
              current = i;
              break;
            }
          }
        }
        break;
    }
  }
  RestoreRegion(saved);
  // The second member is true only when the prompt was cancelled; the bar's last position is then
  // dropped.
  if (done == kActOk) return {current, false};
  return {preselected, true};
}

}  // namespace zb::toolkit
