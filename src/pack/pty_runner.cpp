#include "pack/pty_runner.h"

#include <chrono>
#include <optional>

#include "core/messages.h"
#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"
#include "platform/pty/pty.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"
#include "platform/video/text_output.h"

namespace zb {

namespace {

using Clock = std::chrono::steady_clock;
// About 30 pictures a second: enough to follow, and a flood of output never
// waits for the terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);
// How long one wait for the child's output may last before the keyboard is
// looked at again: keys reach the child without a noticeable delay.
constexpr int kKeyPollMs = 10;
// A second Ctrl+C this soon after the first ends the child for good: the way
// out of a packer that ignores the interrupt.
constexpr auto kCtrlCAgain = std::chrono::seconds(2);
constexpr char kKilledNote[] = "\r\n*** Zweimal Strg+C: der Packer wurde abgebrochen ***\r\n";

// The user's side of a run: keys go to the child, a double Ctrl+C kills it,
// and so does a key that the watch says ends the run.
struct Keyboard {
  Program& p;
  video::Backend& terminal;
  pty::Session& child;
  std::optional<Clock::time_point> lastCtrlC;
  bool killed = false;

  // Passes every key the user has typed to the child; true when the screen
  // must be shown again (the terminal changed its size).
  bool Forward() {
    bool redraw = false;
    for (;;) {
      video::InputEvent ev = terminal.Poll(0);
      switch (ev.kind) {
        case video::InputEvent::kNone: return redraw;
        case video::InputEvent::kKey: Key(ev.key); break;
        case video::InputEvent::kResize: redraw = true; break;
        case video::InputEvent::kMouse: break;  // the child has no mouse
      }
    }
  }

  void Key(int key) {
    if (p.state.Watch && p.state.Watch->EndsRun(key)) {
      child.Kill();
      return;
    }
    if (key == video::kKeyCtrlA + 2) {  // Ctrl+C
      const auto now = Clock::now();
      if (lastCtrlC && now - *lastCtrlC <= kCtrlCAgain) {
        child.Kill();
        killed = true;
        return;
      }
      lastCtrlC = now;
    }
    if (p.state.Watch && !p.state.Watch->BeforeKey(p, key)) return;
    child.Send(pty::KeyToBytes(key));
  }
};

// The time a run has taken, on the bottom frame of the packer window from
// its first second on, so that a long run shows that it goes on. It stays
// there after the run, until the window goes.
class ElapsedOnFrame {
 public:
  ElapsedOnFrame(Program& p) : p_(p), on_(PackerWindowOpen(p)), start_(Clock::now()) {}

  // True when the figure changed.
  bool Update(Clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    if (!on_ || seconds < 1 || seconds == shown_) return false;
    shown_ = seconds;
    const video::Rect& win = p_.out.Window();
    const std::string text = " Laufzeit " + Elapsed(seconds) + " ";
    const int x = win.x2 - static_cast<int>(text.size()), y = win.y2 + 1;
    if (x <= win.x1 || !video::ScreenBuffer::Inside(x, y)) return false;
    p_.tk.WriteAttr(x, y, p_.tk.Screen().At(x, y).attr, text);
    return true;
  }

 private:
  // m:ss, or h:mm:ss from an hour on.
  static std::string Elapsed(int64_t s) {
    auto two = [](int64_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    if (s < 3600) return std::to_string(s / 60) + ":" + two(s % 60);
    return std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
  }

  Program& p_;
  bool on_;
  Clock::time_point start_;
  int64_t shown_ = 0;
};

// Nothing could be started: the window (and whoever keeps the child's
// output) learns what and why, before the end message says "nicht
// gestartet". `why` is UTF-8, as a child would write it.
int NotStarted(Program& p, const std::string& comspec, const std::string& why) {
  const std::string what =
      comspec.empty() ? std::string() : " COMSPEC=" + codepage::Utf8FromCp437(comspec);
  const std::string line = "Der Befehlsinterpreter" + what + " wurde nicht gestartet: " + why + "\r\n";
  ConsoleOutputHook(p, line.data(), line.size());
  p.tk.Flush();
  return CommandRunner::kNotRun;
}

}  // namespace

int PtyRunner::Run(Program& p, const std::string& tail) {
  // COMSPEC missing or naming no program: nothing runs. The path is used
  // whole: beside a program in a deep directory it is long.
  const std::string comspec = p.dos.GetEnv("COMSPEC");
  if (comspec.empty()) return NotStarted(p, comspec, "COMSPEC ist nicht gesetzt.");
  const dos::Resolved interpreter = p.dos.Resolve(comspec);
  if (interpreter.error != dos::kOk)
    return NotStarted(p, comspec, codepage::Utf8FromCp437(DosErrorText(interpreter.error)) + ".");
  if (!interpreter.exists || !p.dos.FileExists(comspec))
    return NotStarted(p, comspec, "Datei nicht gefunden.");

  // The child's terminal is the output rectangle: what it asks the terminal
  // about its size fits the window.
  const video::Rect& win = p.out.Window();
  pty::ChildSpec spec;
  spec.program = interpreter.host;
  spec.args = {tail};
  spec.cwd = p.dos.Resolve(p.dos.CurrentDirectory()).host;
  spec.cols = win.x2 - win.x1 + 1;
  spec.rows = win.y2 - win.y1 + 1;
  // Always set, so that one left in our own environment never answers for
  // the user.
  spec.envOverrides.push_back({"ZB_REPLACE", p.state.ReplaceConfirmed ? "1" : ""});
  std::string error;
  std::unique_ptr<pty::Session> child = pty::Session::Start(spec, error);
  if (!child) return NotStarted(p, comspec, error + ".");  // not a program that can run

  // Every byte the child writes goes to interrupt 29h, that is to the hook
  // while the console window is open. The screen is shown at a bounded rate
  // and once more at the end.
  video::Backend& terminal = p.tk.Terminal();
  auto lastDraw = Clock::now();
  bool dirty = false;
  const pty::OutputFn show = [&](const char* data, size_t size) {
    ConsoleOutputHook(p, data, size);
    if (p.state.Watch) p.state.Watch->Output(p, std::string_view(data, size));
    dirty = true;
  };
  Keyboard keyboard{p, terminal, *child};
  ElapsedOnFrame elapsed(p);
  for (bool more = true; more;) {
    more = child->Pump(kKeyPollMs, show);
    if (keyboard.Forward()) dirty = true;
    const auto now = Clock::now();
    if (elapsed.Update(now)) dirty = true;
    if (dirty && (now - lastDraw >= kRedrawInterval || !more)) {
      p.tk.Flush();
      lastDraw = now;
      dirty = false;
    }
  }
  const int code = child->Wait();
  p.out.EndChildOutput();
  if (keyboard.killed) ConsoleOutputHook(p, kKilledNote, sizeof kKilledNote - 1);
  p.tk.Flush();
  return code;
}

}  // namespace zb
