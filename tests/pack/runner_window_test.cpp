// The console window, the command tail and the end message (the job around
// them is in packer_job_test.cpp).
#include "pack/runner.h"

#include "pack/packer_job.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"

namespace zb {
namespace {

using testing::ProgramFixture;

using RunnerWindow = ProgramFixture;

TEST_F(RunnerWindow, OpenDrawsTheWindowAndSetsUpTheOutput) {
  P().tk.FillScreen(0x1F, 0xB0);
  OpenPackerWindow(P(), 1, 2, 80, 24);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const video::Cell c = P().tk.Screen().At(x, y);
      const bool inside = y >= 2 && y <= 24;
      EXPECT_EQ(c.ch, inside ? ' ' : 0xB0) << x << "," << y;
      EXPECT_EQ(c.attr, inside ? 15 : 0x1F) << x << "," << y;
    }
  }
  EXPECT_EQ(P().out.Window(), (video::Rect{2, 3, 79, 23}));
  EXPECT_EQ(P().out.Attr(), 14);
  EXPECT_EQ(P().out.X(), 2);
  EXPECT_EQ(P().out.Y(), 3);
  // The window is on the terminal at once, with no pause before the packer.
  EXPECT_TRUE(backend.sleeps.empty());
  EXPECT_EQ(backend.Shown().At(40, 2).attr, 15);
}

TEST_F(RunnerWindow, CommandTailIsTheWholeLine) {
  RunCommand(P(), std::string(300, 'y'));
  ASSERT_EQ(runner.tails.size(), 1u);
  EXPECT_EQ(runner.tails[0], "/C " + std::string(300, 'y'));
}

TEST_F(RunnerWindow, EndMessageWaitsForEscOnlyAndPutsTheCursorBack) {
  int idleCalls = 0;
  P().tk.SetIdleHook([&] { ++idleCalls; });
  P().tk.MoveCursor(5, 7);
  const video::CursorState before = P().tk.Screen().cursor;
  backend.PushKeys({'a', video::kKeyF1, video::kKeyEnter, ' '});
  backend.PushMouse(40, 21);
  backend.PushKeys({video::kKeyEsc, 'z'});

  ShowEndMessage(P(), 22, "~Packen beendet: ~ Weiter mit ESC-Taste");

  EXPECT_EQ(backend.tones, (std::vector<std::pair<int, int>>{{220, 200}}));
  // The box over rows 20 to 22 and the marked text, shown with the cursor
  // hidden while the message waited.
  const video::ScreenBuffer& shown = backend.Shown();
  EXPECT_FALSE(shown.cursor.visible);
  EXPECT_EQ(shown.Text(20, 10, 70), " \xDA" + std::string(57, '\xC4') + "\xBF ");
  EXPECT_EQ(shown.Text(21, 10, 70),
            " \xB3          Packen beendet:  Weiter mit ESC-Taste          \xB3 ");
  EXPECT_EQ(shown.Text(22, 10, 70), " \xC0" + std::string(57, '\xC4') + "\xD9 ");
  // "Packen beendet: " white, the rest yellow, on blue.
  EXPECT_EQ(shown.At(22, 21).attr, 31);
  EXPECT_EQ(shown.At(37, 21).attr, 31);
  EXPECT_EQ(shown.At(38, 21).attr, 30);
  EXPECT_EQ(shown.At(69, 21).attr, 16);
  EXPECT_EQ(shown.At(12, 21).attr, 31);
  // Only Esc ended the wait; the key after it is still there.
  EXPECT_EQ(backend.ScriptLeft(), 1u);
  EXPECT_EQ(idleCalls, 0);
  EXPECT_EQ(P().tk.Screen().cursor, before);
}

TEST_F(RunnerWindow, EndTextTellsSuccessFromFailure) {
  struct Case {
    int result;
    const char* text;
  } cases[] = {
      {0, "~Packen beendet: ~ Weiter mit ESC-Taste"},
      {1, "~Packen mit Fehler beendet (Code 1): ~ Weiter mit ESC-Taste"},
      {255, "~Packen mit Fehler beendet (Code 255): ~ Weiter mit ESC-Taste"},
      {128 + 2, "~Packen abgebrochen (Signal 2): ~ Weiter mit ESC-Taste"},    // Ctrl+C
      {128 + 9, "~Packen abgebrochen (Signal 9): ~ Weiter mit ESC-Taste"},    // killed
      {128 + 65, "~Packen mit Fehler beendet (Code 193): ~ Weiter mit ESC-Taste"},
      {CommandRunner::kNotRun, "~Packen nicht gestartet: ~ Weiter mit ESC-Taste"},
  };
  for (const auto& c : cases) EXPECT_EQ(EndMessageText("Packen", c.result), c.text) << c.result;
}

TEST_F(RunnerWindow, FailureBoxIsCentredAndWidensForALongText) {
  // A success keeps the usual box (frame in columns 11 and 69) and its
  // column; a failure is centred, in a wider box where the text needs it.
  struct Case {
    int result;
    std::string text;
    bool usualBox;
  } cases[] = {
      {0, "Entpacken beendet:  Weiter mit ESC-Taste", true},
      {1, "Entpacken mit Fehler beendet (Code 1):  Weiter mit ESC-Taste", false},
      {255, "Entpacken mit Fehler beendet (Code 255):  Weiter mit ESC-Taste", false},
      {CommandRunner::kNotRun, "Entpacken nicht gestartet:  Weiter mit ESC-Taste", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    P().tk.ClearBox(1, 1, 80, 25, 7);
    backend.PushKey(video::kKeyEsc);
    runner.results = {c.result};
    runner.tails.clear();
    RunInPackerWindow(P(), {.lines = {"X"}, .operation = "Entpacken", .column = 20});
    const std::string row = BufferRow(21);
    const size_t left = row.find('\xB3'), right = row.rfind('\xB3');
    ASSERT_NE(left, right);
    if (c.usualBox) {
      EXPECT_EQ(left + 1, 11u);
      EXPECT_EQ(right + 1, 69u);
    }
    EXPECT_EQ(BufferRow(20, left + 1, left + 1), "\xDA");
    EXPECT_EQ(BufferRow(22, right + 1, right + 1), "\xD9");
    const size_t at = row.find(c.text);
    ASSERT_NE(at, std::string::npos) << row;
    if (c.result == 0) {
      EXPECT_EQ(at + 1, 20u);
    } else {
      const size_t before = at - left - 1, after = right - (at + c.text.size());
      EXPECT_GE(before, 1u);
      EXPECT_LE(before > after ? before - after : after - before, 1u) << row;
    }
  }
}

TEST_F(RunnerWindow, LastOutputRowsStayAboveTheEndBox) {
  // 30 lines: the window is full and scrolled; the last four would lie
  // under the box. The line as run comes first, then the output.
  OpenPackerWindow(P(), 1, 2, 80, 24);
  RunCommand(P(), "ARJ A -R -I1 C:\\ARCHIV\\TOOLS");
  for (int i = 1; i <= 30; ++i) {
    const std::string line = "Zeile " + std::to_string(i) + "\r\n";
    ConsoleOutputHook(P(), line.data(), line.size());
  }
  ClosePackerWindow(P());
  backend.PushKey(video::kKeyEsc);
  ShowEndMessage(P(), 22, "~Packen beendet: ~ Weiter mit ESC-Taste");
  EXPECT_EQ(BufferRow(19, 2, 9), "Zeile 30");
  EXPECT_EQ(BufferRow(18, 2, 9), "Zeile 29");
  EXPECT_EQ(BufferRow(23, 2, 79), std::string(78, ' '));
  EXPECT_EQ(AttrAt(2, 23), 15);

  // A short output stays where it is.
  OpenPackerWindow(P(), 1, 2, 80, 24);
  RunCommand(P(), "ARJ l C:\\X.ARJ");
  ConsoleOutputHook(P(), "kurz\r\n", 6);
  ClosePackerWindow(P());
  backend.PushKey(video::kKeyEsc);
  ShowEndMessage(P(), 22, "~Packen beendet: ~ Weiter mit ESC-Taste");
  EXPECT_EQ(BufferRow(3, 2, 19), "C:\\WORK>ARJ l C:\\X");
  EXPECT_EQ(AttrAt(2, 3), 15);  // the line as run, white
  EXPECT_EQ(BufferRow(4, 2, 5), "kurz");
  EXPECT_EQ(AttrAt(2, 4), 14);  // the output, yellow
}

TEST_F(RunnerWindow, TheEndBoxNeverHidesTheLineAsRunForGood) {
  // 17 lines of output: the window does not scroll, but the box moves the
  // content up by three rows, the line as run with it. Up brings the first
  // rows back, Down the last ones; the frame shows the arrows.
  OpenPackerWindow(P(), 1, 2, 80, 24);
  RunCommand(P(), "ARJ A -R -I1 C:\\ARCHIV\\TOOLS");
  for (int i = 1; i <= 17; ++i) {
    const std::string line = "Zeile " + std::to_string(i) + "\r\n";
    ConsoleOutputHook(P(), line.data(), line.size());
  }
  ClosePackerWindow(P());
  const std::string asRun = "C:\\WORK>ARJ A -R -I1 C:\\ARCHIV\\TOOLS";
  const EndBox box = DrawEndBox(P(), 22, "~Packen beendet: ~ Weiter mit ESC-Taste");
  EXPECT_TRUE(box.moved);
  EXPECT_EQ(BufferRow(19, 2, 9), "Zeile 17");
  EXPECT_NE(BufferRow(3).substr(1, asRun.size()), asRun);
  EXPECT_NE(BufferRow(22).find("\x18\x19"), std::string::npos);
  struct Step { int key; bool lineShown; } steps[] = {
      {video::kKeyUp, true}, {'x', true}, {video::kKeyDown, false}, {video::kKeyPgUp, true}, {video::kKeyPgDn, false}};
  for (const Step& step : steps) {
    backend.PushKeys({step.key, 0});  // the 0 shows the picture, then the wait runs out
    EXPECT_THROW(WaitAtEndBox(P(), box), video::ScriptExhausted);
    EXPECT_EQ(backend.Shown().Text(3, 2, 1 + static_cast<int>(asRun.size())) == asRun, step.lineShown) << step.key;
    EXPECT_NE(backend.Shown().Text(21, 1, 80).find("Packen beendet"), std::string::npos);
  }
  backend.PushKey(video::kKeyEsc);
  WaitAtEndBox(P(), box);
  EXPECT_TRUE(backend.ScriptEmpty());
}

}  // namespace
}  // namespace zb
