// The settings dialog: the form filled from the settings, the round trip
// into ZORBEL.CFG in capitals and whole, the packer group's unknown name,
// "Nein", the jump keys and the screen.
#include "config/config_file.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;
using video::AltKey;
using video::kKeyDown;
using video::kKeyEnd;
using video::kKeyEnter;
using video::kKeyEsc;
using video::kKeyHome;
using video::kKeySpace;
using video::kKeyTab;

// n empty lines of a DOS text file.
std::string EmptyLines(int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += "\r\n";
  return lines;
}

class SettingsDialogTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    WriteConfig({"LHA", "C:\\ENT", "C:\\PACK", "C:\\TMP", "frei 5", "frei 6", "1", "0", "", "1", "0", "Zeile 12"});
    Load();
  }
  // The settings as the main loop has them: read, and "***" for no packer.
  void Load() {
    LoadSettings(P());
    if (state.CurrentPacker.empty()) state.CurrentPacker = "***";
  }
  void Run(const std::vector<int>& keys) {
    state.PackSubmenuChoice = 5;
    backend.PushKeys(keys);
    EditSettings(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(state.PackSubmenuChoice, 7);
  }
  // Runs the dialog on `keys`; true when it still waited for a key.
  bool Waits(const std::vector<int>& keys) {
    backend.PushKeys(keys);
    try {
      EditSettings(P());
    } catch (const video::ScriptExhausted&) {
      return true;
    }
    return false;
  }
  // Keys that replace a form field's text.
  static std::vector<int> Replace(const std::string& text) {
    std::vector<int> keys = {kKeyEnd};
    keys.insert(keys.end(), 60, video::kKeyBackspace);
    keys.insert(keys.end(), text.begin(), text.end());
    return keys;
  }
  static std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(SettingsDialogTest, SavedInTheFixedLinesWithDirectoriesInCapitals) {
  Run(Join({Replace("c:\\archiv\\neu"), {kKeyTab, kKeyTab, kKeyTab},
            {kKeyHome, kKeyDown, kKeySpace, kKeyTab},        // ARJ
            {kKeySpace, kKeyDown, kKeySpace, kKeyEsc},       // comment off, clock on
            {kKeyEnter}}));                                  // Ok
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"),
            "ARJ\r\nC:\\ENT\r\nC:\\ARCHIV\\NEU\r\nC:\\TMP\r\nfrei 5\r\nfrei 6\r\n\r\n1\r\n\r\n1\r\n\r\n"
            "Zeile 12\r\n");
  // The directories in memory stay as they were until the file is read again.
  EXPECT_EQ(state.settings.PackDir, "C:\\PACK");
  EXPECT_EQ(state.CurrentPacker, "ARJ");
}

TEST_F(SettingsDialogTest, DirectoriesOfferedAndSavedWholeOtherCharactersKept) {
  // Longer than the field's 50 columns and than a path typed may be: the
  // field shows its end behind the mark of more text to the left, and the
  // save writes it back whole, in capitals.
  const std::string longDir = "C:\\" + std::string(257, 'x');
  WriteConfig({"ARJ", "c:\\b\x81" "cher", longDir.c_str(), "", "", "", "", "", "", "", ""});
  Load();
  EXPECT_TRUE(Waits({}));
  EXPECT_EQ(Row(7, 25, 74), "\x11" + std::string(48, 'x') + " ");
  Run({kKeyEsc, kKeyEnter});
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"),
            "ARJ\r\nC:\\B\x81" "CHER\r\nC:\\" + std::string(257, 'X') + "\r\n" + EmptyLines(8));
}

TEST_F(SettingsDialogTest, PackerGroup) {
  // chosenRow: the row whose radio mark is set when the form opens (0: none).
  struct Case { const char* inFile; int chosenRow; std::vector<int> keys; const char* saved; } cases[] = {
      {"", 14, {}, ""},       // no packer: KEIN-PACKER, saved empty
      {"ZOO", 0, {}, "ZOO"},  // unknown: nothing chosen, the name kept
      {"arj", 0, {}, "arj"},  // compared exactly
      {"PKARC", 20, {}, "PKARC"},
      {"ZOO", 0, {AltKey('S'), kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeySpace}, "PKZIP"},
      {"ARJ", 15, {AltKey('S'), kKeyHome, kKeySpace}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.inFile) + " " + std::to_string(c.keys.size()));
    WriteConfig({c.inFile, "", "", "", "", "", "", "", "", "", ""});
    Load();
    ASSERT_TRUE(Waits({}));
    for (int row = 14; row <= 20; ++row) {
      EXPECT_EQ(Row(row, 7, 9), row == c.chosenRow ? "(\x07)" : "( )") << row;
    }
    Run(Join({c.keys, {kKeyEsc, kKeyEnter}}));
    EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"), std::string(c.saved) + "\r\n" + EmptyLines(10));
  }
}

TEST_F(SettingsDialogTest, NeinWritesNothingAndTheNextOpeningShowsTheFile) {
  const std::string before = ReadHost("ZB/ZORBEL.CFG");
  Run({AltKey('A'), kKeyDown, kKeySpace, kKeyEsc, 'n'});  // clock on, then Nein
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"), before);
  Load();
  ASSERT_TRUE(Waits({}));
  EXPECT_EQ(Row(15, 35, 37), "[ ]");
  EXPECT_EQ(Row(14, 35, 37), "[\xFB]");
}

TEST_F(SettingsDialogTest, JumpKeysReachEveryField) {
  Run({AltKey('E'), kKeyEnd, 'X', AltKey('T'), kKeyEnd, 'Y', AltKey('P'), kKeyEnd, 'Z',
       AltKey('A'), kKeyDown, kKeyDown, kKeySpace, AltKey('S'), kKeyDown, kKeySpace, kKeyEsc, kKeyEnter});
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"),
            "PKZIP\r\nC:\\ENTX\r\nC:\\PACKZ\r\nC:\\TMPY\r\nfrei 5\r\nfrei 6\r\n1\r\n\r\n1\r\n1\r\n\r\nZeile 12\r\n");
}

TEST_F(SettingsDialogTest, Screen) {
  ASSERT_TRUE(Waits({}));
  EXPECT_NE(Row(4, 28, 53).find(" ZORBEL-Voreinstellungen "), std::string::npos);
  // Labels end one blank before their fields in column 25.
  EXPECT_EQ(Row(7, 7, 24), "Packverzeichnis:  ");
  EXPECT_EQ(Row(8, 4, 24), "Entpackverzeichnis:  ");
  EXPECT_EQ(Row(9, 6, 24), "Temp-Verzeichnis:  ");
  EXPECT_EQ(Row(13, 7, 21), "Standart-Packer");
  EXPECT_EQ(Row(13, 35, 45), "Allgemeines");
  const char* packers[] = {" KEIN-PACKER  ", " ARJ -PACKER  ", " RAR -PACKER  ", " LHA -PACKER  ",
                           "PKZIP-PACKER  ", "LIMIT-PACKER  ", "PKARC-PACKER  "};
  for (int row = 14; row <= 20; ++row) EXPECT_EQ(Row(row, 11, 24), packers[row - 14]) << row;
  // The check-box texts are shown whole, trailing blanks included.
  EXPECT_EQ(Row(14, 39, 74), "Werbung (ZORBEL.CMT) mit einpacken  ");
  EXPECT_EQ(Row(18, 39, 74), Cp("Unterverzeichnis-Größe mit einlesen "));
  EXPECT_EQ(Row(22, 49, 74), "[TAB] weiter [ESC] beenden");
  EXPECT_EQ(AttrAt(2, 12), 127);
}

TEST_F(SettingsDialogTest, SaveQuestionStandsOverTheSettingsPage) {
  P().tk.WriteAt(1, 12, "DAHINTER");
  P().tk.Flush();
  ASSERT_TRUE(Waits({kKeyEsc}));  // the save question waits
  EXPECT_NE(Row(12).find("Konfiguration Abspeichern?"), std::string::npos);
  EXPECT_NE(Row(4).find("ZORBEL-Voreinstellungen"), std::string::npos);
  EXPECT_NE(Row(7).find("Packverzeichnis"), std::string::npos);
  // After Nein the page is gone and what stood behind it is back.
  P().tk.ClearBox(1, 1, 80, 25, 7);
  P().tk.WriteAt(1, 12, "DAHINTER");
  Run({kKeyEsc, 'n'});
  EXPECT_EQ(BufferRow(12, 1, 8), "DAHINTER");
  for (int y : {4, 7, 8, 9, 14, 22}) {
    EXPECT_EQ(BufferRow(y).find("verzeichnis"), std::string::npos) << y;
    EXPECT_EQ(BufferRow(y).find("[TAB]"), std::string::npos) << y;
  }
}

TEST_F(SettingsDialogTest, TypedPathReplacesTheOfferedOne) {
  // Tab into the unpack field and type: the old path goes.
  Run({kKeyTab, 'c', ':', '\\', 'n', 'e', 'u', kKeyEsc, kKeyEnter});
  EXPECT_EQ(SettingsFromLines(ReadConfigLines(ReadHost("ZB/ZORBEL.CFG"))).UnpackDir, "C:\\NEU");
}

TEST_F(SettingsDialogTest, FailedSaveSaysWhyAndChangesNothing) {
  // A settings file that cannot be rewritten: here a directory stands in
  // its place.
  fs::remove(Root() / "ZB" / "ZORBEL.CFG");
  fs::create_directories(Root() / "ZB" / "ZORBEL.CFG");
  Run({kKeyTab, 'X', kKeyEsc, kKeyEnter, kKeyEnter});
  int y = 1;
  while (y <= 25 && Row(y).find("Die Einstellungen wurden nicht gespeichert:") == std::string::npos) ++y;
  ASSERT_LE(y, 25);
  EXPECT_NE(Row(y - 2).find(" Fehler "), std::string::npos);  // the box's title
  EXPECT_NE(Row(y + 1).find("C:\\ZB\\ZORBEL.CFG"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(Root() / "ZB" / "ZORBEL.CFG"));
}

}  // namespace
}  // namespace zb
