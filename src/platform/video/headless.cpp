/*
 * Plays a queue of timed input events against a fake clock, so waiting code runs without real
 * delays. Pushing stamps each event with a due time from scriptMs_, while nowMs_ moves on through
 * polls, sleeps and tones. Poll removes events; KeyWaiting and KeysWaiting only look at them.
 */
#include "platform/video/headless.h"

#include <string>

namespace zb::video {

void HeadlessBackend::Push(const InputEvent& event) {
  if (scriptMs_ < nowMs_) scriptMs_ = nowMs_;
  script_.push_back(Item{event, scriptMs_});
}

void HeadlessBackend::PushKey(int key) {
  InputEvent ev;
  ev.kind = InputEvent::kKey;
  ev.key = key;
  Push(ev);
}

void HeadlessBackend::PushKeys(const std::vector<int>& keys) {
  for (int k : keys) PushKey(k);
}

void HeadlessBackend::PushText(std::string_view text) {
  // Without the cast, a byte such as 84h could become a negative key code where char is signed.
  for (char c : text) PushKey(static_cast<unsigned char>(c));
}

void HeadlessBackend::PushMouse(int x, int y, int button) {
  InputEvent ev;
  ev.kind = InputEvent::kMouse;
  ev.x = x;
  ev.y = y;
  ev.button = button;
  Push(ev);
}

void HeadlessBackend::PushResize() {
  InputEvent ev;
  ev.kind = InputEvent::kResize;
  Push(ev);
}

void HeadlessBackend::PushWait(int ms) {
  // Waits add up from the later of the two clocks: at time 0, a key, PushWait(500) and another key
  // fall due at 0 and 500.
  if (scriptMs_ < nowMs_) scriptMs_ = nowMs_;
  if (ms > 0) scriptMs_ += ms;
}

void HeadlessBackend::Flush(const ScreenBuffer& screen) {
  shown_ = screen;
  ++flushes;
}

void HeadlessBackend::CountIdle(const char* what) {
  if (++idlePolls_ > maxIdlePolls)
    throw ScriptExhausted(std::string("HeadlessBackend: script exhausted (") + what +
                          " keeps finding no input)");
}

InputEvent HeadlessBackend::Poll(int timeoutMs) {
  if (script_.empty()) {
    if (timeoutMs < 0) throw ScriptExhausted("HeadlessBackend: Poll(-1) with no scripted input left");
    nowMs_ += timeoutMs;
    CountIdle("Poll");
    return {};
  }
  const Item& front = script_.front();
  if (front.dueMs > nowMs_) {
    // With an event due at 500, Poll(200) from time 0 finds nothing at 200 and 400; the third call
    // reaches 500 and delivers it, the clock stopping there and not at 600.
    if (timeoutMs >= 0 && nowMs_ + timeoutMs < front.dueMs) {
      nowMs_ += timeoutMs;
      CountIdle("Poll");
      return {};
    }
    nowMs_ = front.dueMs;
  }
  InputEvent ev = front.event;
  script_.pop_front();
  idlePolls_ = 0;
  return ev;
}

bool HeadlessBackend::KeyWaiting() {
  // Only the front event counts, so a mouse click or resize ahead of a key hides it here, though
  // KeysWaiting counts past it.
  if (!script_.empty() && script_.front().dueMs <= nowMs_ &&
      script_.front().event.kind == InputEvent::kKey)
    return true;
  CountIdle("KeyWaiting");
  return false;
}

int HeadlessBackend::KeysWaiting() {
  int n = 0;
  for (const Item& item : script_) {
    // Due times never decrease along the queue, so the first later event ends the count.
    if (item.dueMs > nowMs_) break;
    if (item.event.kind == InputEvent::kKey) ++n;
  }
  if (n == 0) CountIdle("KeysWaiting");
  return n;
}

void HeadlessBackend::Tone(int hz, int ms) {
  tones.emplace_back(hz, ms);
  shownAtTone.push_back(shown_);
  nowMs_ += ms > 0 ? ms : 0;
}

void HeadlessBackend::Sleep(int ms) {
  sleeps.push_back(ms);
  nowMs_ += ms > 0 ? ms : 0;
}

void HeadlessBackend::Suspend() {
  ++suspends;
  suspended = true;
}

void HeadlessBackend::Resume() {
  ++resumes;
  suspended = false;
}

}  // namespace zb::video
