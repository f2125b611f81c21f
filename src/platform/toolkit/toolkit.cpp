/*
 * Draws text, boxes and frames into one screen buffer in memory and runs the loops that wait for
 * keys and mouse clicks. Text and box drawing ends in Put, which drops cells off the screen, so
 * shapes may hang over an edge. Slots, regions and the remembered cursor are copies from that
 * buffer; putting one back changes the buffer alone, and the terminal follows at the next Flush.
 * The input loops flush, poll the back end, let TerminalKey take the suspend and redraw keys, and
 * return what is left to the caller.
 */
#include "platform/toolkit/toolkit.h"

#include <algorithm>

#include "platform/toolkit/marked.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using video::Cell;
using video::InputEvent;
using video::ScreenBuffer;

namespace {

// Frame characters (CP437): corners top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical.
struct FrameChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr FrameChars kBlank{' ', ' ', ' ', ' ', ' ', ' '};

// Other numbers give single lines, even menu style 5, so a menu style must be turned into a frame
// style first.
const FrameChars& CharsOf(int kind) {
  if (kind == kFrameBlank) return kBlank;
  return kind == kFrameDouble ? kDouble : kSingle;
}

constexpr video::CursorState kHomeCursor{};

}  // namespace

// The back end is held by reference and must outlive the toolkit. Its colour ability is asked only
// here; a later change needs SetScheme.
Toolkit::Toolkit(video::Backend& backend)
    : backend_(backend), scheme_(backend.HasColor() ? kColorScheme : kMonoScheme) {}

void Toolkit::Put(int x, int y, uint8_t ch, std::optional<uint8_t> attr) {
  if (!ScreenBuffer::Inside(x, y)) return;
  Cell& cell = screen_.At(x, y);
  cell.ch = ch;
  if (attr) cell.attr = *attr;
}

// --- screen writing -----------------------------------------------------------

void Toolkit::FillScreen(uint8_t attr, uint8_t ch) {
  for (auto& row : screen_.cells)
    for (Cell& cell : row) cell = Cell{ch, attr};
}

void Toolkit::ClearBox(int x1, int y1, int x2, int y2, uint8_t attr) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(x, y, ' ', attr);
}

void Toolkit::PaintRow(int row, uint8_t attr) { ClearBox(1, row, video::kCols, row, attr); }

void Toolkit::DrawFrame(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark, int kind) {
  if (x2 <= x1 || y2 <= y1) return;
  const FrameChars& c = CharsOf(kind);
  for (int x = x1 + 1; x < x2; ++x) {
    Put(x, y1, c.h, light);
    Put(x, y2, c.h, dark);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(x1, y, c.v, light);
    Put(x2, y, c.v, dark);
  }
  Put(x1, y1, c.tl, light);
  Put(x1, y2, c.bl, light);
  Put(x2, y1, c.tr, dark);
  Put(x2, y2, c.br, dark);
}

void Toolkit::DrawBox(int x1, int y1, int x2, int y2, uint8_t fillAttr, uint8_t frameAttr,
                      int style) {
  ClearBox(x1, y1, x2, y2, fillAttr);
  // With the frame one column in on both sides, the narrowest framed box has x2 - x1 = 5: from 10
  // to 15 it takes columns 11 and 14.
  if (x2 - x1 <= 4 || y2 - y1 <= 1) return;
  DrawFrame(x1 + 1, y1, x2 - 1, y2, fillAttr, frameAttr,
            style == kFrameDouble ? kFrameDouble : kFrameSingle);
}

void Toolkit::DrawWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style) {
  ClearBox(x1, y1, x2, y2, attr);
  DrawFrame(x1, y1, x2, y2, attr, attr, style);
}

void Toolkit::DrawShadow(int x1, int y1, int x2, int y2) {
  auto shade = [&](int x, int y) {
    if (ScreenBuffer::Inside(x, y)) screen_.At(x, y).attr = scheme_.shadow;
  };
  for (int y = y1 + 1; y <= y2 + 1; ++y) {
    shade(x2 + 1, y);
    shade(x2 + 2, y);
  }
  // Stops at x2 because the loop above already shaded the corner: for a box 10,5 to 20,8 it did
  // columns 21 and 22 down to row 9, leaving 12 to 20 here.
  for (int x = x1 + 2; x <= x2; ++x) shade(x, y2 + 1);
}

void Toolkit::WriteAt(int x, int y, std::string_view text) {
  for (char c : text) Put(x++, y, static_cast<uint8_t>(c), std::nullopt);
}

void Toolkit::WriteAttr(int x, int y, uint8_t attr, std::string_view text) {
  std::optional<uint8_t> a;
  if (attr != 0) a = attr;
  for (char c : text) Put(x++, y, static_cast<uint8_t>(c), a);
}

void Toolkit::WriteCentered(int row, uint8_t attr, std::string_view text) {
  int len = static_cast<int>(text.size());
  // Five characters start at (80 - 5) / 2 + 1 = 38, the odd blank falling on the right. 84
  // characters start at column -1, and Put cuts two at each end.
  WriteAttr((video::kCols - len) / 2 + 1, row, attr, text);
}

void Toolkit::WriteMarked(int x, int y, uint8_t markedAttr, uint8_t plainAttr,
                          std::string_view text) {
  bool marked = false;
  ForEachMarked(
      text,
      [&](char c) {
        Put(x++, y, static_cast<uint8_t>(c), marked ? markedAttr : plainAttr);
        return true;
      },
      [&] { marked = !marked; });
}

void Toolkit::MoveCursor(int x, int y) {
  screen_.cursor.x = std::clamp(x, 1, video::kCols);
  screen_.cursor.y = std::clamp(y, 1, video::kRows);
}

// --- saved screens and the cursor -----------------------------------------------

void Toolkit::SaveScreen(int slot) {
  if (slot < 1 || slot > kSlots) return;
  slots_[slot - 1] = screen_;
}

void Toolkit::RestoreScreen(int slot) {
  if (!SlotFilled(slot)) return;
  screen_ = *slots_[slot - 1];
}

bool Toolkit::SlotFilled(int slot) const {
  return slot >= 1 && slot <= kSlots && slots_[slot - 1].has_value();
}

// One cursor is remembered, so calls do not nest: a second HideCursor before RestoreCursor would
// remember it as already hidden.
void Toolkit::HideCursor() {
  hiddenCursor_ = screen_.cursor;
  screen_.cursor.visible = false;
}

void Toolkit::RestoreCursor() { screen_.cursor = hiddenCursor_; }

void Toolkit::ResetVideoMode() {
  FillScreen(0x07, ' ');
  screen_.cursor = kHomeCursor;
}

Toolkit::Region Toolkit::SaveRegion(int x1, int y1, int x2, int y2) const {
  Region r;
  r.x1 = std::max(x1, 1);
  r.y1 = std::max(y1, 1);
  r.x2 = std::min(x2, video::kCols);
  r.y2 = std::min(y2, video::kRows);
  r.cursor = screen_.cursor;
  // Cells are stored row by row, the order in which RestoreRegion reads them back. A rectangle
  // wholly off the screen stores none, and restoring it moves only the cursor.
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) r.cells.push_back(screen_.At(x, y));
  return r;
}

void Toolkit::RestoreRegion(const Region& r) {
  // SaveRegion kept the rectangle on the screen.
  size_t i = 0;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) screen_.cells[y - 1][x - 1] = r.cells[i++];
  screen_.cursor = r.cursor;
}

// --- hooks, devices, input ---------------------------------------------------------

void Toolkit::ShowMouse() {
  if (backend_.HasMouse()) backend_.ShowMouse(true);
}

void Toolkit::SetFastTypematic() { backend_.SetTypematic(250, 30); }

void Toolkit::Flush() { backend_.Flush(screen_); }

bool Toolkit::CallHelp() {
  if (!helpHook_) return false;
  // The hook may replace itself (it stays installed until the next one).
  HelpHook hook = helpHook_;
  hook();
  return true;
}

bool Toolkit::TerminalKey(const InputEvent& ev) {
  if (ev.kind != InputEvent::kKey) return false;
  if (ev.key == kKeySuspend) {
    backend_.SuspendToShell();
    return true;
  }
  if (ev.key == kKeyRedraw) {
    Flush();
    backend_.Redraw();
    return true;
  }
  return false;
}

int Toolkit::ReadKeyDirect() {
  Flush();
  for (;;) {
    InputEvent ev = backend_.Poll(-1);
    if (TerminalKey(ev)) continue;
    if (ev.kind == InputEvent::kKey) return ev.key;
    // The wait has no time limit and nothing draws during it, so the Flush before the loop is
    // enough until a resize calls for another.
    if (ev.kind == InputEvent::kResize) Flush();
  }
}

void Toolkit::WaitForEsc() {
  Flush();
  while (ReadKeyDirect() != video::kKeyEsc) {
  }
  // Brings back what the last HideCursor remembered, so callers hide the cursor before this wait.
  RestoreCursor();
}

InputEvent Toolkit::WaitInput() {
  for (;;) {
    // Runs before the Flush so that what the hook draws shows in the same round. It also runs once
    // before the first poll, even when a key is already waiting.
    if (idleHook_) idleHook_();
    Flush();
    InputEvent ev = backend_.Poll(kIdlePollMs);
    if (TerminalKey(ev)) continue;
    if (ev.kind == InputEvent::kKey || ev.kind == InputEvent::kMouse) return ev;
    // Nothing, or a resize: the next round flushes the screen again.
  }
}

}  // namespace zb::toolkit
