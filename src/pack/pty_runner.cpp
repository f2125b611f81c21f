#include "pack/pty_runner.h"

#include <chrono>

#include "platform/dos/dos.h"
#include "platform/pty/pty.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"

namespace zb {

namespace {

using Clock = std::chrono::steady_clock;
// About 30 pictures a second: enough to follow, and a flood of output never
// waits for the terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);

}  // namespace

void PtyRunner::Run(Program& p, const std::string& tail) {
  // COMSPEC missing or naming no program: nothing runs.
  std::string comspec = Cut(p.dos.GetEnv("COMSPEC"), 79);
  if (comspec.empty()) return;
  dos::Resolved interpreter = p.dos.Resolve(comspec);
  if (interpreter.error != dos::kOk || !p.dos.FileExists(comspec)) return;

  const video::Rect& win = p.out.Window();
  pty::ChildSpec spec;
  spec.program = interpreter.host;
  spec.args = {tail};
  spec.cwd = p.dos.Resolve(p.dos.CurrentDirectory()).host;
  spec.cols = win.x2 - win.x1 + 1;
  spec.rows = win.y2 - win.y1 + 1;
  std::string error;
  std::unique_ptr<pty::Session> child = pty::Session::Start(spec, error);
  if (!child) return;

  video::Backend& terminal = p.tk.Terminal();
  auto lastDraw = Clock::now();
  bool dirty = false;
  auto show = [&](const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) p.out.WriteByte(static_cast<uint8_t>(data[i]));
    dirty = true;
  };
  for (;;) {
    bool more = child->Pump(static_cast<int>(kRedrawInterval.count()), show);
    for (;;) {
      video::InputEvent ev = terminal.Poll(0);
      if (ev.kind == video::InputEvent::kNone) break;
      if (ev.kind == video::InputEvent::kKey) child->Send(pty::KeyToBytes(ev.key));
      if (ev.kind == video::InputEvent::kResize) dirty = true;
    }
    auto now = Clock::now();
    if (dirty && (now - lastDraw >= kRedrawInterval || !more)) {
      p.tk.Flush();
      lastDraw = now;
      dirty = false;
    }
    if (!more) break;
  }
  child->Wait();
  p.out.EndChildOutput();
  p.tk.Flush();
}

}  // namespace zb
