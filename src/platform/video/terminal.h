// The screen back end on a real terminal, through ncursesw: shows the 80x25
// buffer (CP437 as Unicode, DOS attributes as colours or the monochrome set),
// reads keys as DOS key codes and mouse clicks as cells, and always leaves the
// terminal as it found it (destructor, exit, fatal signals).
//
// A terminal smaller than 80x25 shows a request to enlarge it, and input is
// held back (keys beep) until it is large enough; a larger one shows the
// screen centred both ways, and mouse clicks are taken relative to it. The speaker is the terminal bell: Tone beeps and
// keeps the tone's duration as a pause, since a terminal has no pitch.
#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/video/key_decoder.h"
#include "platform/video/screen.h"

namespace zb::video {

// The library's key codes (those every terminal description knows) and the
// DOS keys they stand for.
const std::vector<std::pair<int, int>>& CursesKeyTable();

// Where the 80x25 screen stands on a terminal of cols x rows: the terminal
// cell (0-based) of its top left corner, centred both ways (0 when the
// terminal is no larger).
struct ScreenOrigin {
  int x = 0, y = 0;
};
ScreenOrigin CentredOrigin(int cols, int rows);
// A click on terminal cell (col, row), 0-based, as a screen cell (1-based);
// false when it lies outside the screen.
bool ScreenCellAt(const ScreenOrigin& origin, int col, int row, int& x, int& y);

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input/output; throws
  // std::runtime_error when there is none. Only one may exist at a time.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Flush(const ScreenBuffer& screen) override;
  InputEvent Poll(int timeoutMs) override;
  bool KeyWaiting() override;
  int KeysWaiting() override;
  void Beep() override;
  void Tone(int hz, int ms) override;
  void Sleep(int ms) override;
  void SetTypematic(int, int) override {}  // a terminal's repeat rate is its own
  bool HasColor() const override { return color_; }
  bool HasMouse() const override { return mouse_; }
  void ShowMouse(bool on) override { mouseShown_ = on; }
  void Suspend() override;
  void Resume() override;

  // Puts the terminal back (idempotent); the exit paths call it.
  void Restore();
  // Called, after the terminal is put back, when the program dies of a
  // signal; it must be safe in a signal handler (e.g. end child processes).
  static void SetFatalSignalHook(void (*hook)());

 private:
  struct Impl;
  void Read(int timeoutMs);  // reads input into events_
  void EndOnHangup();        // raises SIGHUP when the input has ended
  void Repaint();            // the whole screen, or the size request
  void DrawRows(bool all);
  void ApplyCursor();
  bool TooSmall() const;
  void HandleResize();

  ScreenBuffer wanted_;  // the last buffer handed to Flush
  ScreenBuffer shown_;   // what the terminal shows of it
  bool shownValid_ = false;
  bool color_ = false;
  bool sixteen_ = false;
  bool mouse_ = false;
  bool mouseShown_ = false;
  bool active_ = false;
  int cursorMode_ = -1;  // last curs_set value
  ScreenOrigin origin_;  // set by every repaint from the terminal's size
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zb::video
