/*
 * Shows a form of text fields, radio groups and check lists, and edits them in one input loop. The
 * Add methods append fields and return numbers from 1, which Text, Chosen, Marked and Run also
 * take, while focus_ and Hit use indexes from 0. Each round of Run draws the whole form, waits for
 * one event and then moves the focus or changes a field. Changes go straight into the fields, so
 * leaving with Esc keeps them, and the caller reads the values afterwards.
 */
#include "platform/toolkit/form.h"

#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using video::InputEvent;
namespace vk = zb::video;

namespace {

constexpr std::string_view kRadioOff = "( ) ", kRadioOn = "(\x07) ";
constexpr std::string_view kCheckOff = "[ ] ", kCheckOn = "[\xFB] ";
// The length of each mark string above. DrawField and Hit both measure with it, so a longer mark
// needs a new value here.
constexpr int kMarkWidth = 4;

}  // namespace

int InputForm::Add(Field field, int jumpKey) {
  // The jump key becomes Alt with the label's marked letter. A label without one gives 0, which
  // Run never matches.
  if (jumpKey == kJumpFromLabel) {
    char letter = MarkedLetter(field.label);
    jumpKey = letter != 0 ? vk::AltKey(letter) : 0;
  }
  field.jumpKey = jumpKey;
  fields_.push_back(std::move(field));
  return static_cast<int>(fields_.size());
}

int InputForm::AddText(int x, int y, int length, std::string_view label, std::string value,
                       bool upper, int jumpKey, int capacity) {
  // The label ends one blank before the field: with x = 20 and 6 visible characters it starts at
  // 13, ends at 18 and leaves column 19 free.
  Field f{Kind::kText, x, y, std::max(1, length), std::string(label),
          x - 1 - VisibleLength(label), y, 0};
  f.edit = EditField(std::move(value), capacity > 0 ? capacity : f.width, upper);
  return Add(std::move(f), jumpKey);
}

int InputForm::AddRadio(int x, int y, int width, std::string_view label, int labelX, int labelY,
                        std::vector<std::string> items, int chosen, int jumpKey) {
  Field f{Kind::kRadio, x, y, width, std::string(label), labelX, labelY, 0};
  f.items = std::move(items);
  // 0 means that no item is chosen, and an out-of-range number becomes that too. The bar then
  // starts on the first item.
  f.chosen = chosen >= 1 && chosen <= static_cast<int>(f.items.size()) ? chosen : 0;
  f.cursor = std::max(1, f.chosen);
  return Add(std::move(f), jumpKey);
}

int InputForm::AddChecks(int x, int y, int width, std::string_view label, int labelX, int labelY,
                         std::vector<std::string> items, std::vector<bool> marks, int jumpKey) {
  Field f{Kind::kChecks, x, y, width, std::string(label), labelX, labelY, 0};
  f.items = std::move(items);
  f.marks = std::move(marks);
  // Missing marks start unset and surplus ones are dropped. DrawField and Activate index the marks
  // by item number without a check, so both lists must have the same length.
  f.marks.resize(f.items.size(), false);
  return Add(std::move(f), jumpKey);
}

void InputForm::AddLabel(int x, int y, std::string_view text) { labels_.push_back({x, y, std::string(text)}); }

const std::string& InputForm::Text(int field) const {
  // The caller gets a reference, so the empty text has to outlive the call.
  static const std::string kNone;
  if (field < 1 || field > Fields()) return kNone;
  return fields_[static_cast<size_t>(field - 1)].edit.Text();
}

int InputForm::Chosen(int field) const {
  if (field < 1 || field > Fields()) return 0;
  return fields_[static_cast<size_t>(field - 1)].chosen;
}

bool InputForm::Marked(int field, int item) const {
  if (field < 1 || field > Fields()) return false;
  const Field& f = fields_[static_cast<size_t>(field - 1)];
  return item >= 1 && item <= static_cast<int>(f.marks.size()) && f.marks[static_cast<size_t>(item - 1)];
}

void InputForm::DrawField(Toolkit& tk, const Field& f, bool focused) const {
  const Scheme& s = tk.Colors();
  tk.WriteMarked(f.labelX, f.labelY, s.dialogMarked, s.dialogText, f.label);
  if (f.kind == Kind::kText) {
    f.edit.Draw(tk, f.x, f.y, f.width, s.field, focused);
    return;
  }
  int width = f.width;
  // A list grows to its widest item whatever width was given. Hit repeats this calculation, and
  // the two must agree or clicks would miss what is drawn.
  for (const std::string& item : f.items) width = std::max(width, kMarkWidth + VisibleLength(item));
  for (size_t k = 0; k < f.items.size(); ++k) {
    const int item = static_cast<int>(k) + 1;
    const bool on = f.kind == Kind::kRadio ? f.chosen == item : static_cast<bool>(f.marks[k]);
    std::string text(f.kind == Kind::kRadio ? (on ? kRadioOn : kRadioOff) : (on ? kCheckOn : kCheckOff));
    text += StripMarks(f.items[k]);
    text.resize(static_cast<size_t>(width), ' ');
    const bool bar = focused && f.cursor == item;
    tk.WriteAttr(f.x, f.y + item - 1, bar ? s.choiceBar : s.dialogText, text);
    if (bar) {
      // The cursor sits on the mark itself, between the brackets.
      tk.MoveCursor(f.x + 1, f.y + item - 1);
      tk.Screen().cursor.visible = true;
    }
  }
}

void InputForm::Draw(Toolkit& tk) const {
  const Scheme& s = tk.Colors();
  for (const Label& l : labels_) tk.WriteMarked(l.x, l.y, s.dialogMarked, s.dialogText, l.text);
  // Hidden before the fields are drawn, because only the focused field turns it on again; after
  // them, this would hide it for good.
  tk.Screen().cursor.visible = false;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (static_cast<int>(i) != focus_) DrawField(tk, fields_[i], false);
  if (!fields_.empty()) DrawField(tk, fields_[static_cast<size_t>(focus_)], true);
}

bool InputForm::Hit(int x, int y, int& field, int& item) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    // The outputs are written while searching, so they mean something only when the result is
    // true. For a text field `item` says nothing.
    field = static_cast<int>(i);
    if (f.kind == Kind::kText) {
      if (y == f.y && x >= f.x && x < f.x + f.width) return true;
      continue;
    }
    int width = f.width;
    for (const std::string& it : f.items) width = std::max(width, kMarkWidth + VisibleLength(it));
    item = y - f.y + 1;
    if (x >= f.x && x < f.x + width && item >= 1 && item <= static_cast<int>(f.items.size())) return true;
  }
  return false;
}

void InputForm::Activate(Field& f) {
  // The bar stands on 1 even in an empty list, so without this test the code below would reach for
  // an item that does not exist.
  if (f.items.empty()) return;
  if (f.kind == Kind::kRadio) {
    f.chosen = f.cursor;
  } else {
    const size_t k = static_cast<size_t>(f.cursor - 1);
    f.marks[k] = !f.marks[k];
  }
}

void InputForm::Run(Toolkit& tk, int start) {
  if (fields_.empty()) return;
  // std::clamp needs at least one field, which the return above ensures.
  focus_ = std::clamp(start, 1, Fields()) - 1;
  const int n = Fields();
  // -1 matches no field, so the first round enters the starting field too.
  int entered = -1;  // the field whose entry was last seen
  for (;;) {
    if (entered != focus_) {
      // A text field entered by a key: the cursor at the end, the next
      // typed character replaces the text (a click places the cursor).
      Field& now = fields_[static_cast<size_t>(focus_)];
      if (now.kind == Kind::kText) now.edit.Enter();
      entered = focus_;
    }
    Draw(tk);
    Field& f = fields_[static_cast<size_t>(focus_)];
    InputEvent ev = tk.WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      int field = 0, item = 0;
      if (!Hit(ev.x, ev.y, field, item)) continue;
      focus_ = field;
      // Marks the field as entered already. Otherwise the next round would call Enter, moving the
      // cursor from the clicked place to the end and letting the next character replace the text.
      entered = field;
      Field& g = fields_[static_cast<size_t>(field)];
      if (g.kind == Kind::kText) {
        g.edit.SetCursorPos(g.edit.PosAt(g.x, ev.x));
      } else {
        g.cursor = item;
        Activate(g);
      }
      continue;
    }
    const int key = ev.key;
    if (key == vk::kKeyEsc) break;
    // Enter only moves on to the next field, like Tab; it does not finish the form.
    if (key == vk::kKeyTab || key == vk::kKeyEnter) {
      focus_ = (focus_ + 1) % n;
      continue;
    }
    if (key == vk::kKeyShiftTab) {
      // Adding n avoids a negative remainder: from field 0 of 3, (0 + 3 - 1) % 3 gives 2.
      focus_ = (focus_ + n - 1) % n;
      continue;
    }
    // Jump keys come before the field's own keys, so they work from inside a text field. If two
    // fields share one, the first added wins.
    auto jump = std::find_if(fields_.begin(), fields_.end(),
                             [&](const Field& g) { return g.jumpKey != 0 && g.jumpKey == key; });
    if (jump != fields_.end()) {
      focus_ = static_cast<int>(jump - fields_.begin());
      continue;
    }
    if (f.kind == Kind::kText) {
      // A text field has one row, so Up and Down leave it and wrap around the form. In a list they
      // move the bar and stop at its ends.
      if (key == vk::kKeyUp) focus_ = (focus_ + n - 1) % n;
      else if (key == vk::kKeyDown) focus_ = (focus_ + 1) % n;
      else if (f.edit.HandleKey(key) && f.edit.Refused()) tk.Beep();
      continue;
    }
    const int count = static_cast<int>(f.items.size());
    switch (key) {
      // Moving the bar changes no value, not even in a radio group; that takes Space or a click.
      case vk::kKeyUp: f.cursor = std::max(1, f.cursor - 1); break;
      case vk::kKeyDown: f.cursor = std::min(count, f.cursor + 1); break;
      case vk::kKeyHome: f.cursor = 1; break;
      case vk::kKeyEnd: f.cursor = std::max(1, count); break;
      case vk::kKeySpace: Activate(f); break;
      default: break;
    }
  }
  Draw(tk);
  // Nothing has the focus any more: the last field drawn plain, no cursor.
  DrawField(tk, fields_[static_cast<size_t>(focus_)], false);
  // Draw switched the cursor on for the focused field, and drawing that field plain does not
  // switch it off.
  tk.Screen().cursor.visible = false;
}

}  // namespace zb::toolkit
