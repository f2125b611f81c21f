// The backup onto diskettes: the name prompt, the screen with the size of
// the tree, the start question, the diskette check and the ARJ line run in
// the packer window.
#include "floppy_fixture.h"
#include "platform/video/keys.h"
#include "shell/operations.h"
#include "shell/texts.h"

namespace zb {
namespace {

using namespace video;  // key codes
namespace fs = std::filesystem;

// Sets up a tree of two files and a known screen, then drives the backup command with scripted
// keys. LHA is the current and the standard packer, so a test can see that the backup takes ARJ
// regardless. The packer lines are read from the runner's tails and the menu result from
// PackSubmenuChoice, which stays 3 while the submenu remains open and becomes 7 when it closes.
class BackupTest : public testing::FloppyFixture {
 protected:
  void SetUp() override {
    FloppyFixture::SetUp();
    WriteHost("WORK/A.TXT", std::string(1000, 'a'));
    WriteHost("WORK/SUB/B.TXT", std::string(234, 'b'));
    state.CurrentDir = "C:\\WORK";
    state.CurrentPacker = "LHA";
    state.settings.StandardPacker = "LHA";
    state.settings.CountSubdirs = "0";  // the backup sums the tree all the same
    state.PackSubmenuChoice = 3;
    // The mark gives the saved screen some content, so that a screen merely left blank does not
    // pass as restored.
    P().tk.WriteAt(1, 1, "VORHER");
    before = P().tk.Screen();
  }
  // In these tests the result is true when the command still waits for a key after the last one
  // given, and false when it has come to its end.
  bool Backup(const std::vector<int>& keys) { return RunWith(BackupToDiskettes, keys); }
  bool ShownAnywhere(const std::string& text) const {
    for (int y = 1; y <= 25; ++y)
      if (Row(y).find(text) != std::string::npos) return true;
    return false;
  }
  bool ScreenAsBefore() { return P().tk.Screen().cells == before.cells; }

  video::ScreenBuffer before;
};

TEST_F(BackupTest, RunsArjOntoDriveAWithOrWithoutTempDir) {
  struct Case {
    std::string tempDir, currentDir, tail;
  };
  for (const Case& c :
       {Case{"", "C:\\WORK", "/C arj a -r -I1 -v1440 a:WORK"},
        Case{"C:\\TEMP", "C:\\WORK", "/C arj a -r -I1 -wC:\\TEMP -v1440 a:WORK"},
        // A proposal longer than 8 characters is cut.
        Case{"", "C:\\PROJEKTE.ALT", "/C arj a -r -I1 -v1440 a:PROJEKTE"}}) {
    // The cases share one fixture, and a run changes these lists and the submenu choice; without
    // the reset the second case would also see the first one's line.
    runner.tails.clear();
    state.MemoryTopCalls.clear();
    state.PackSubmenuChoice = 3;
    state.settings.TempDir = c.tempDir;
    state.CurrentDir = c.currentDir;
    // The first Enter takes the proposed name, the second starts the backup; 'x' and the third
    // Enter do not close the end message, Esc does.
    ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter, 'x', kKeyEnter, kKeyEsc})) << c.tail;
    EXPECT_EQ(runner.tails, std::vector<std::string>{c.tail});
    EXPECT_EQ(state.MemoryTopCalls, (std::vector<int>{0, 1}));  // heap top, then back
    EXPECT_EQ(state.CurrentPacker, "ARJ");
    EXPECT_EQ(state.PackSubmenuChoice, 7);
  }
}

TEST_F(BackupTest, OnlyEscLeavesTheEndMessage) {
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter, kKeyEnter, ' ', 'x'}));
  EXPECT_EQ(runner.tails.size(), 1u);
  EXPECT_EQ(Row(21, 22, 59), "Backup beendet:  Weiter mit ESC-Taste ");
}

TEST_F(BackupTest, ScreenShowsTheTreeAndItsSizeBeforeTheStartQuestion) {
  ASSERT_TRUE(Backup({kKeyEnter}));  // the start question waits
  struct Line {
    int x, y;
    std::string text;
    uint8_t first, last;  // attributes of its first and last column
  };
  for (const Line& l :
       {Line{10, 5, "HINWEIS:", 116, 116},
        Line{10, 7, "Sie machen ein Backup von: C:\\WORK", 127, 116},
        Line{10, 8, Cp("mit dem Packer ARJ .Die Backupgröße beträgt      1.234 Byte"), 127, 127},
        Line{8, 10, std::string(65, '-'), 112, 112},
        Line{10, 11, "    ACHTUNG! Nur neu formatierte Disketten verwenden !!", 116, 116}}) {
    // Columns count from 1 and the end is inclusive: "HINWEIS:" has 8 characters from column 10,
    // so it ends at 10 + 8 - 1 = 17.
    const int end = l.x + static_cast<int>(l.text.size()) - 1;
    EXPECT_EQ(BufferRow(l.y, l.x, end), l.text) << l.y;
    EXPECT_EQ(AttrAt(l.x, l.y), l.first) << l.y;
    EXPECT_EQ(AttrAt(end, l.y), l.last) << l.y;
  }
  // The row has different attributes inside it, which the check of its two ends cannot see. "mit
  // dem Packer " takes 15 columns from column 10, so "ARJ" starts at column 25.
  EXPECT_EQ(AttrAt(25, 8), 116);  // "ARJ" plain
  EXPECT_EQ(AttrAt(55, 8), 116);  // the size plain
  // 1000 bytes from A.TXT and 234 from SUB\B.TXT, so the subdirectory is in the sum.
  EXPECT_EQ(state.DirSize, 1234);
  EXPECT_EQ(state.SizeText, "      1.234");
  EXPECT_NE(Row(15).find("Starten ?"), std::string::npos);  // the prompt, top at row 13
  EXPECT_TRUE(runner.tails.empty());

  ASSERT_TRUE(Backup({kKeyEnter, kKeyF1}));
  EXPECT_TRUE(ShownAnywhere("Wollen Sie das Backup starten...?"));
}

TEST_F(BackupTest, NamePromptCancelOrEmptyNameKeepsTheSubmenuOpen) {
  ASSERT_FALSE(Backup({kKeyEsc}));
  // Esc at the name prompt leaves the choice alone, unlike Esc at the start question, which sets
  // it to 7.
  EXPECT_EQ(state.PackSubmenuChoice, 3);
  EXPECT_TRUE(runner.tails.empty());

  state.CurrentDir = "C:\\";  // a root directory: no proposal
  ASSERT_TRUE(Backup({kKeyEnter}));
  EXPECT_TRUE(ShownAnywhere("kein \"Archivname\" angegeben"));
  // The run above stopped with its notice still on the screen. Putting the saved screen back lets
  // the check after the next run show that this run clears up after itself.
  P().tk.Screen() = before;
  ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter}));
  EXPECT_EQ(state.PackSubmenuChoice, 3);
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(BackupTest, CancelOrNeinAtTheStartQuestionClosesTheSubmenu) {
  // Two ways to refuse: Esc at the question, or Down to move from Ja to Nein and Enter to take it.
  for (const std::vector<int>& keys :
       {std::vector<int>{kKeyEnter, kKeyEsc}, std::vector<int>{kKeyEnter, kKeyDown, kKeyEnter}}) {
    state.PackSubmenuChoice = 3;
    ASSERT_FALSE(Backup(keys));
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(runner.tails.empty());
    EXPECT_TRUE(ScreenAsBefore());
  }
}

TEST_F(BackupTest, NoDisketteGivesTheNoticeAfterJaAndRunsNothing) {
  // The image file stands for the diskette in drive A:, so removing it empties the drive.
  fs::remove(Root() / "A.IMG");
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter}));  // the notice waits
  EXPECT_TRUE(ShownAnywhere("keine \"Diskette im\" Laufwerk"));
  P().tk.Screen() = before;
  // The Enters answer the name prompt, the start question and the notice, in that order.
  ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter, kKeyEnter}));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_TRUE(runner.tails.empty());
  // The heap top is not touched either: the diskette check comes before the preparation for the
  // packer.
  EXPECT_TRUE(state.MemoryTopCalls.empty());
  EXPECT_TRUE(ScreenAsBefore());
}

}  // namespace
}  // namespace zb
