/*
 * Keeps a bar position and a scroll position over a vector of items that belongs to the caller.
 * SetItems stores only the pointer, so the vector must outlive its use here. Bar movements go
 * through SetCurrent, which clamps the item and lets Scroll bring it into view, so Draw and ItemAt
 * can work from top_ alone.
 */
#include "platform/toolkit/list_view.h"

#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

namespace vk = zb::video;

ListView::ListView(int x, int y1, int y2, int width, bool marking)
    : x_(x), y1_(y1), y2_(std::max(y1, y2)), width_(std::max(1, width)), marking_(marking) {}

void ListView::SetItems(const std::vector<ListItem>* items) {
  items_ = items;
  top_ = 1;
  current_ = Count() > 0 ? 1 : 0;
}

void ListView::SetCurrent(int item) {
  current_ = Count() == 0 ? 0 : std::clamp(item, 1, Count());
  Scroll();
}

void ListView::Scroll() {
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + Rows()) top_ = current_ - Rows() + 1;
  // Stops the last page from running past the end: 20 items in 5 rows allow top_ up to 16. With
  // fewer items than rows, or none, top_ is 1.
  top_ = std::max(1, std::min(top_, Count() - Rows() + 1));
}

bool ListView::Move(int key) {
  const int n = Count();
  int to = current_;
  switch (key) {
    case vk::kKeyUp: to = current_ - 1; break;
    case vk::kKeyDown: to = current_ + 1; break;
    case vk::kKeyPgUp: to = current_ - Rows(); break;
    case vk::kKeyPgDn: to = current_ + Rows(); break;
    case vk::kKeyHome: to = 1; break;
    case vk::kKeyEnd: to = n; break;
    default: return false;
  }
  // The target may lie outside the list, since SetCurrent clamps it. An empty list still reports
  // the key as used.
  if (n > 0) SetCurrent(to);
  return true;
}

bool ListView::JumpToLetter(int key) {
  if (key <= ' ' || key > 255) return false;
  const unsigned char want = UpperCp437(static_cast<unsigned char>(key));
  const int n = Count();
  for (int step = 1; step <= n; ++step) {
    // With 5 items and the bar on 4 the order is 5, 1, 2, 3, 4, so the current item is tried last.
    int i = (current_ - 1 + step) % n + 1;
    const std::string& t = (*items_)[static_cast<size_t>(i - 1)].text;
    if (!t.empty() && UpperCp437(static_cast<unsigned char>(t[0])) == want) {
      SetCurrent(i);
      return true;
    }
  }
  return false;
}

int ListView::ItemAt(int x, int y) const {
  if (y < y1_ || y > y2_ || x < x_ || x >= x_ + width_ + (marking_ ? 1 : 0)) return 0;
  int i = top_ + (y - y1_);
  return i <= Count() ? i : 0;
}

void ListView::Draw(Toolkit& tk, bool focused) const {
  const Scheme& s = tk.Colors();
  const int cellWidth = width_ + (marking_ ? 1 : 0);
  for (int row = 0; row < Rows(); ++row) {
    const int i = top_ + row;
    std::string cell;
    uint8_t attr = s.listItem;
    if (i <= Count()) {
      const ListItem& item = (*items_)[static_cast<size_t>(i - 1)];
      if (marking_) cell += item.marked ? kMarkSign : ' ';
      cell += item.text;
      const bool bar = focused && i == current_;
      attr = item.marked ? (bar ? s.listBarMarked : s.listMarked) : (bar ? s.listBar : s.listItem);
    }
    // Pads short texts, cuts long ones and blanks the rows below the last item.
    cell.resize(static_cast<size_t>(cellWidth), ' ');
    tk.WriteAttr(x_, y1_ + row, attr, cell);
  }
}

}  // namespace zb::toolkit
