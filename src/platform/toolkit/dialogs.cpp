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

// The values start at 1 because the prompts loop while `done` is 0.
enum ButtonAction { kActOk = 1, kActCancel = 2, kActHelp = 3 };

// OK, Abbruch and, when a help hook is installed, Hilfe.
std::vector<Button> PromptButtons(bool withHelp) {
  std::vector<Button> b{{std::string(kOkLabel), kActOk}, {std::string(kCancelLabel), kActCancel}};
  if (withHelp) b.push_back({std::string(kHelpLabel), kActHelp});
  return b;
}

// Presses button `index`: Hilfe calls the help hook, OK and Abbruch end the
// prompt with their action in `done`.
void PressButton(Toolkit& tk, const std::vector<Button>& buttons, int index, int& done) {
  // The index must be valid, so callers rule out -1 first. Hilfe leaves `done` alone, and the
  // prompt carries on after the help returns.
  const int act = buttons[static_cast<size_t>(index)].result;
  if (act == kActHelp) {
    tk.CallHelp();
  } else {
    done = act;
  }
}

// The keys both prompts treat alike: F1, Esc, then the focus keys. False
// when the key is the field's or the list's to handle.
bool PromptKey(Toolkit& tk, const std::vector<Button>& buttons, DialogFocus& focus, int key, int& done) {
  switch (key) {
    // F1 and Esc are taken before the focus sees them, so they work alike on the content and on a
    // button.
    case vk::kKeyF1: tk.CallHelp(); return true;
    case vk::kKeyEsc: done = kActCancel; return true;
    default: break;
  }
  switch (focus.Key(key)) {
    case DialogFocus::kPass: return false;
    case DialogFocus::kPressed: PressButton(tk, buttons, focus.Pressed(), done); return true;
    default: return true;
  }
}

std::vector<std::string> SplitItems(std::string_view items) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = items.find(kLineBreak, start);
    // Empty pieces are kept, so a trailing break adds an empty item and an empty text still gives
    // one. PromptChoice relies on this: its bar needs at least one item to stand on.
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
  // Five rows come on top of the text: two frame lines, a blank row above and below the text, and
  // the button row. With n = 3 the text takes y1 + 2 to y1 + 4, the buttons y1 + 6 and the bottom
  // frame y1 + 7.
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
  // The only button has the focus throughout, so one drawing is enough and no DialogFocus is
  // needed.
  DrawButtons(*this, buttons, 0);
  for (;;) {
    InputEvent ev = WaitInput();
    // A mouse event closes the box wherever it lands; its position is not looked at.
    if (ev.kind == InputEvent::kMouse) break;
    if (ev.key == vk::kKeyEnter || ev.key == vk::kKeyEsc) break;
    if (ButtonByLetter(buttons, ev.key) == 0) break;
  }
  RestoreRegion(saved);
}

int Toolkit::ButtonDialog(std::string_view title, std::string_view text, std::string_view label1,
                          std::string_view label2, std::string_view label3) {
  std::vector<Button> buttons;
  const std::string_view labels[3] = {label1, label2, label3};
  // Empty labels are left out, but each button keeps the number of its parameter. With only label1
  // and label3 given, the second button shown still returns 3.
  for (int i = 0; i < 3; ++i)
    if (!labels[i].empty()) buttons.push_back({std::string(labels[i]), i + 1});
  // At least one button must exist, because the loop ends only when one is chosen and the return
  // line indexes the list.
  if (buttons.empty()) buttons.push_back({std::string(kOkLabel), 1});
  Region saved;
  OpenTextDialog(*this, title, text, buttons, saved);
  DialogFocus focus(buttons, false);
  int chosen = -1;
  while (chosen < 0) {
    DrawButtons(*this, buttons, focus.Focused());
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      // A click beside the buttons gives -1, which keeps the loop running.
      chosen = ButtonAt(buttons, ev.x, ev.y);
    } else if (ev.key == vk::kKeyF1) {
      // F1 is the dialog's Hilfe button, when it has one.
      for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].label == kHelpLabel) chosen = static_cast<int>(i);
    } else if (focus.Key(ev.key) == DialogFocus::kPressed) {
      // Esc has no case of its own here, unlike in the prompts: the dialog ends only through one
      // of its buttons.
      chosen = focus.Pressed();
    }
  }
  RestoreRegion(saved);
  return buttons[static_cast<size_t>(chosen)].result;
}

bool Toolkit::PromptString(std::string& result, int x, int y, int width, std::string_view label,
                           std::string_view title, std::string_view defaultText, bool upper,
                           int capacity) {
  const std::string initial(defaultText);  // result may be the default itself
  std::vector<Button> buttons = PromptButtons(HasHelp());
  const int labelWidth = VisibleLength(label);
  // Label, field and padding together must fit the screen: on 80 columns a label of 20 leaves at
  // most 54 for the field. The inner max keeps the upper limit from falling below 1, which
  // std::clamp requires.
  width = std::clamp(width, 1, std::max(1, video::kCols - kDialogPadding - labelWidth));
  int w = DialogWidth(std::max(labelWidth + width, ButtonsWidth(buttons)), title);
  DialogRect r = PlaceDialog(x, y, w, 6);
  Region saved = OpenDialog(*this, r, title);
  const int row = r.y1 + 2;
  const int fieldX = r.TextX() + labelWidth;
  WriteMarked(r.TextX(), row, scheme_.dialogMarked, scheme_.dialogText, label);
  PlaceButtons(buttons, r, r.y2 - 1);
  // Without a capacity the field holds as many characters as it shows, so the width has to be
  // clamped before this. EditField raises the capacity itself when the default text is longer.
  EditField field(initial, capacity > 0 ? capacity : width, upper);
  field.Enter();
  DialogFocus focus(buttons, true);
  int done = 0;  // kActOk or kActCancel once the prompt ends

  while (done == 0) {
    field.Draw(*this, fieldX, row, width, scheme_.field, focus.OnContent());
    // An unfocused field leaves the cursor as it was, so it has to be hidden here once the focus
    // moves to a button.
    if (!focus.OnContent()) screen_.cursor.visible = false;
    DrawButtons(*this, buttons, focus.Focused());
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      if (ev.y == row && ev.x >= fieldX && ev.x < fieldX + width) {
        focus.ToContent();
        // PosAt uses the scroll position of the last Draw. Setting the cursor also ends replace
        // mode, so a click keeps the default text for editing.
        field.SetCursorPos(field.PosAt(fieldX, ev.x));
      } else if (int b = ButtonAt(buttons, ev.x, ev.y); b >= 0) {
        PressButton(*this, buttons, b, done);
      }
      continue;
    }
    const int key = ev.key;
    const bool wasOnField = focus.OnContent();
    if (PromptKey(*this, buttons, focus, key, done)) {
      // Only a move from a button back to the field enters it anew. F1 pressed on the field also
      // comes through here with the focus unchanged; entering again would make the next typed
      // character wipe out the text.
      if (focus.OnContent() && !wasOnField) field.Enter();
      continue;
    }
    // Enter on a button was already handled by PromptKey, so this one comes from the field and
    // means OK.
    if (key == vk::kKeyEnter) {
      done = kActOk;
    } else {
      field.HandleKey(key);
      if (field.Refused()) Beep();
    }
  }
  RestoreRegion(saved);
  // Cancelling hands back the default and drops the edits; the return value tells the two cases
  // apart.
  result = done == kActOk ? field.Text() : initial;
  return done == kActOk;
}

ChoiceResult Toolkit::PromptChoice(int x, int y, std::string_view label, std::string_view title,
                                   std::string_view itemText, int preselected) {
  const std::vector<std::string> items = SplitItems(itemText);
  const int n = static_cast<int>(items.size());
  // The correction comes first because cancelling returns this number as well.
  if (preselected < 1 || preselected > n) preselected = 1;
  std::vector<Button> buttons = PromptButtons(HasHelp());
  int itemWidth = 0;
  for (const std::string& item : items) itemWidth = std::max(itemWidth, VisibleLength(item));
  const int barWidth = itemWidth + 2;  // a blank on each side of the item
  const int labelWidth = VisibleLength(label);
  const bool hasLabel = labelWidth > 0;
  int w = DialogWidth(std::max({labelWidth, barWidth, ButtonsWidth(buttons)}), title);
  // The label adds one row to the five around the items. With a label and n = 4 the items take y1
  // + 3 to y1 + 6 and the buttons y1 + 8.
  DialogRect r = PlaceDialog(x, y, w, n + (hasLabel ? 6 : 5));
  Region saved = OpenDialog(*this, r, title);
  if (hasLabel) WriteMarked(r.TextX(), r.y1 + 2, scheme_.dialogMarked, scheme_.dialogText, label);
  const int firstRow = r.y1 + (hasLabel ? 3 : 2);
  PlaceButtons(buttons, r, r.y2 - 1);
  DialogFocus focus(buttons, true);
  int current = preselected;
  int done = 0;

  // Gives the item number from 1, or 0 for a click outside the list. The blanks beside the item
  // text count as part of it.
  auto itemAt = [&](int cx, int cy) {
    int i = cy - firstRow + 1;
    bool inside = i >= 1 && i <= n && cx >= r.TextX() && cx < r.TextX() + barWidth;
    return inside ? i : 0;
  };
  while (done == 0) {
    for (int i = 1; i <= n; ++i) {
      std::string text(1, ' ');
      text += StripMarks(items[static_cast<size_t>(i - 1)]);
      text.resize(static_cast<size_t>(barWidth), ' ');
      // The bar stays visible while a button has the focus, since OK takes the item it stands on.
      WriteAttr(r.TextX(), firstRow + i - 1, i == current ? scheme_.choiceBar : scheme_.dialogText,
                text);
    }
    DrawButtons(*this, buttons, focus.Focused());
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      if (int i = itemAt(ev.x, ev.y); i != 0) {
        // A click on an item chooses it and ends the prompt at once, while the keys only move the
        // bar until Enter or OK.
        current = i;
        done = kActOk;
      } else if (int b = ButtonAt(buttons, ev.x, ev.y); b >= 0) {
        PressButton(*this, buttons, b, done);
      }
      continue;
    }
    const int key = ev.key;
    if (PromptKey(*this, buttons, focus, key, done)) continue;
    switch (key) {
      case vk::kKeyUp: case vk::kKeyLeft: current = current == 1 ? n : current - 1; break;
      case vk::kKeyDown: case vk::kKeyRight: current = current == n ? 1 : current + 1; break;
      case vk::kKeyHome: current = 1; break;
      case vk::kKeyEnd: current = n; break;
      case vk::kKeyEnter: done = kActOk; break;
      default:
        // Space and codes above 255 are no first letters; the limit also keeps the cast to a byte
        // from changing the key.
        if (key > 32 && key < 256) {
          // A letter moves the bar to the next item beginning with it.
          unsigned char k = UpperCp437(static_cast<unsigned char>(key));
          for (int step = 1; step <= n; ++step) {
            // The search starts behind the bar, wraps, and reaches the current item last. With n =
            // 4 and current = 3 it visits 4, 1, 2, 3, so pressing a letter again walks through its
            // items and a single match stays put.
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
  if (done == kActOk) return {current, false};
  // The item the bar had moved to is dropped; the caller gets the starting item and the flag set.
  return {preselected, true};
}

}  // namespace zb::toolkit
