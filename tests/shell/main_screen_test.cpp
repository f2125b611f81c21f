#include "shell/main_screen.h"

#include "common/program_fixture.h"
#include "core/format.h"
#include "shell/main_loop.h"
#include "platform/video/keys.h"

#include <unistd.h>

namespace zb {
namespace {

using testing::ProgramFixture;
namespace fs = std::filesystem;

class MainScreen : public ProgramFixture {};

TEST_F(MainScreen, SizesFlatAndTreeWithSkippedDirectories) {
  WriteHost("WORK/A.TXT", std::string(1000, 'a'));
  WriteHost("WORK/SUB/B.TXT", std::string(234, 'b'));
  WriteHost("WORK/SUB/DEEP/C.TXT", std::string(5, 'c'));
  WriteHost("WORK/.HID/D.TXT", std::string(7, 'd'));  // hidden: entered, as the packers store it
  fs::create_directories(Root() / "WORK" / "LOCKED");
  WriteHost("WORK/LOCKED/E.TXT", std::string(11, 'e'));
  fs::permissions(Root() / "WORK" / "LOCKED", fs::perms::none);
  fs::create_directory_symlink(Root() / "WORK", Root() / "WORK" / "LOOP");  // never entered
  SumDirFiles(P());
  EXPECT_EQ(state.DirSize, 1000);
  std::string before = P().dos.CurrentDirectory();
  SumDirTree(P());
  bool root = geteuid() == 0;  // root enters the locked directory all the same
  EXPECT_EQ(state.DirSize, 1239 + 7 + (root ? 11 : 0));
  EXPECT_EQ(P().dos.CurrentDirectory(), before);
  DetectSubdirs(P());
  EXPECT_EQ(state.SubdirFlag, "1");
  fs::permissions(Root() / "WORK" / "LOCKED", fs::perms::owner_all);
}

TEST_F(MainScreen, OnlyHiddenSubdirectoryGivesNoSubdirFlag) {
  fs::create_directories(Root() / "WORK" / ".git");
  DetectSubdirs(P());
  EXPECT_EQ(state.SubdirFlag, "0");
}

// The flag comes from what the size walk read (the directory is not read a
// second time); without a walk before it, the directory is looked at.
TEST_F(MainScreen, SubdirFlagComesFromTheSizeWalk) {
  fs::create_directories(Root() / "WORK" / "SUB");
  for (bool recurse : {false, true}) {
    SCOPED_TRACE(recurse);
    fs::create_directories(Root() / "WORK" / "SUB");
    recurse ? SumDirTree(P()) : SumDirFiles(P());
    fs::remove(Root() / "WORK" / "SUB");
    DetectSubdirs(P());
    EXPECT_EQ(state.SubdirFlag, "1");
    DetectSubdirs(P());
    EXPECT_EQ(state.SubdirFlag, "0");
  }
}

TEST_F(MainScreen, PanelShowsDirectoryTargetsSizeAndPacker) {
  ASSERT_TRUE(DrawMainScreen(P()));
  EXPECT_EQ(BufferRow(1).find("Zorbel-Box V3.2"), 32u);
  EXPECT_EQ(BufferRow(1, 3, 13), "Speicher : ");
  EXPECT_EQ(BufferRow(25, 3, 13), "[F1] HILFE ");
  EXPECT_EQ(BufferRow(25, 65, 75), "PACKER: ARJ");
  state.DirSize = 1000;
  state.settings.PackDir = "C:\\ARCHIV";
  state.CurrentPacker = "LHA";
  DrawDirPanel(P());
  EXPECT_EQ(BufferRow(18, 55, 70), "      1.000 Byte");
  EXPECT_EQ(BufferRow(18, 33, 37), "C:\\WO");
  EXPECT_EQ(BufferRow(20, 33, 41), "C:\\ARCHIV");
  EXPECT_EQ(BufferRow(22, 33, 39), "C:\\WORK");  // empty target: the current directory
  EXPECT_EQ(BufferRow(25, 65, 77), "PACKER: LHA  ");
  state.DirSize = 999999999999LL;
  DrawDirPanel(P());
  EXPECT_EQ(BufferRow(18, 55, 71), "999.999.999.999 B");
  EXPECT_EQ(AttrAt(73, 18) & 0x0F, 16 & 0x0F);  // the frame stays
  for (int64_t huge : {int64_t{1000000000000}, int64_t{100000000000000}, INT64_MAX}) {
    state.DirSize = huge;
    DrawDirPanel(P());
    EXPECT_EQ(BufferRow(18, 55, 72), SizeLine(huge) + std::string(18 - SizeLine(huge).size(), ' ')) << huge;
    EXPECT_EQ(P().tk.Screen().At(73, 18).ch, 0xB3) << huge;  // the box's right frame
    EXPECT_EQ(P().tk.Screen().At(75, 18).ch, 0xB3) << huge;  // the panel's
  }
}

TEST_F(MainScreen, MissingConfigShowsErrorScreenAndWaitsForKey) {
  fs::remove(Root() / "ZB" / "ZORBEL.CFG");
  backend.PushKey('x');
  EXPECT_EQ(RunProgram(P()), 1);
  EXPECT_EQ(backend.tones.size(), 1u);
  EXPECT_EQ(backend.tones[0], std::make_pair(220, 200));
  EXPECT_FALSE(backend.ScriptEmpty());  // the key stays in the buffer
}

TEST_F(MainScreen, EscMovesBarToExitThenEnterEnds) {
  backend.PushKeys({video::kKeyEsc, video::kKeyEnter});
  EXPECT_EQ(RunProgram(P()), 0);
  EXPECT_EQ(state.MainChoice, 7);
}

}  // namespace
}  // namespace zb

#include <atomic>
#include <thread>

namespace zb {
namespace {

TEST_F(MainScreen, TreeWalkSurvivesFilesAndDirectoriesVanishing) {
  for (int d = 0; d < 40; ++d)
    for (int f = 0; f < 10; ++f) WriteHost("WORK/D" + std::to_string(d) + "/SUB/F" + std::to_string(f), "1234");
  const std::string start = P().dos.CurrentDirectory();
  // The walks go on until the remover has taken every directory, whichever
  // of the two is faster; the remover is never cut short, so the last walk
  // sees an empty tree.
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    for (int d = 0; d < 40; ++d) {
      std::error_code ec;
      fs::remove_all(Root() / "WORK" / std::string("D").append(std::to_string(d)), ec);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    removed = true;
  });
  for (int i = 0; i < 30 || !removed; ++i) {
    SumDirTree(P());
    ASSERT_EQ(P().dos.CurrentDirectory(), start) << "walk " << i;
    ASSERT_GE(state.DirSize, 0);
    ASSERT_LE(state.DirSize, 40 * 10 * 4);
  }
  remover.join();
  SumDirTree(P());
  EXPECT_EQ(state.DirSize, 0);
}

}  // namespace
}  // namespace zb
