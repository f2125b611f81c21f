// A scrolling list of one-line items in a rectangle, with a bar, optional
// marks and the usual movement keys. The mark list, the pickers and the
// form's groups are built on it.
#pragma once

#include <string>
#include <vector>

namespace zb::toolkit {

class Toolkit;

struct ListItem {
  std::string text;
  bool marked = false;
};

class ListView {
 public:
  // The items are shown from column x, rows y1..y2, each `width` columns
  // wide; with marking a mark column stands in front of every item.
  ListView(int x, int y1, int y2, int width, bool marking);

  void SetItems(const std::vector<ListItem>* items);
  int Current() const { return current_; }  // 1-based, 0 when empty
  void SetCurrent(int item);
  int Count() const { return items_ ? static_cast<int>(items_->size()) : 0; }
  int Rows() const { return y2_ - y1_ + 1; }

  // Up, Down, PgUp, PgDn, Home, End; false for any other key.
  bool Move(int key);
  // Moves the bar to the next item after the current one whose text begins
  // with the letter (either case), wrapping around; false when none does.
  bool JumpToLetter(int key);
  // The item under a click, or 0.
  int ItemAt(int x, int y) const;

  void Draw(Toolkit& tk, bool focused) const;

 private:
  void Scroll();

  int x_, y1_, y2_, width_;
  bool marking_;
  const std::vector<ListItem>* items_ = nullptr;
  int current_ = 0;
  int top_ = 1;  // first item shown
};

// The mark sign (CP437 check sign) shown in front of marked items.
constexpr char kMarkSign = static_cast<char>(0xFB);

}  // namespace zb::toolkit
