// The mark list window and the string list viewer.
#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using video::InputEvent;
namespace vk = zb::video;

namespace {

constexpr int kMaxColumn = 255;  // the viewer's left edge never passes it
constexpr int kRightButton = 3;
// The close mark on the viewer's top frame line.
constexpr std::string_view kCloseMark = "[\xFE]";

// Draws a list-coloured window with its frame on the edge and a title.
void DrawListFrame(Toolkit& tk, int x1, int y1, int x2, int y2, int style, std::string_view title) {
  const Scheme& s = tk.Colors();
  tk.ClearBox(x1, y1, x2, y2, s.listItem);
  tk.DrawFrame(x1, y1, x2, y2, s.listLight, s.listDark, style);
  if (!title.empty()) {
    // The title leaves at least four columns of the top line free: from x1 = 1 to x2 = 40 it may
    // have 36 characters and then starts at column 3. The max keeps a very narrow window from
    // turning a negative length into a huge size_t.
    std::string t = StripMarks(title).substr(0, static_cast<size_t>(std::max(0, x2 - x1 - 3)));
    tk.WriteAttr(x1 + (x2 - x1 + 1 - static_cast<int>(t.size())) / 2, y1, s.listTitle, t);
  }
}

}  // namespace

// Runs the list until Enter or Esc and returns that key. Marks are changed directly in the
// caller's items and current is written back for both keys, so Esc undoes nothing here; a caller
// that wants to cancel has to go by the returned key.
int Toolkit::RunList(const ListWindow& w, std::vector<ListItem>& items, int& current) {
  const int y2 = keepBottomRow_ ? std::min(w.y2, vk::kRows - 1) : w.y2;
  Region saved = SaveRegion(w.x1, w.y1, w.x2, y2);
  DrawListFrame(*this, w.x1, w.y1, w.x2, y2, w.frameStyle, w.title);
  // The frame takes two columns and the marks one more: x1 = 1, x2 = 40 leaves 38 columns for the
  // text, or 37 with marking.
  const int inside = std::max(1, w.x2 - w.x1 - 1 - (w.marking ? 1 : 0));
  const int width = w.itemWidth > 0 ? std::min(w.itemWidth, inside) : inside;
  ListView view(w.x1 + 1, w.y1 + 1, y2 - 1, width, w.marking);
  view.SetItems(&items);
  view.SetCurrent(current);
  screen_.cursor.visible = false;

  auto setMark = [&](int i, bool on) {
    if (w.marking && i >= 1 && i <= view.Count()) items[static_cast<size_t>(i - 1)].marked = on;
  };
  int ended = 0;
  while (ended == 0) {
    view.Draw(*this, true);
    // Runs on every pass after the list is drawn, even when the last key moved nothing, and gets 0
    // for an empty list.
    if (w.onCurrent) w.onCurrent(view.Current());
    InputEvent ev = WaitInput();
    const int i = view.Current();
    if (ev.kind == InputEvent::kMouse) {
      if (int hit = view.ItemAt(ev.x, ev.y); hit != 0) {
        view.SetCurrent(hit);
        setMark(hit, !items[static_cast<size_t>(hit - 1)].marked);
        // Without marks a click chooses the item and ends the list as Enter does; with marks it
        // only switches the mark and the list goes on.
        if (!w.marking) ended = vk::kKeyEnter;
      }
      continue;
    }
    const int key = ev.key;
    if (key == vk::kKeyEsc || key == vk::kKeyEnter) {
      // The order of the tests decides who gets a key: movement comes before marking, and marking
      // before the letter jump. In a marking list T and U therefore never jump to an item.
      ended = key;
    } else if (view.Move(key)) {
    } else if (w.marking && key == vk::kKeySpace && i != 0) {
      setMark(i, !items[static_cast<size_t>(i - 1)].marked);
    } else if (w.marking && (key == 'T' || key == 't')) {
      setMark(i, true);
    } else if (w.marking && (key == 'U' || key == 'u')) {
      setMark(i, false);
    } else if (w.marking && (key == vk::CtrlKey('T') || key == vk::CtrlKey('U'))) {
      for (ListItem& item : items) item.marked = key == vk::CtrlKey('T');
    } else {
      view.JumpToLetter(key);
    }
  }
  current = view.Current();
  RestoreRegion(saved);
  return ended;
}

// Shows the lines read-only until Esc, the right button or a click on the close mark. Only top and
// column change, and each pass redraws all the rows from them.
void Toolkit::BrowseList(const StringList& list, const BrowseWindow& w) {
  const int y2 = keepBottomRow_ ? std::min(w.y2, vk::kRows - 1) : w.y2;
  Region saved = SaveRegion(w.x1, w.y1, w.x2, y2);
  DrawListFrame(*this, w.x1, w.y1, w.x2, y2, w.frameStyle, w.title);
  WriteAttr(w.x1 + 2, w.y1, scheme_.listTitle, kCloseMark);
  screen_.cursor.visible = false;

  const int textX = w.x1 + 1;
  const int width = std::max(1, w.x2 - w.x1 - 1);
  const size_t headers = std::min<size_t>(w.headers.size(), 4);
  const size_t footers = std::min<size_t>(w.footers.size(), 4);
  const int firstRow = w.y1 + 1 + static_cast<int>(headers);
  const int lastRow = y2 - 1 - static_cast<int>(footers);
  // At least 1, so that paging still moves when headers and footers leave no row; the second test
  // in the drawing loop then keeps list lines off the footers.
  const int rows = std::max(1, lastRow - firstRow + 1);
  const int count = static_cast<int>(list.Count());
  const int lastTop = std::max(1, count - rows + 1);

  // Cuts the part of a line from a 1-based column on and pads it to the full width, so that it
  // overwrites what stood there before. "ABCDEF" from column 3 in 3 columns gives "CDE"; a line
  // that ends before the column gives blanks.
  auto fitted = [&](std::string_view text, int column) {
    std::string out;
    if (static_cast<int>(text.size()) >= column) out = std::string(text.substr(static_cast<size_t>(column - 1)));
    out.resize(static_cast<size_t>(width), ' ');
    return out;
  };
  // Headers and footers are written once, from column 1, and stay in place while the list scrolls
  // in either direction.
  for (size_t h = 0; h < headers; ++h)
    WriteAttr(textX, w.y1 + 1 + static_cast<int>(h), scheme_.listItem, fitted(w.headers[h], 1));
  for (size_t f = 0; f < footers; ++f)
    WriteAttr(textX, lastRow + 1 + static_cast<int>(f), scheme_.listItem, fitted(w.footers[f], 1));

  int top = 1;     // first line shown
  int column = 1;  // text column at the view's left edge
  for (;;) {
    for (int r = 0; r < rows && firstRow + r <= lastRow; ++r) {
      const int line = top + r;
      std::string text;
      uint8_t attr = scheme_.listItem;
      if (line <= count) {
        const size_t index = static_cast<size_t>(line - 1);
        text = list.items[index].text;
        if (w.tagColours && list.Tagged(index)) attr = scheme_.listTagged;
      }
      WriteAttr(textX, firstRow + r, attr, fitted(text, column));
    }
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      const bool onClose = ev.y == w.y1 && ev.x >= w.x1 + 2 &&
                           ev.x < w.x1 + 2 + static_cast<int>(kCloseMark.size());
      // This break leaves the input loop, while those in the switch below leave only the switch;
      // that is why Esc restores the screen and returns by itself.
      if (ev.button == kRightButton || onClose) break;
      continue;
    }
    switch (ev.key) {
      case vk::kKeyEsc: RestoreRegion(saved); return;
      case vk::kKeyUp: top = std::max(1, top - 1); break;
      case vk::kKeyDown: top = std::min(lastTop, top + 1); break;
      case vk::kKeyPgUp: top = std::max(1, top - rows); break;
      case vk::kKeyPgDn: top = std::min(lastTop, top + rows); break;
      case vk::kKeyCtrlPgUp: top = 1; break;
      case vk::kKeyCtrlPgDn: top = lastTop; break;
      case vk::kKeyLeft: column = std::max(1, column - 1); break;
      case vk::kKeyRight: column = std::min(kMaxColumn, column + 1); break;
      case vk::kKeyTab:
        // A step that would pass the limit is not taken at all: with width 78 the column goes 1,
        // 79, 157, 235 and stays there.
        if (column + width <= kMaxColumn) column += width;
        break;
      case vk::kKeyShiftTab: column = std::max(1, column - width); break;
      case vk::kKeyHome: column = 1; break;
      case vk::kKeyEnd: column = kMaxColumn; break;
      default: break;  // Enter and every other key: nothing
    }
  }
  RestoreRegion(saved);
}

}  // namespace zb::toolkit
