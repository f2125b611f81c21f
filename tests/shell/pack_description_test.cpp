// ZORBEL.CMT at start-up and the FILE_ID.DIZ editor: the bytes of both
// files, the Ok/Nein rules, an existing description, a file that cannot be
// written, and the description step of the pack submenu.
#include "pack/description.h"
#include "pack/fixture.h"
#include "shell/main_loop.h"
#include "core/operations.h"

namespace zb {
namespace {

using testing::PackFixture;
using video::kKeyEnter;
using video::kKeyEsc;
using video::kKeyTab;
namespace fs = std::filesystem;

class DescriptionTest : public PackFixture {
 protected:
  // The form's keys for the five lines (Tab between them), Esc, then the
  // save question's button (Enter: Ok, 'n': Nein).
  void Describe(const std::vector<std::string>& lines, int button) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) backend.PushKey(kKeyTab);
      backend.PushText(lines[i]);
    }
    backend.PushKeys({kKeyEsc, button});
  }
};

TEST_F(DescriptionTest, CommentFileIsMadeOnceWithItsSixLines) {
  const std::string rule(49, '\xC4');
  const std::string expected =
      " \r\n"
      "          \xDA" + rule + "\xBF\r\n"
      "          \xB3  Programm wurde mit Zorbel-Box V3.2 archiviert  \xB3\r\n"
      "          \xC0" + rule + "\xD9\r\n"
      " \r\n"
      " \r\n";
  ASSERT_EQ(expected.size(), 3u + 3 * 63 + 3 + 3);
  EnsureCommentFile(P());
  EXPECT_EQ(ReadHost("ZB/zorbel.cmt"), expected);
  EXPECT_EQ(CommentFileBytes(), expected);

  // An edited file stays as it is, whatever the case of its name.
  fs::remove(Root() / "ZB" / "zorbel.cmt");
  WriteHost("ZB/ZORBEL.CMT", "eigener Text\r\n");
  EnsureCommentFile(P());
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CMT"), "eigener Text\r\n");
  EXPECT_FALSE(HostExists("ZB/zorbel.cmt"));

  // A program directory that cannot take the file: no message, nothing left.
  state.ProgramDir = "C:\\FEHLT\\";
  EnsureCommentFile(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_FALSE(HostExists("FEHLT"));
}

TEST_F(DescriptionTest, OkAndNeinRules) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int button;
    const char* file;  // nullptr: nothing written
    int choiceAfter;
  } cases[] = {
      {"line 1 only", {"Ein Werkzeug"}, kKeyEnter, "Ein Werkzeug\r\n\r\n\r\n\r\n\r\n", 7},
      {"five lines", {"L1", "L2", "L3", "L4", "L5"}, kKeyEnter, "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\n", 7},
      {"line 1 empty", {"", "nur Zeile 2"}, kKeyEnter, nullptr, 1},
      {"Nein", {"Text"}, 'n', nullptr, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Root() / "WORK" / "FILE_ID.DIZ");
    state.PackSubmenuChoice = 1;
    Describe(c.lines, c.button);
    EditDescription(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    if (c.file) {
      EXPECT_EQ(ReadHost("WORK/FILE_ID.DIZ"), c.file);
    } else {
      EXPECT_FALSE(HostExists("WORK/FILE_ID.DIZ"));
    }
    EXPECT_EQ(state.PackSubmenuChoice, c.choiceAfter);
  }
  // A line holds 50 characters; the rest of what is typed is dropped.
  fs::remove(Root() / "WORK" / "FILE_ID.DIZ");
  Describe({std::string(60, 'x')}, kKeyEnter);
  EditDescription(P());
  EXPECT_EQ(ReadHost("WORK/FILE_ID.DIZ"), std::string(50, 'x') + "\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(DescriptionTest, ExistingDescriptionSkipsTheEditor) {
  WriteHost("WORK/file_id.diz", "alt\r\n");
  state.PackSubmenuChoice = 1;
  P().tk.WriteAt(1, 1, "VORHER");
  EditDescription(P());  // no keys: nothing is asked
  EXPECT_EQ(ReadHost("WORK/file_id.diz"), "alt\r\n");
  EXPECT_EQ(state.PackSubmenuChoice, 1);
  P().tk.ClearBox(1, 1, 80, 25, 7);
  P().tk.RestoreScreen(3);
  EXPECT_EQ(BufferRow(1, 1, 6), "VORHER");
}

TEST_F(DescriptionTest, EditorScreen) {
  EXPECT_TRUE(RunsOutOfKeys(EditDescription));
  EXPECT_NE(Row(3, 28, 53).find(" PROGRAMM-BESCHREIBUNG "), std::string::npos);
  // Each label ends one blank before its field in column 17.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Row(5 + i, 8, 16), "Zeile" + std::to_string(i) + ":  ") << i;
  EXPECT_EQ(Row(15, 20, 57), "dem Namen FILE_ID.DIZ mit eingepackt. ");
  EXPECT_EQ(AttrAt(30, 15), 127);  // the file name in the marked colour
  EXPECT_EQ(AttrAt(20, 15), 112);
  EXPECT_EQ(Row(22, 49, 74), "[TAB] Zeile > [ESC] Weiter");
  EXPECT_EQ(Row(25), std::string(80, ' '));  // the status line is covered too
  EXPECT_EQ(AttrAt(1, 25), 15);
}

TEST_F(DescriptionTest, DescriptionThatCannotBeWrittenIsReportedAndNothingIsLost) {
  fs::create_directories(Root() / "WORK" / "FILE_ID.DIZ");  // a directory of that name
  WriteHost("WORK/FILE_ID.DIZ/INHALT", "bleibt");
  Describe({"Text"}, kKeyEnter);
  EXPECT_TRUE(RunsOutOfKeys(EditDescription));
  EXPECT_TRUE(Shown("FILE_ID.DIZ wurde nicht geschrieben:"));
  EXPECT_EQ(ReadHost("WORK/FILE_ID.DIZ/INHALT"), "bleibt");
}

TEST_F(DescriptionTest, SubmenuPacksAfterTheEditorAndClosesWhenItSaidSo) {
  // AskDescription on, Verzeichnis packen: the editor (declined), then the
  // packing, cancelled in its name prompt; the submenu closes all the same.
  state.settings.AskDescription = "1";
  state.SubdirFlag = "0";
  Menus menus = BuildMenus(P());
  state.PackSubmenuChoice = 1;
  backend.PushKey(kKeyEnter);       // submenu item 1
  Describe({"Text"}, 'n');          // declined
  backend.PushKey(kKeyEsc);         // the archive name prompt
  PackSubmenu(P(), menus.pack);
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_FALSE(HostExists("WORK/FILE_ID.DIZ"));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_TRUE(runner.tails.empty());
}

}  // namespace
}  // namespace zb
