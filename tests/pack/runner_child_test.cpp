// The real runner with a real child on a pseudo-terminal: COMSPEC names a
// small interpreter script in the program directory that notes the tail it
// was given and runs the rest with bash.
#include "pack/pty_runner.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <optional>

#include "core/texts.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"

namespace zb {
namespace {

using testing::ProgramFixture;
namespace fs = std::filesystem;

// Hands out its scripted input only once `gate` is on the shown screen (a
// child's question comes before the answer), and counts every flush that
// changed a cell outside the output rectangle of the console window (the
// running time on the bottom frame aside).
class ChildBackend : public video::HeadlessBackend {
 public:
  static constexpr int kTimeX = 60;  // where the running time may stand
  std::string gate;
  std::optional<video::ScreenBuffer> frame;
  int frameChanges = 0;

  void Flush(const video::ScreenBuffer& screen) override {
    HeadlessBackend::Flush(screen);
    if (!frame) return;
    for (int y = 1; y <= video::kRows; ++y)
      for (int x = 1; x <= video::kCols; ++x)
        if ((x < 2 || x > 79 || y < 3 || y > 23) && !(y == 24 && x >= kTimeX && x <= 79) &&
            !(screen.At(x, y) == frame->At(x, y))) {
          ++frameChanges;
          return;
        }
  }
  video::InputEvent Poll(int timeoutMs) override {
    if (ScriptEmpty() || (!gate.empty() && !OnScreen(gate))) return {};
    return HeadlessBackend::Poll(timeoutMs);
  }

 private:
  bool OnScreen(const std::string& text) const {
    for (int y = 1; y <= video::kRows; ++y)
      if (Shown().Text(y).find(text) != std::string::npos) return true;
    return false;
  }
};

class RunnerChild : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    tk_ = std::make_unique<toolkit::Toolkit>(term);
    out_ = std::make_unique<video::TextOutput>(tk_->Screen(), term);
    p_ = std::make_unique<Program>(Program{state, P().dos, *tk_, *out_, pty_, disk});
    WriteHost("ZB/SHELL", "#!/bin/bash\nprintf '%s' \"$1\" > \"$0.tail\"\nexec /bin/bash -c \"${1#/C }\"\n");
    chmod((Root() / "ZB" / "SHELL").c_str(), 0755);
    P().dos.SetEnv("COMSPEC", "C:\\ZB\\SHELL");
  }

  // A title and a status row as the main screen has them, then the window,
  // the run and the close as every caller does it.
  int RunInWindow(const std::string& command) {
    tk_->FillScreen(0x1F, 0xB0);
    tk_->WriteAt(3, 1, "Titelzeile");
    tk_->WriteAt(3, 25, "Statuszeile");
    OpenPackerWindow(*p_, 1, 2, 80, 24);
    term.frame = tk_->Screen();
    SetMemoryTop(*p_, MemoryMark::HeapTop);
    const int code = RunCommand(*p_, command);
    ClosePackerWindow(*p_);
    return code;
  }
  void Child(const std::string& script) { WriteHost("WORK/child.sh", script); }

  // Row y of the output rectangle, and a text padded to its width.
  std::string Win(int y) const { return tk_->Screen().Text(y, 2, 79); }
  static std::string Line(const std::string& text) { return text + std::string(78 - text.size(), ' '); }
  std::string Window() const {
    std::string all;
    for (int y = 3; y <= 23; ++y) all += Win(y) + "\n";
    return all;
  }
  bool TailNoted() const { return HostExists("ZB/SHELL.tail"); }

  ChildBackend term;
  std::unique_ptr<toolkit::Toolkit> tk_;
  std::unique_ptr<video::TextOutput> out_;
  PtyRunner pty_;
  std::unique_ptr<Program> p_;
};

TEST_F(RunnerChild, OutputScrollsWrapsAndStaysInsideTheWindow) {
  Child("for i in $(seq -w 1 30); do echo \"Zeile $i\"; done\n"
        "printf 'x%.0s' $(seq 100); echo ENDE\n"
        "printf 'Gr\\303\\266\\303\\237e\\tX\\a\\303'\n");
  RunInWindow("bash child.sh");
  // 33 rows were written; the last 21 are left. Lines 1 to 12 scrolled
  // away, the long line wrapped after 78 characters, UTF-8 became CP437,
  // the tab went to column 8, the bell rang, and the unfinished sequence at
  // the end came out as the byte it is.
  EXPECT_EQ(Win(3), Line("Zeile 13"));
  EXPECT_EQ(Win(20), Line("Zeile 30"));
  EXPECT_EQ(Win(21), std::string(78, 'x'));
  EXPECT_EQ(Win(22), Line(std::string(22, 'x') + "ENDE"));
  EXPECT_EQ(Win(23), Line("Gr\x94\xE1" "e   X\xC3"));
  EXPECT_EQ(term.beeps, 1);
  for (int y = 3; y <= 23; ++y)
    for (int x = 2; x <= 79; ++x)
      if (tk_->Screen().At(x, y).ch != ' ') {
        EXPECT_EQ(tk_->Screen().At(x, y).attr, 14) << x << "," << y;
      }
  EXPECT_GT(term.flushes, 1);
  EXPECT_EQ(term.frameChanges, 0);
  // The last picture on the terminal is the finished output.
  EXPECT_EQ(term.Shown().Text(23, 2, 79), Win(23));
}

TEST_F(RunnerChild, TypedKeysReachAChildThatAsks) {
  Child("printf 'Name? '; read -r -t 5 a; echo \"Hallo $a\"\n");
  term.gate = "Name?";
  term.PushText("Otx");
  term.PushKey(video::kKeyBackspace);
  term.PushText("to");
  term.PushKey(video::kKeyEnter);
  RunInWindow("bash child.sh");
  EXPECT_EQ(Win(3), Line("C:\\WORK>bash child.sh"));  // the line as run comes first
  EXPECT_EQ(Win(4), Line("Name? Otto"));
  EXPECT_EQ(Win(5), Line("Hallo Otto"));
  EXPECT_EQ(term.frameChanges, 0);
}

TEST_F(RunnerChild, CtrlCInterruptsTheChild) {
  Child("trap 'echo Abbruch; exit 3' INT\necho bereit\nsleep 5\necho fertig\n");
  term.gate = "bereit";
  term.PushKey(3);
  EXPECT_EQ(RunInWindow("bash child.sh"), 3);  // the child's own exit code
  EXPECT_NE(Window().find("Abbruch"), std::string::npos) << Window();
  EXPECT_EQ(Window().find("fertig"), std::string::npos) << Window();
}

// A child that ignores the interrupt: a second Ctrl+C at once kills it and
// all it started, the window says so last, and the run ends by SIGKILL.
TEST_F(RunnerChild, SecondCtrlCKillsAChildThatIgnoresSignals) {
  Child("trap '' INT TERM HUP\necho bereit\nsleep 30\necho fertig\n");
  term.gate = "bereit";
  term.PushKey(3);
  term.PushKey(3);
  EXPECT_EQ(RunInWindow("bash child.sh"), 128 + SIGKILL);
  const std::string window = Window();
  EXPECT_EQ(window.find("fertig"), std::string::npos) << window;
  const size_t note = window.find("*** Zweimal Strg+C: der Packer wurde abgebrochen ***");
  ASSERT_NE(note, std::string::npos) << window;
  EXPECT_EQ(window.find_first_not_of(" \n", note + 52), std::string::npos) << window;  // the last text
}

TEST_F(RunnerChild, InterpreterGetsTheWholeTailATerminalOfTheWindowsSizeAndTheCurrentDirectory) {
  const std::string command = "stty size; echo $TERM; pwd; echo " + std::string(100, 'A');
  EXPECT_EQ(RunInWindow(command), 0);
  EXPECT_EQ(ReadHost("ZB/SHELL.tail"), "/C " + command);
  // The line as run, whole, over two rows.
  const std::string shown = "C:\\WORK>" + command;
  EXPECT_EQ(Win(3), shown.substr(0, 78));
  EXPECT_EQ(Win(4), Line(shown.substr(78)));
  EXPECT_EQ(Win(5), Line("21 78"));
  EXPECT_EQ(Win(6), Line("dumb"));
  EXPECT_EQ(Win(7), Line(fs::canonical(Root() / "WORK").string()));
  EXPECT_EQ(Win(8), std::string(78, 'A'));
  EXPECT_EQ(Win(9), Line(std::string(100 - 78, 'A')));
}

TEST_F(RunnerChild, ComspecMissingOrNamingNoProgramRunsNothingAndSaysWhy) {
  WriteHost("ZB/PLAIN.TXT", "echo hallo\n");
  WriteHost("ZB/BROKEN", "#!/no/such/interpreter\n");
  chmod((Root() / "ZB" / "BROKEN").c_str(), 0755);
  const std::string notStarted = "Der Befehlsinterpreter COMSPEC=";
  struct Case { const char* comspec; std::string said; } cases[] = {
      {"", "Der Befehlsinterpreter wurde nicht gestartet: COMSPEC ist nicht gesetzt."},
      {"C:\\ZB\\NOSUCH", notStarted + "C:\\ZB\\NOSUCH wurde nicht gestartet: Datei nicht gefunden."},
      {"C:\\ZB", notStarted + "C:\\ZB wurde nicht gestartet: Datei nicht gefunden."},
      {"C:\\ZB\\PLAIN.TXT", notStarted + "C:\\ZB\\PLAIN.TXT wurde nicht gestartet: cannot execute "},
      {"C:\\ZB\\BROKEN", notStarted + "C:\\ZB\\BROKEN wurde nicht gestartet: cannot execute "},
      {"Q:\\ZCMD", notStarted + "Q:\\ZCMD wurde nicht gestartet: " + Cp("ungültiges Laufwerk.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comspec);
    P().dos.SetEnv("COMSPEC", c.comspec);
    EXPECT_EQ(RunInWindow("echo hallo"), CommandRunner::kNotRun);
    EXPECT_EQ(Win(3), Line("C:\\WORK>echo hallo"));  // the line, then what and why
    EXPECT_EQ((Win(4) + Win(5)).substr(0, c.said.size()), c.said);  // it may wrap
    for (int y = 6; y <= 23; ++y) EXPECT_EQ(Win(y), Line(""));
    EXPECT_EQ(term.frameChanges, 0);
    EXPECT_EQ(state.MemoryTopCalls.back(), 1);
  }
  EXPECT_FALSE(TailNoted());
}

TEST_F(RunnerChild, ARunOfMoreThanASecondShowsItsTimeOnTheFrame) {
  RunInWindow("true");
  EXPECT_EQ(tk_->Screen().Text(24, 60, 79), term.frame->Text(24, 60, 79));  // a short run: nothing
  const uint8_t frameAttr = term.frame->At(70, 24).attr;
  RunInWindow("sleep 1.3");
  // On the bottom frame, ending a blank short of its corner, in its colours.
  EXPECT_EQ(tk_->Screen().Text(24, 63, 80), "  Laufzeit 0:01   ");
  EXPECT_EQ(tk_->Screen().At(70, 24).attr, frameAttr);
  EXPECT_EQ(term.Shown().Text(24, 64, 78), " Laufzeit 0:01 ");
}

TEST_F(RunnerChild, AFloodIsShownAtABoundedRateAndCompletely) {
  const int before = term.flushes;
  const auto start = std::chrono::steady_clock::now();
  RunInWindow("seq 1 200000");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // About 30 pictures a second, one at the end.
  EXPECT_LE(term.flushes - before, ms / 33 + 3) << ms << " ms";
  EXPECT_EQ(Win(3), Line("199981"));
  EXPECT_EQ(Win(22), Line("200000"));
  EXPECT_EQ(Win(23), Line(""));
  EXPECT_EQ(term.frameChanges, 0);
}

}  // namespace
}  // namespace zb
