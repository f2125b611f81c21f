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
  refused_ = false;
  const bool handled = Edit(key);
  if (handled) replace_ = false;
  return handled;
}

bool EditField::Edit(int key) {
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
  if (insert_ || pos_ == len) {
    if (len >= capacity_) {
      refused_ = true;  // full: the key is taken, dropped, and the caller beeps
      return true;
    }
    text_.insert(text_.begin() + pos_, c);
  } else {
    text_[static_cast<size_t>(pos_)] = c;
  }
  ++pos_;
  return true;
}

void EditField::Scroll() const {
  const int len = static_cast<int>(text_.size());
  if (len < width_ || (len == width_ && capacity_ <= width_)) {
    // The text and the cursor behind it fit, or a full field shows its
    // cursor on the last character: never scroll.
    scroll_ = 0;
    return;
  }
  // No empty columns at the end while text lies before the first one.
  scroll_ = std::clamp(scroll_, 0, len - width_ + 1);
  // The cursor stays on a column of text, never on a mark: a mark stands
  // in the first column when text lies before it, in the last when text
  // lies after it (fields of one or two columns have none).
  const bool marks = width_ >= 3;
  const int first = marks && scroll_ > 0 ? 1 : 0;
  const int last = marks && scroll_ + width_ < len ? width_ - 2 : width_ - 1;
  if (pos_ - scroll_ < first) {
    scroll_ = pos_;
    if (marks && scroll_ > 0) --scroll_;
  } else if (pos_ - scroll_ > last) {
    scroll_ = pos_ - (width_ - 1);
    if (marks && scroll_ + width_ < len) ++scroll_;
  }
}

void EditField::Draw(Toolkit& tk, int x, int y, int width, uint8_t attr, bool focused) const {
  width_ = std::max(width, 1);
  Scroll();
  const size_t from = std::min(static_cast<size_t>(scroll_), text_.size());
  std::string shown = text_.substr(from, static_cast<size_t>(width_));
  const size_t textCells = shown.size();
  shown.resize(static_cast<size_t>(width_), ' ');
  if (width_ >= 3) {
    if (scroll_ > 0) shown.front() = static_cast<char>(kMoreLeft);
    if (from + static_cast<size_t>(width_) < text_.size()) shown.back() = static_cast<char>(kMoreRight);
  }
  tk.WriteAttr(x, y, attr, shown);
  if (focused && replace_) {
    // The text that the next typed character replaces shows inverted.
    const uint8_t inverted = static_cast<uint8_t>(((attr & 0x0F) << 4 | attr >> 4) & 0x7F);
    tk.WriteAttr(x, y, inverted, shown.substr(0, textCells));
  }
  if (focused) {
    tk.MoveCursor(x + std::clamp(pos_ - scroll_, 0, width_ - 1), y);
    tk.Screen().cursor.visible = true;
    tk.Screen().cursor.shape = insert_ ? kCursorInsert : kCursorOverwrite;
  }
}

int EditField::PosAt(int x, int column) const {
  // With scroll_ 3 and x 20, column 25 is position 8; clicks behind the text give its end.
  return std::clamp(scroll_ + column - x, 0, static_cast<int>(text_.size()));
}

}  // namespace zb::toolkit
