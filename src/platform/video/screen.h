// The PC text screen: 80x25 cells of a CP437 byte and an attribute, a cursor
// with position and shape, and the back end that shows it and reads input.
// Drawing only changes the buffer; Flush hands it to the back end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zb::video {

constexpr int kCols = 80;
constexpr int kRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // low nibble foreground, high nibble background
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int x = 1, y = 1;       // 1-based screen coordinates
  bool visible = true;
  int shape = 0x0607;     // start/end scan lines, as the video BIOS keeps them
  bool operator==(const CursorState&) const = default;
};

struct ScreenBuffer {
  std::array<std::array<Cell, kCols>, kRows> cells{};
  CursorState cursor;
  // 1-based access; coordinates outside the screen are ignored / give a blank
  // (a write there lands in a scratch cell that is reset at every such call).
  Cell& At(int x, int y) {
    if (!Inside(x, y)) return offscreen = Cell{};
    return cells[y - 1][x - 1];
  }
  const Cell& At(int x, int y) const {
    static const Cell kBlank{};
    return Inside(x, y) ? cells[y - 1][x - 1] : kBlank;
  }
  static bool Inside(int x, int y) { return x >= 1 && x <= kCols && y >= 1 && y <= kRows; }
  // The characters of row y from column x1 to x2 (tests read the screen back).
  std::string Text(int y, int x1 = 1, int x2 = kCols) const;

  Cell offscreen;  // target of writes outside the screen
};

// An input event: a key (DOS key code, see keys.h), a mouse click in cell
// coordinates, a resize, or nothing within the timeout.
struct InputEvent {
  enum Kind { kNone, kKey, kMouse, kResize } kind = kNone;
  int key = 0;               // kKey
  int x = 0, y = 0;          // kMouse: 1-based cell
  int button = 1;            // kMouse: 1 left, 2 middle, 3 right
};

// What a screen back end must do: the ncursesw terminal and the headless one
// for tests both implement it.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void Flush(const ScreenBuffer& screen) = 0;  // show what changed
  // Waits up to timeoutMs (-1 = forever, 0 = poll) for input.
  virtual InputEvent Poll(int timeoutMs) = 0;
  // True when a key is waiting (without taking it).
  virtual bool KeyWaiting() = 0;
  // How many keys are waiting (without taking them); a count that grows
  // tells of a key pressed meanwhile even when others were already there.
  virtual int KeysWaiting() { return KeyWaiting() ? 1 : 0; }
  // A descriptor that becomes readable when input arrives, for waits that
  // watch other things too; -1 where there is none.
  virtual int InputFd() { return -1; }
  virtual void Beep() = 0;                      // the speaker
  virtual void Tone(int hz, int ms) = 0;        // a tone (may just beep)
  virtual void Sleep(int ms) = 0;               // a pause (fake clock in tests)
  virtual void SetTypematic(int delayMs, int cps) = 0;  // harmless where absent
  virtual bool HasColor() const = 0;
  virtual bool HasMouse() const = 0;
  virtual void ShowMouse(bool on) = 0;
  // Leaves the terminal as it was found (also called from signal handlers'
  // cleanup path) and takes it over again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Ctrl+Z: hands the terminal back and stops the program as job control
  // expects; returns when the shell continues it, the screen shown whole
  // again. Nothing where there is no job control.
  virtual void SuspendToShell() {}
  // Ctrl+L: shows the whole screen again, whatever else wrote to the
  // terminal meanwhile.
  virtual void Redraw() {}
};

}  // namespace zb::video
