#include "core/dir_size.h"

#include <chrono>
#include <memory>

#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

namespace {

// A walk that runs this long shows its running figure, renewed as often.
constexpr auto kRunningFigureAfter = std::chrono::milliseconds(200);
// How often a walk that may be interrupted looks at the keyboard.
constexpr int kKeyLookMs = 20;

}  // namespace

void SumCurrentDir(Program& p, bool recurse, WalkEnd mode, const std::function<void()>& showRunning) {
  ProgramState& s = p.state;
  s.SizeInterrupted = false;
  std::unique_ptr<dos::SizeWalk> walk = p.dos.StartSizeWalk(".", recurse, recurse);
  if (mode == WalkEnd::kAtKey) {
    video::Backend& keyboard = p.tk.Terminal();
    const int keysBefore = keyboard.KeysWaiting();
    const auto start = std::chrono::steady_clock::now();
    auto shown = start;
    while (!walk->Wait(kKeyLookMs)) {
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
}

}  // namespace zb
