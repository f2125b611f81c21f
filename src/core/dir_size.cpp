#include "core/dir_size.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

namespace {

// A walk that runs this long shows its running figure, renewed as often.
constexpr auto kRunningFigureAfter = std::chrono::milliseconds(200);
// How often a walk that may be interrupted looks at the keyboard where the
// keyboard has no descriptor to wait on (elsewhere a key ends the wait).
constexpr int kKeyLookMs = 20;

}  // namespace

void SumCurrentDir(Program& p, bool recurse, WalkEnd mode, const std::function<void()>& showRunning) {
  ProgramState& s = p.state;
  s.SizeInterrupted = false;
  std::unique_ptr<dos::SizeWalk> walk = p.dos.StartSizeWalk(".", recurse, recurse);
  if (mode == WalkEnd::kAtKey) {
    video::Backend& keyboard = p.tk.Terminal();
    const int keysBefore = keyboard.KeysWaiting();
    const int input = keyboard.InputFd();
    const auto start = std::chrono::steady_clock::now();
    auto shown = start;
    // Until the next running figure is due (the first one after
    // kRunningFigureAfter, then as often).
    auto waitMs = [&] {
      if (input < 0) return kKeyLookMs;
      const auto due = shown + kRunningFigureAfter;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      return static_cast<int>(std::max<int64_t>(1, left.count() + 1));
    };
    while (!walk->Wait(waitMs(), input)) {
      if (keyboard.KeysWaiting() > keysBefore) {
        walk->Stop();
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now - start >= kRunningFigureAfter && now - shown >= kRunningFigureAfter) {
        shown = now;
        s.DirSize = walk->Total();
        s.SizeInterrupted = true;
        if (showRunning) showRunning();
      }
    }
  } else {
    walk->Wait(-1);
  }
  s.DirSize = walk->Total();
  s.SizeInterrupted = !walk->Complete();
  s.WalkSawSubdir = walk->HasPlainSubdirectory();
}

void SettleSubdirFlag(Program& p) {
  if (p.state.SubdirFlag.empty()) p.state.SubdirFlag = std::string(p.dos.HasPlainSubdirectory(".") ? "1" : "0");
}

}  // namespace zb
