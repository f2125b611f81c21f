// The main screen's walk never holds up the menu: a long walk shows a
// running figure, and a key pressed while it runs ends it at once, leaves
// the size marked as cut short and goes to the menu.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/video/keys.h"
#include "common/program_fixture.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "core/dir_size.h"

namespace zb {
namespace {

using testing::ProgramFixture;

// Keeps every size row it was asked to show. Once the walk is held, the
// keys of `press` arrive, as if typed while the walk runs.
class WalkBackend : public video::HeadlessBackend {
 public:
  std::atomic<bool> held{false};
  std::vector<int> press;
  std::vector<std::string> sizeRows;

  void Flush(const video::ScreenBuffer& screen) override {
    HeadlessBackend::Flush(screen);
    sizeRows.push_back(screen.Text(18, 54, 73));
    lastExitRow_ = screen.Text(10, 1, 80);
    if (sizeRows.back().find('\xF2') != std::string::npos) figureShown = true;
  }
  int KeysWaiting() override {
    // The walk's first look is its count of keys typed ahead; the keys come
    // after it, even when the walk is held before that look.
    if (looks_++ > 0 && held && !press.empty()) {
      PushKeys(press);
      press.clear();
      exitRowAtKeys = lastExitRow_;
    }
    return HeadlessBackend::KeysWaiting();
  }
  std::atomic<bool> figureShown{false};
  // The terminal's row of the main menu's last item when the keys came.
  std::string exitRowAtKeys;

 private:
  int looks_ = 0;
  std::string lastExitRow_;
};

class WalkKeys : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    WriteHost("WORK/A.TXT", std::string(1000, 'a'));
    WriteHost("WORK/SUB/B.TXT", std::string(20, 'b'));
    tk_ = std::make_unique<toolkit::Toolkit>(term);
    out_ = std::make_unique<video::TextOutput>(tk_->Screen(), term);
    p_ = std::make_unique<Program>(Program{state, P().dos, *tk_, *out_, runner, disk});
    // WORK itself is read; SUB is held until the walk is stopped or, with
    // `releaseOnFigure`, until the running figure has been shown.
    P().dos.SetSizeWalkProbe([this](const std::atomic<bool>& stopped) {
      if (reads_++ < freeReads) return;
      term.held = true;
      while (!stopped && !(releaseOnFigure && term.figureShown))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  std::string SizeRow() const { return tk_->Screen().Text(18, 54, 73); }

  bool releaseOnFigure = false;
  int freeReads = 1;  // directories read before the walk is held
  WalkBackend term;
  std::unique_ptr<Program> p_;

 private:
  std::atomic<int> reads_{0};
  std::unique_ptr<toolkit::Toolkit> tk_;
  std::unique_ptr<video::TextOutput> out_;
};

TEST_F(WalkKeys, KeyDuringTheWalkEndsItAndGoesToTheMenu) {
  WriteConfig({"ARJ", "", "", "", "", "", "0", "0", "1", "0", "1"});
  const std::string start = P().dos.CurrentDirectory();
  term.press = {video::kKeyEsc, video::kKeyEnter};  // the bar to the exit, and out
  EXPECT_EQ(RunProgram(*p_), 0);
  EXPECT_EQ(state.MainChoice, 7);
  EXPECT_TRUE(state.SizeInterrupted);
  EXPECT_EQ(state.DirSize, 1000);  // WORK's own file; SUB was never read
  EXPECT_EQ(P().dos.CurrentDirectory(), start);
  // The menu was on the terminal already while the walk ran.
  EXPECT_NE(term.exitRowAtKeys.find("Programm verlassen"), std::string::npos) << term.exitRowAtKeys;
  // The menu came up over the cut-short size.
  EXPECT_NE(std::find(term.sizeRows.begin(), term.sizeRows.end(), "\xB3    \xF2 1.000 Byte  \xB3"), term.sizeRows.end());
}

// A key before the walk has read the directory itself: the menu comes at
// once, the subdirectory question stays open until a pack asks it.
TEST_F(WalkKeys, KeyBeforeTheDirectoryWasReadLeavesTheSubdirQuestionOpen) {
  freeReads = 0;
  term.press = {video::kKeyEsc};
  SumDirTree(*p_, WalkEnd::kAtKey);
  EXPECT_TRUE(state.SizeInterrupted);
  DetectSubdirs(*p_);
  EXPECT_EQ(state.SubdirFlag, "");
  SettleSubdirFlag(*p_);
  EXPECT_EQ(state.SubdirFlag, "1");  // WORK holds SUB
}

TEST_F(WalkKeys, LongWalkShowsARunningFigureThenTheWholeSize) {
  releaseOnFigure = true;
  SumDirTree(*p_, WalkEnd::kAtKey);
  EXPECT_FALSE(state.SizeInterrupted);
  EXPECT_EQ(state.DirSize, 1020);
  ASSERT_FALSE(term.sizeRows.empty());
  EXPECT_NE(term.sizeRows.front().find("\xF2 "), std::string::npos) << term.sizeRows.front();
  DrawDirPanel(*p_);
  EXPECT_EQ(SizeRow(), "\xB3      1.020 Byte  \xB3");
}

// The mark fits the box for every width of the figure.
TEST_F(WalkKeys, MarkFitsTheBox) {
  struct Case {
    int64_t size;
    const char* row;  // columns 54 to 73, the frame included
  };
  for (Case c : {Case{0, "\xB3       \xF2 0 Byte   \xB3"}, Case{123456789, "\xB3\xF2" "123.456.789 Byte \xB3"},
                 Case{1234567890, "\xB3\xF2" "1.234.567.890 B  \xB3"},
                 Case{999999999999LL, "\xB3\xF2" "999.999.999.999 B\xB3"}}) {
    state.DirSize = c.size;
    state.SizeInterrupted = true;
    DrawDirPanel(*p_);
    EXPECT_EQ(SizeRow(), c.row) << c.size;
  }
}

}  // namespace
}  // namespace zb
