// The packer-window job: the window, the console hook and the memory marks
// around the lines, the end message after them, and the two operations that
// order these steps their own way.
#include "pack/packer_job.h"

#include "pack/runner.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"

namespace zb {
namespace {

using testing::ProgramFixture;

constexpr uint8_t kVector29 = 0x29;
const char* const kLine = "ARJ A -R -I1 C:\\ARCHIV\\TOOLS";
const char* const kComment = "ARJ c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\TOOLS";

// Notes, at every run, what the vector 29h and the memory marks were.
class SpyRunner : public CommandRunner {
 public:
  int Run(Program& p, const std::string& tail) override {
    tails.push_back(tail);
    vectors.push_back(p.dos.GetVector(kVector29));
    marks.push_back(p.state.MemoryTopCalls);
    return results.size() >= tails.size() ? results[tails.size() - 1] : 0;
  }
  std::vector<int> results;
  std::vector<std::string> tails;
  std::vector<uint32_t> vectors;
  std::vector<std::vector<int>> marks;
};

// Notes what had happened when the window paused after opening (the memory
// marks so far) and when the tone sounded (row 21 of the screen).
class OrderBackend : public video::HeadlessBackend {
 public:
  // The marks when the window first reaches the terminal.
  void Flush(const video::ScreenBuffer& screen) override {
    if (state && marksAtWindow.empty()) marksAtWindow.push_back(state->MemoryTopCalls);
    HeadlessBackend::Flush(screen);
  }
  // Row 21 as the terminal shows it when the tone sounds.
  void Tone(int hz, int ms) override {
    rowAtTone = Shown().Text(21, 1, 80);
    HeadlessBackend::Tone(hz, ms);
  }
  const ProgramState* state = nullptr;
  std::vector<std::vector<int>> marksAtWindow;
  std::string rowAtTone;
};

class PackerJobTest : public ProgramFixture {
 protected:
  Program WithRunner(CommandRunner& r) { return Program{state, P().dos, P().tk, P().out, r, disk}; }

  // Runs `job` over an OrderBackend, Esc ending the end message.
  OrderBackend RunOrdered(PackerJob job) {
    OrderBackend order;
    toolkit::Toolkit tk(order);
    video::TextOutput out(tk.Screen(), order);
    Program p{state, P().dos, tk, out, runner, disk};
    order.state = &state;
    order.PushKey(video::kKeyEsc);
    EXPECT_EQ(RunInPackerWindow(p, job), 0);
    EXPECT_TRUE(order.ScriptEmpty());
    order.state = nullptr;
    return order;
  }
};

TEST_F(PackerJobTest, LinesRunWithTheHookInForceAndTheMemoryGivenBack) {
  SpyRunner spy;
  spy.results = {3, 0};
  Program p = WithRunner(spy);
  const uint32_t system = p.dos.GetVector(kVector29);
  const uint8_t normal = p.out.NormalAttr();
  int finishedWith = -1;
  backend.PushKey(video::kKeyEsc);

  const std::optional<int> result = RunInPackerWindow(
      p, {.lines = {kLine, kComment},
          .finish = [&](int r) { finishedWith = r; return r; },
          .operation = "Packen",
          .column = 22});

  // Both lines run, though the first failed, each with the hook in force
  // and the memory given back; the result is the first failure.
  EXPECT_EQ(spy.tails, (std::vector<std::string>{std::string("/C ") + kLine, std::string("/C ") + kComment}));
  EXPECT_EQ(spy.vectors, (std::vector<uint32_t>{kConsoleOutputHookVector, kConsoleOutputHookVector}));
  EXPECT_EQ(spy.marks, (std::vector<std::vector<int>>{{0}, {0}}));
  EXPECT_EQ(finishedWith, 3);
  EXPECT_EQ(result, 3);
  // Closed: memory taken back, the system's handler back in place, the
  // output on the whole screen in the normal attribute.
  EXPECT_EQ(state.MemoryTopCalls, (std::vector<int>{0, 1}));
  EXPECT_EQ(state.SavedConsoleVector, system);
  using Log = std::vector<std::pair<uint8_t, uint32_t>>;
  EXPECT_EQ(p.dos.VectorLog(), (Log{{kVector29, kConsoleOutputHookVector}, {kVector29, system}}));
  EXPECT_EQ(p.out.Window(), (video::Rect{1, 1, 80, 25}));
  EXPECT_EQ(p.out.Attr(), normal);
  // The end message tells the failure, over the window's picture.
  EXPECT_NE(BufferRow(21).find("Packen mit Fehler beendet (Code 3):  Weiter mit ESC-Taste"), std::string::npos);
  EXPECT_EQ(AttrAt(40, 12), 15);
  EXPECT_TRUE(backend.ScriptEmpty());
}

TEST_F(PackerJobTest, AbandonedJobClosesTheWindowWithoutEndMessage) {
  SpyRunner spy;
  Program p = WithRunner(spy);
  const uint32_t system = p.dos.GetVector(kVector29);
  const std::optional<int> result = RunInPackerWindow(
      p, {.lines = {kLine},
          .prepare = [&](std::vector<std::string>& lines) {
            RunCommand(p, "KITENTRIES C:\\A.ARJ");  // a run of its own, in the window
            lines.push_back(kComment);
            return false;
          },
          .operation = "Entpacken",
          .column = 20});
  EXPECT_FALSE(result);
  EXPECT_EQ(spy.tails, std::vector<std::string>{"/C KITENTRIES C:\\A.ARJ"});
  EXPECT_EQ(spy.vectors, std::vector<uint32_t>{kConsoleOutputHookVector});
  EXPECT_EQ(state.MemoryTopCalls, (std::vector<int>{0, 1}));
  EXPECT_EQ(p.dos.GetVector(kVector29), system);
  EXPECT_TRUE(backend.tones.empty());  // no end message, no key read
}

TEST_F(PackerJobTest, BackupGivesTheMemoryBackBeforeTheWindowOpens) {
  const std::vector<std::vector<int>> before = {{0}}, after = {{}};
  EXPECT_EQ(RunOrdered({.lines = {kLine}, .operation = "Backup", .column = 22, .markBeforeWindow = true})
                .marksAtWindow,
            before);
  state.MemoryTopCalls.clear();
  EXPECT_EQ(RunOrdered({.lines = {kLine}, .operation = "Packen", .column = 22}).marksAtWindow, after);
}

TEST_F(PackerJobTest, EndBoxIsOnTheTerminalWhenTheToneSounds) {
  for (const char* operation : {"Umpacken", "Packen", "Backup"}) {
    const std::string text = std::string(operation) + " beendet:  Weiter mit ESC-Taste";
    EXPECT_NE(RunOrdered({.lines = {kLine}, .operation = operation, .column = 20}).rowAtTone.find(text),
              std::string::npos)
        << operation;
  }
}

}  // namespace
}  // namespace zb
