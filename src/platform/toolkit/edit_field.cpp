/*
 * Edits one line of text by key codes and draws the part of it that fits. HandleKey passes a key
 * to Edit, which changes text and cursor; Draw then moves the view so that the cursor stays
 * visible. PosAt uses that view to turn a click into a text position, so it is only meaningful
 * after a Draw.
 */
#include "platform/toolkit/edit_field.h"

#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

namespace vk = zb::video;

// The sizes come from text_, as the parameter has been moved from; this needs text_ declared
// before capacity_ and pos_.
EditField::EditField(std::string text, int capacity, bool upper)
    : text_(std::move(text)),
      capacity_(std::max(capacity, static_cast<int>(text_.size()))),
      upper_(upper),
      pos_(static_cast<int>(text_.size())) {}

void EditField::SetCursorPos(int pos) {
  pos_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
  replace_ = false;
}

void EditField::Enter() {
  pos_ = static_cast<int>(text_.size());
  replace_ = true;
}

namespace {
bool Typed(int key) { return key >= 32 && key <= 255 && key != 127; }
}  // namespace

bool EditField::HandleKey(int key) {
  // Edit reads replace_, so it is cleared afterwards, and an unhandled key leaves it set.
  const bool handled = Edit(key);
  if (handled) replace_ = false;
  return handled;
}

bool EditField::Edit(int key) {
  // A typed character goes on below and becomes the first of the emptied text.
  if (key == vk::kKeyClearField || (replace_ && Typed(key))) {
    text_.clear();
    pos_ = 0;
    if (key == vk::kKeyClearField) return true;
  }
  const int len = static_cast<int>(text_.size());
  switch (key) {
    case vk::kKeyLeft: if (pos_ > 0) --pos_; return true;
    case vk::kKeyRight: if (pos_ < len) ++pos_; return true;
    case vk::kKeyHome: pos_ = 0; return true;
    case vk::kKeyEnd: pos_ = len; return true;
    case vk::kKeyIns: insert_ = !insert_; return true;
    case vk::kKeyBackspace:
      if (pos_ > 0) text_.erase(static_cast<size_t>(--pos_), 1);
      return true;
    case vk::kKeyDel:
      if (pos_ < len) text_.erase(static_cast<size_t>(pos_), 1);
      return true;
    default: break;
  }
  if (!Typed(key)) return false;
  char c = static_cast<char>(upper_ ? UpperCp437(static_cast<unsigned char>(key)) : key);
  // At the end there is nothing to overwrite, so overwrite mode appends and obeys the capacity
  // too.
  if (insert_ || pos_ == len) {
    if (len >= capacity_) return true;  // full: the key is taken and dropped
    text_.insert(text_.begin() + pos_, c);
  } else {
    text_[static_cast<size_t>(pos_)] = c;
  }
  ++pos_;
  return true;
}

void EditField::Draw(Toolkit& tk, int x, int y, int width, uint8_t attr, bool focused) {
  width_ = std::max(width, 1);
  if (capacity_ <= width_) {
    scroll_ = 0;  // everything fits: never scroll
  } else {
    if (pos_ < scroll_) scroll_ = pos_;
    // With width 10 and the cursor at 12, scroll_ becomes 3 and the cursor stands in the last
    // column.
    if (pos_ >= scroll_ + width_) scroll_ = pos_ - width_ + 1;
  }
  std::string shown = text_.substr(std::min(static_cast<size_t>(scroll_), text_.size()));
  shown.resize(static_cast<size_t>(width_), ' ');
  tk.WriteAttr(x, y, attr, shown);
  // Inverting swaps the two colour halves and clears the top bit: 0x1F becomes 0x71.
  if (focused && replace_) {
    // The text that the next typed character replaces shows inverted.
    const uint8_t inverted = static_cast<uint8_t>(((attr & 0x0F) << 4 | attr >> 4) & 0x7F);
    tk.WriteAttr(x, y, inverted, shown.substr(0, std::min(text_.size() - static_cast<size_t>(scroll_), shown.size())));
  }
  if (focused) {
    // A full field that never scrolls has its cursor one past the last column; it is held on that
    // column.
    tk.MoveCursor(x + std::min(pos_ - scroll_, width_ - 1), y);
    tk.Screen().cursor.visible = true;
    tk.Screen().cursor.shape = insert_ ? kCursorInsert : kCursorOverwrite;
  }
}

int EditField::PosAt(int x, int column) const {
  // With scroll_ 3 and x 20, column 25 is position 8; clicks behind the text give its end.
  return std::clamp(scroll_ + column - x, 0, static_cast<int>(text_.size()));
}

}  // namespace zb::toolkit
