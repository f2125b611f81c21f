#include "config/config_file.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"
#include "core/help.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "core/operations.h"

namespace zb {
namespace {

using testing::ProgramFixture;
using video::ScriptExhausted;
namespace fs = std::filesystem;

class Shell : public ProgramFixture {};

TEST_F(Shell, ClockOnlyWhenShowClockIsExactlyOne) {
  P().dos.SetClock([] { dos::DateTime t; t.hour = 13; t.minute = 5; t.second = 9; return t; });
  ASSERT_TRUE(DrawMainScreen(P()));
  for (const char* flag : {"0", "", " ", "2"}) {
    state.settings.ShowClock = flag;
    ClockHook(P());
    EXPECT_EQ(BufferRow(25, 3, 13), "[F1] HILFE ") << "'" << flag << "'";
  }
  state.settings.ShowClock = "1";
  ClockHook(P());
  EXPECT_EQ(BufferRow(25, 3, 13), " 1:05:09 pm");
  EXPECT_EQ(AttrAt(3, 25), 31);
  EXPECT_EQ(BufferRow(25, 14, 16), "  \xB3");
}

TEST_F(Shell, MenuHelpKeys) {
  // F2 and F3 do nothing away from item 1, F1 nothing on the empty item, and
  // nothing in the submenu: a box would wait for a key the script lacks.
  EXPECT_NO_THROW(MainMenuKeyHook(P(), video::kKeyF2, 2));
  EXPECT_NO_THROW(MainMenuKeyHook(P(), video::kKeyF3, 7));
  EXPECT_NO_THROW(MainMenuKeyHook(P(), video::kKeyF1, 6));
  EXPECT_NO_THROW(PackMenuKeyHook(P(), video::kKeyF2, 1));
  EXPECT_NO_THROW(PackMenuKeyHook(P(), video::kKeyF3, 1));
  // F1 on an item opens its help box, which Enter closes.
  backend.PushKey(video::kKeyEnter);
  MainMenuKeyHook(P(), video::kKeyF1, 5);
  EXPECT_TRUE(backend.ScriptEmpty());
  // The acknowledgements ignore every key but Esc.
  backend.PushKeys({'x', video::kKeyEnter, video::kKeyF1, video::kKeyEsc});
  MainMenuKeyHook(P(), video::kKeyF3, 1);
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_THROW(MainMenuKeyHook(P(), video::kKeyF3, 1), ScriptExhausted);
}

TEST_F(Shell, SubmenuEscReturnsAndReopensOnLastItem) {
  ASSERT_TRUE(DrawMainScreen(P()));
  Menus menus = BuildMenus(P());
  state.PackSubmenuChoice = 1;
  backend.PushKey(video::kKeyEsc);
  PackSubmenu(P(), menus.pack);
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  // Next time the bar starts on "Zurück zum Hauptmenü": Enter leaves at once.
  backend.PushKey(video::kKeyEnter);
  PackSubmenu(P(), menus.pack);
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_EQ(state.MenuResult, 0);
}

TEST_F(Shell, HotkeysRunItemsAtOnceAndArgumentsAreIgnored) {
  // "p" (lower case) chooses "Programm verlassen" without Enter.
  backend.PushKey('p');
  EXPECT_EQ(RunProgram(P()), 0);
}

TEST_F(Shell, SettingsReadAgainAtEveryPass) {
  ASSERT_TRUE(DrawMainScreen(P()));
  EXPECT_EQ(state.CurrentPacker, "ARJ");
  WriteConfig({"LHA", "C:\\AUS", "C:\\EIN"});
  LoadSettings(P());
  EXPECT_EQ(state.CurrentPacker, "LHA");
  EXPECT_EQ(state.settings.PackDir, "C:\\EIN");
  // A file deleted meanwhile: the pass starts from the lines read last, not
  // from what an operation changed in memory.
  fs::remove(Root() / "ZB" / "ZORBEL.CFG");
  state.CurrentPacker = "RAR";
  state.settings.PackDir = "C:\\GETIPPT";
  LoadSettings(P());
  EXPECT_EQ(state.CurrentPacker, "LHA");
  EXPECT_EQ(state.settings.PackDir, "C:\\EIN");
}

TEST_F(Shell, ConfigFileElsewhereOnThePathDoesNotCount) {
  fs::remove(Root() / "ZB" / "ZORBEL.CFG");
  WriteHost("BIN/ZORBEL.CFG", "ARJ\r\n");
  P().dos.SetEnv("PATH", "C:\\BIN;C:\\");
  backend.PushKey('x');
  EXPECT_FALSE(LocateConfig(P()));
}

TEST_F(Shell, SaveConfigLineRewritesOneLineInPlace) {
  WriteConfig({"ARJ", "C:\\A", "C:\\B", "", "five", "six", "1", "1", "1", "0", "0", "extra"});
  SaveConfigLine(P(), 3, "C:\\NEU");
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"),
            "ARJ\r\nC:\\A\r\nC:\\NEU\r\n\r\nfive\r\nsix\r\n1\r\n1\r\n1\r\n0\r\n0\r\nextra\r\n");
  WriteConfig({"ARJ", "", "", ""});
  SaveConfigLine(P(), 7, "1");
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"), "ARJ\r\n\r\n\r\n\r\n");
  EXPECT_EQ(BufferRow(1), std::string(80, ' '));  // the screen was cleared
}

TEST_F(Shell, SharedInstallKeepsSettingsAndCommentInTheUsersDirectory) {
  const std::string program = ReadHost("ZB/ZORBEL.CFG");
  WriteHost("USER/ZORBEL.CFG", "RAR\r\n\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n1\r\n0\r\n0\r\n");
  state.UserSettingsDir = "C:\\USER\\";
  ASSERT_TRUE(LocateConfig(P()));
  LoadSettings(P());
  EXPECT_EQ(state.CurrentPacker, "RAR");
  EXPECT_EQ(SaveConfigLine(P(), 3, "C:\\NEU"), dos::kOk);
  EXPECT_EQ(ReadHost("USER/ZORBEL.CFG"), "RAR\r\n\r\nC:\\NEU\r\n\r\n\r\n\r\n0\r\n0\r\n1\r\n0\r\n0\r\n");
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"), program);
  EnsureCommentFile(P());
  EXPECT_TRUE(P().dos.FileExists("C:\\USER\\ZORBEL.CMT"));
  EXPECT_FALSE(P().dos.FileExists("C:\\ZB\\ZORBEL.CMT"));
  // Without the user's copy the missing-file screen names the program's
  // directory, where the file belongs.
  fs::remove(Root() / "USER" / "ZORBEL.CFG");
  backend.PushKey('x');
  EXPECT_FALSE(LocateConfig(P()));
}

}  // namespace
}  // namespace zb
