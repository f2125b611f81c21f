// MenuChoose: a framed menu with a bar, hotkeys, a key hook and the mouse.
#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using video::InputEvent;
namespace vk = zb::video;

namespace {

// The hotkey of an item: its first capital letter A..Z, or 0.
char HotkeyOf(const std::string& item) {
  for (char c : item)
    if (c >= 'A' && c <= 'Z') return c;
  return 0;
}

// Screen geometry of a menu, with items numbered from 1 and filled in row by row. LayOut works it
// out anew for each drawing call, so the menu must not change its size while it is on the screen,
// or the mouse test and the saved region in MenuChoose no longer match it.
struct MenuLayout {
  int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  int perLine = 1;
  int cellWidth = 1;  // margin + item + margin
  bool shadow = false;
  int frame = kFrameSingle;
  // With 3 items per line, item 5 stands in the second column (4 % 3 = 1) of the second row (4 / 3
  // = 1).
  int ItemX(int i) const { return x1 + 1 + ((i - 1) % perLine) * cellWidth; }
  int ItemY(int i) const { return y1 + 1 + (i - 1) / perLine; }
};

MenuLayout LayOut(const Menu& m) {
  MenuLayout l;
  const int n = static_cast<int>(m.items.size());
  l.perLine = std::max(1, m.picksPerLine);
  // Rounded up, so a last line that is not full gets its row: 7 items at 3 per line need 3 rows.
  const int rows = (n + l.perLine - 1) / l.perLine;
  int itemWidth = 0;
  for (const std::string& item : m.items) itemWidth = std::max(itemWidth, static_cast<int>(item.size()));
  const int margin = std::max(0, m.margin);
  l.cellWidth = itemWidth + 2 * margin;
  int inner = std::max(l.perLine * l.cellWidth, static_cast<int>(m.title.size()) + 2);
  inner = std::min(inner, vk::kCols - 2);
  // When the screen limits the inner width, the cells shrink to share it: 4 cells of 25 columns in
  // 78 become 19 each, and DrawMenuItem cuts the texts to that.
  l.cellWidth = std::min(l.cellWidth, inner / l.perLine);
  const int w = inner + 2;
  const int h = std::min(rows + 2, vk::kRows);
  // A position of 0 or less centres the menu; any other is moved back if the frame would pass the
  // screen edge. On 80 columns a menu 30 wide is centred at column 26, and left = 60 becomes 51.
  l.x1 = m.left <= 0 ? (vk::kCols - w) / 2 + 1 : std::min(m.left, vk::kCols - w + 1);
  l.y1 = m.top <= 0 ? (vk::kRows - h) / 2 + 1 : std::min(m.top, vk::kRows - h + 1);
  l.x2 = l.x1 + w - 1;
  l.y2 = l.y1 + h - 1;
  l.shadow = m.style == kMenuStyleShadowSingle || m.style == kMenuStyleShadowDouble;
  l.frame = m.style == kFrameBlank ? kFrameBlank
            : (m.style == kFrameDouble || m.style == kMenuStyleShadowDouble) ? kFrameDouble
                                                                               : kFrameSingle;
  return l;
}

// The item under the bar at the start: `choice`, or 1 when out of range; an
// empty item gives the next one that is not.
int FirstChoice(const Menu& menu, int choice) {
  const int n = static_cast<int>(menu.items.size());
  int current = (choice < 1 || choice > n) ? 1 : choice;
  // The count of tries ends the search when every item is empty.
  for (int tries = 0; tries < n && menu.items[static_cast<size_t>(current - 1)].empty(); ++tries) current = current % n + 1;
  return current;
}

}  // namespace

void Toolkit::DrawMenuFrame(const Menu& menu) {
  const MenuLayout l = LayOut(menu);
  ClearBox(l.x1, l.y1, l.x2, l.y2, scheme_.menuItem);
  DrawFrame(l.x1, l.y1, l.x2, l.y2, scheme_.menuLight, scheme_.menuDark, l.frame);
  if (l.shadow) DrawShadow(l.x1, l.y1, l.x2, l.y2);
  if (!menu.title.empty()) {
    std::string t = menu.title.substr(0, static_cast<size_t>(l.x2 - l.x1 - 1));
    WriteAttr(l.x1 + (l.x2 - l.x1 + 1 - static_cast<int>(t.size())) / 2, l.y1, scheme_.menuTitle, t);
  }
}

void Toolkit::DrawMenuItem(const Menu& menu, int i, bool bar) {
  const MenuLayout l = LayOut(menu);
  // Items that would fall on or below the bottom frame line are not drawn; itemAt leaves them out
  // in the same way.
  if (l.ItemY(i) >= l.y2) return;
  const int margin = std::max(0, menu.margin);
  const std::string& item = menu.items[static_cast<size_t>(i - 1)];
  std::string cell(static_cast<size_t>(margin), ' ');
  cell += item;
  cell.resize(static_cast<size_t>(l.cellWidth), ' ');
  WriteAttr(l.ItemX(i), l.ItemY(i), bar ? scheme_.menuBar : scheme_.menuItem, cell);
  size_t hot = item.find(HotkeyOf(item));
  // An item without a hotkey has no position in hot, so the test for 0 must come before hot is
  // used. The letter is written after the cell, which would otherwise cover it.
  if (HotkeyOf(item) != 0 && margin + static_cast<int>(hot) < l.cellWidth)
    WriteAttr(l.ItemX(i) + margin + static_cast<int>(hot), l.ItemY(i),
              bar ? scheme_.menuBarHot : scheme_.menuHot, item.substr(hot, 1));
}

void Toolkit::DrawMenu(const Menu& menu, int choice) {
  const int n = static_cast<int>(menu.items.size());
  if (n == 0) return;
  DrawMenuFrame(menu);
  const int current = FirstChoice(menu, choice);
  for (int i = 1; i <= n; ++i) DrawMenuItem(menu, i, i == current);
}

// Sets choice to the item under the bar at the end, also after Esc. result stays 0 for Enter, a
// click or a hotkey unless the key hook sets it, and is 1 after Esc or for a menu without items,
// which leaves choice as it was.
void Toolkit::MenuChoose(Menu& menu, bool eraseAfter, int& choice, int& result) {
  const int n = static_cast<int>(menu.items.size());
  result = 0;
  if (n == 0) {
    result = 1;
    return;
  }
  const MenuLayout l = LayOut(menu);
  // The shadow needs two more columns and one more row, which have to be saved as well to be
  // erased later.
  Region saved = SaveRegion(l.x1, l.y1, l.x2 + (l.shadow ? 2 : 0), l.y2 + (l.shadow ? 1 : 0));

  auto empty = [&](int i) { return menu.items[static_cast<size_t>(i - 1)].empty(); };
  // The next item in direction `step` that is not empty, wrapping around.
  auto move = [&](int from, int step) {
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
      // The second modulo brings a negative remainder back into range: of 5 items, from 1 by -1
      // gives -1, then 4, so item 5. Steps of a whole line wrap through the item numbers, so Down
      // from item 7 of 7 at 3 per line lands on item 3.
      i = ((i - 1 + step) % n + n) % n + 1;
      if (!empty(i)) return i;
    }
    return from;
  };

  DrawMenuFrame(menu);
  screen_.cursor.visible = false;
  auto itemAt = [&](int x, int y) {
    for (int i = 1; i <= n; ++i)
      if (y == l.ItemY(i) && x >= l.ItemX(i) && x < l.ItemX(i) + l.cellWidth && y < l.y2) return i;
    return 0;
  };

  int current = FirstChoice(menu, choice);
  const int last = empty(n) ? move(n, -1) : n;
  bool done = false;
  while (!done) {
    for (int i = 1; i <= n; ++i)
      DrawMenuItem(menu, i, i == current);
    InputEvent ev = WaitInput();
    if (ev.kind == InputEvent::kMouse) {
      int i = itemAt(ev.x, ev.y);
      if (i != 0 && !empty(i)) {
        current = i;
        done = true;
      }
      continue;
    }
    int key = ev.key;
    if (menu.keyHook) {
      menu.keyHook(key, current, result);
      // A key that is 0 after the hook counts as dealt with: the menu is redrawn and waits for the
      // next input.
      if (key == 0) continue;
    }
    switch (key) {
      case vk::kKeyUp:
        current = move(current, -l.perLine);
        break;
      case vk::kKeyLeft:
        current = move(current, -1);
        break;
      case vk::kKeyDown:
        current = move(current, l.perLine);
        break;
      case vk::kKeyRight: case vk::kKeySpace:
        current = move(current, 1);
        break;
      case vk::kKeyHome:
        current = empty(1) ? move(1, 1) : 1;
        break;
      case vk::kKeyEnd:
        current = last;
        break;
      case vk::kKeyEnter:
        done = true;
        break;
      case vk::kKeyEsc:
        if (menu.escLeaves) {
          result = 1;
          done = true;
        } else {
          // A menu that Esc may not leave only moves the bar to its last item that is not empty.
          current = last;
        }
        break;
      default: {
        // Cut down to a char, a larger code could pass for a letter: 321 would become 65, which is
        // 'A'.
        if (key >= 256) break;
        char letter = static_cast<char>(UpperCp437(static_cast<unsigned char>(key)));
        if (letter < 'A' || letter > 'Z') break;
        // The search starts at the current item and wraps around, so among items with the same
        // hotkey the first one from the bar onwards is chosen, at once and without Enter.
        for (int step = 0; step < n; ++step) {
          int i = (current - 1 + step) % n + 1;
          if (HotkeyOf(menu.items[static_cast<size_t>(i - 1)]) == letter) {
            current = i;
            done = true;
            break;
          }
        }
        break;
      }
    }
  }
  choice = current;
  if (eraseAfter) {
    RestoreRegion(saved);
  } else {
    // The choice may have moved after the last drawing, by a click or a hotkey, so a menu that
    // stays on the screen is drawn once more with its final bar.
    for (int i = 1; i <= n; ++i)
      DrawMenuItem(menu, i, i == current);
    screen_.cursor = saved.cursor;
  }
}

}  // namespace zb::toolkit
