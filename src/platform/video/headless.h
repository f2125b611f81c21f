// A back end without a terminal, for tests: it keeps the last flushed screen,
// hands out a script of input events, runs a fake clock and records what the
// speaker and the keyboard BIOS were asked to do.
//
// Running out of script: a Poll(-1) on an empty script, or too many polls in
// a row that find nothing (a loop that waits for a key that never comes),
// throws ScriptExhausted, so that a test with too few scripted keys fails
// loudly instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/video/screen.h"

namespace zb::video {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;

  // --- the script -----------------------------------------------------------
  void PushKey(int key);
  void PushKeys(const std::vector<int>& keys);
  // Each byte of text as a key (the text is taken as CP437 bytes).
  void PushText(std::string_view text);
  void PushMouse(int x, int y, int button = 1);
  void PushResize();
  // The events pushed after this come ms milliseconds of fake time after the
  // one before (or after now, if that lies later): polls see nothing until
  // then, and a poll with a long enough timeout advances the clock to it.
  void PushWait(int ms);
  bool ScriptEmpty() const { return script_.empty(); }
  size_t ScriptLeft() const { return script_.size(); }

  // --- what happened --------------------------------------------------------
  const ScreenBuffer& Shown() const { return shown_; }
  int64_t NowMs() const { return nowMs_; }
  void AdvanceMs(int64_t ms) { nowMs_ += ms; }

  int beeps = 0;
  std::vector<std::pair<int, int>> tones;       // {hz, ms}
  std::vector<ScreenBuffer> shownAtTone;        // the terminal as each tone sounded
  std::vector<std::pair<int, int>> typematic;   // {delayMs, cps}
  std::vector<int> sleeps;                      // ms of every Sleep call
  int flushes = 0;
  int suspends = 0, resumes = 0;
  int stops = 0, redraws = 0;  // SuspendToShell and Redraw calls
  bool mouseShown = false;
  bool suspended = false;
  bool color = true;   // what HasColor reports
  bool mouse = true;   // what HasMouse reports
  // Consecutive polls (and KeyWaiting calls) finding an empty script after
  // which the script counts as exhausted.
  int maxIdlePolls = 100000;

  // --- Backend --------------------------------------------------------------
  void Flush(const ScreenBuffer& screen) override;
  InputEvent Poll(int timeoutMs) override;
  bool KeyWaiting() override;
  int KeysWaiting() override;
  void Beep() override { ++beeps; }
  void Tone(int hz, int ms) override;
  void Sleep(int ms) override;
  void SetTypematic(int delayMs, int cps) override { typematic.emplace_back(delayMs, cps); }
  bool HasColor() const override { return color; }
  bool HasMouse() const override { return mouse; }
  void ShowMouse(bool on) override { mouseShown = on; }
  void Suspend() override;
  void Resume() override;
  void SuspendToShell() override { ++stops; }
  void Redraw() override { ++redraws; }

 private:
  struct Item {
    InputEvent event;
    int64_t dueMs = 0;  // fake time from which the event is there
  };
  void Push(const InputEvent& event);
  void CountIdle(const char* what);

  std::deque<Item> script_;
  ScreenBuffer shown_;
  int64_t nowMs_ = 0;
  int64_t scriptMs_ = 0;  // due time of the last scripted event
  int idlePolls_ = 0;
};

}  // namespace zb::video
