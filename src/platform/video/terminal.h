// The screen back end on a real terminal, through ncursesw: shows the 80x25
// buffer (CP437 as Unicode, DOS attributes as colours or the monochrome set),
// reads keys as DOS key codes and mouse clicks as cells, and always leaves the
// terminal as it found it (destructor, exit, fatal signals).
//
// A terminal smaller than 80x25 shows a request to enlarge it, and input is
// held back (keys beep) until it is large enough, except Ctrl+C and Esc,
// which leave the program, and Ctrl+Z and Ctrl+L; a larger one shows the
// screen centred both ways, and mouse clicks are taken relative to it. The
// mouse wheel moves as the cursor keys Up and Down do. A terminal that cannot
// place the cursor is refused, as an unknown one is; NO_COLOR chooses the
// monochrome set; ESCDELAY, when set, is the wait for the rest of an escape
// sequence. The speaker is the terminal bell: Tone beeps and keeps the
// tone's duration as a pause, since a terminal has no pitch.
#pragma once

#include <deque>
#include <memory>
#include <stdexcept>

#include "platform/video/key_decoder.h"
#include "platform/video/screen.h"
#include "platform/video/terminal_layout.h"

namespace zb::video {

// Thrown out of the input calls when the user leaves at the request to
// enlarge the terminal (Ctrl+C or Esc there). The message says why the
// program ended; the terminal is put back when the back end goes.
struct LeftWhileTooSmall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// NO_COLOR from the environment (`env`, may be null): set and not empty asks
// for the monochrome set.
bool MonochromeAsked(const char* env);

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on standard input/output; throws
  // std::runtime_error (a German message) when there is none, when TERM is
  // unset or unknown, or when the terminal cannot place the cursor. Only one
  // may exist at a time.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Flush(const ScreenBuffer& screen) override;
  InputEvent Poll(int timeoutMs) override;
  bool KeyWaiting() override;
  int KeysWaiting() override;
  int InputFd() override;
  void Beep() override;
  void Tone(int hz, int ms) override;
  void Sleep(int ms) override;
  void SetTypematic(int, int) override {}  // a terminal's repeat rate is its own
  bool HasColor() const override { return color_; }
  bool HasMouse() const override { return mouse_; }
  void ShowMouse(bool on) override { mouseShown_ = on; }
  void Suspend() override;
  void Resume() override;
  void SuspendToShell() override;
  void Redraw() override;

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
  void SetMouseMask();

  ScreenBuffer wanted_;  // the last buffer handed to Flush
  ScreenBuffer shown_;   // what the terminal shows of it
  bool shownValid_ = false;
  bool color_ = false;
  bool sixteen_ = false;
  bool mouse_ = false;
  bool mouseShown_ = false;
  bool active_ = false;
  int cursorMode_ = -1;  // last curs_set value
  int escDelayMs_ = 0;   // the wait for the rest of an escape sequence
  ScreenOrigin origin_;  // set by every repaint from the terminal's size
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zb::video
