// Packing marked files: the file list, the marking screen, the lines handed
// to the runner, the diskette form, the 255-character cut and the notices.
#include <sys/stat.h>

#include "pack/pack_selected.h"
#include "pack/fixture.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

using testing::PackFixture;
using video::CtrlKey;
using video::kKeyDown;
using video::kKeyEnter;
using video::kKeyEsc;
using video::kKeySpace;
namespace fs = std::filesystem;

class PackSelectedTest : public PackFixture {
 protected:
  void SetUp() override {
    PackFixture::SetUp();
    fs::create_directories(Root() / "WORK" / "BRIEFE" / "SUB");
    WriteHost("WORK/BRIEFE/B.TXT", "b");
    WriteHost("WORK/BRIEFE/A.TXT", "a");
    EnterDir("C:\\WORK\\BRIEFE");
    state.settings.PackDir = "C:\\ARCHIV";
  }
  // Marks the first two files (A.TXT, B.TXT) and leaves the list with Enter,
  // then takes the proposed name BRIEFE.
  void MarkTwoAndName() { backend.PushKeys({kKeySpace, kKeyDown, 't', kKeyEnter, kKeyEnter}); }
};

TEST_F(PackSelectedTest, FileListHasTheDosNamesOfPlainFilesOnlySorted) {
  fs::create_directories(Root() / "WORK" / "LISTE" / "UNTER");
  for (const char* name : {"zeta.txt", "Alpha.doc", "b c.txt", ".versteckt", "RO.TXT"}) {
    WriteHost(std::string("WORK/LISTE/") + name, "x");
  }
  chmod((Root() / "WORK" / "LISTE" / "RO.TXT").c_str(), 0444);
  mkfifo((Root() / "WORK" / "LISTE" / "ROHR").c_str(), 0644);  // a system entry
  EnterDir("C:\\WORK\\LISTE");
  state.MarkedFiles = "OLD ";
  std::vector<toolkit::ListItem> list;
  ASSERT_TRUE(BuildFileList(P(), list));
  EXPECT_EQ(state.MarkedFiles, "");
  std::vector<std::string> texts;
  for (const auto& item : list) {
    texts.push_back(item.text);
    EXPECT_FALSE(item.marked);
  }
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "ALPHA.DOC ");
  // "b c.txt" appears under its alias: one name without a blank inside.
  EXPECT_EQ(texts[1].find(' '), texts[1].size() - 1);
  EXPECT_EQ(texts[1][0], 'B');
  EXPECT_EQ(texts[2], "RO.TXT ");
  EXPECT_EQ(texts[3], "ZETA.TXT ");

  // A directory with only a subdirectory gives an empty list.
  EnterDir("C:\\WORK\\LISTE\\UNTER");
  ASSERT_TRUE(BuildFileList(P(), list));
  EXPECT_TRUE(list.empty());
}

TEST_F(PackSelectedTest, MarkingScreen) {
  EXPECT_TRUE(RunsOutOfKeys(MarkFiles));
  struct Line { int y; const char* text; } lines[] = {
      {4, "ZORBEL-BOX"},
      {5, "----------"},
      {7, "Mit der Space-Taste können Sie die"},
      {8, "Dateien die Sie packen wollen"},
      {9, "Makieren bzw. Demakieren."},
      {10, "Es können zur Zeit 8 Dateien gleich-"},
      {11, "zeitig makiert und gepackt werden."},
      {13, "STRG-T : Alles Makieren"},
      {14, "STRG-U : Alles Demakieren"},
      {15, "SPACE  : Einzelne Dateien Makieren"},
      {16, "ESC    : Abrechen"},
  };
  for (const auto& l : lines) {
    const std::string text = Cp(l.text);
    EXPECT_EQ(Row(l.y, 35, 34 + static_cast<int>(text.size())), text) << l.y;
  }
  EXPECT_EQ(AttrAt(35, 4), 112);
  EXPECT_EQ(AttrAt(35, 16), 112);
  EXPECT_EQ(AttrAt(33, 10), 127);  // the box's fill
  EXPECT_EQ(Row(25, 65, 75), "PACKER: ARJ");
  // The list: 16 rows from row 3, the two files each with a mark column.
  EXPECT_EQ(Row(4, 6, 7), " A");
  EXPECT_EQ(Row(5, 7, 12), "B.TXT ");
  EXPECT_FALSE(P().tk.Screen().cursor.visible);
}

// The real name of an aliased file under the bar shows at the foot of the
// box beside the list; a file shown under its own name shows nothing there.
TEST_F(PackSelectedTest, TheRealNameOfAnAliasUnderTheBarShowsBesideTheList) {
  WriteHost("WORK/BRIEFE/Brief an Oma.txt", "o");
  // A.TXT, B.TXT, BR....TXT: the bar on each in turn, each screen as shown.
  std::vector<std::string> rows;
  for (int down = 0; down < 3; ++down) {
    std::vector<int> keys(static_cast<size_t>(down), kKeyDown);
    keys.push_back(0);
    keys.push_back(kKeyEsc);
    backend.PushKeys(keys);
    MarkFiles(P());
    rows.push_back(backend.Shown().Text(17, 35, 72));
  }
  EXPECT_EQ(rows[0], std::string(38, ' '));
  EXPECT_EQ(rows[1], std::string(38, ' '));
  EXPECT_EQ(rows[2], "Name: Brief an Oma.txt" + std::string(16, ' '));
  EXPECT_EQ(AttrAt(35, 17), 112);
}

TEST_F(PackSelectedTest, MarksInListOrderHoweverTheListIsLeft) {
  WriteHost("WORK/BRIEFE/C.TXT", "c");
  struct Case { std::vector<int> keys; const char* marked; } cases[] = {
      {{kKeyDown, kKeySpace, kKeyEsc}, "B.TXT "},
      {{kKeyDown, kKeyDown, 'T', kKeyDown, kKeyDown, kKeyDown, 't', kKeyEnter}, "C.TXT "},  // End stops at C
      {{CtrlKey('T'), kKeyDown, 'u', kKeyEsc}, "A.TXT C.TXT "},
      {{CtrlKey('T'), CtrlKey('U'), kKeyEnter}, ""},
      {{'c', kKeySpace, kKeyEnter}, "C.TXT "},  // a letter jumps to its file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    backend.PushKeys(c.keys);
    MarkFiles(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(state.MarkedFiles, c.marked);
  }
}

TEST_F(PackSelectedTest, LinesHandedToTheRunner) {
  struct Case { const char* packer; const char* addComment; std::vector<const char*> lines; } cases[] = {
      {"LHA", "1", {"LHA A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}},
      {"ARJ", "1",
       {"ARJ A -I1 C:\\ARCHIV\\BRIEFE A.TXT B.TXT  ", "ARJ c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\BRIEFE"}},
      {"ARJ", "0", {"ARJ A -I1 C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}},
      {"RAR", "1", {"RAR A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  ", "RAR c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\BRIEFE"}},
      {"PKZIP", "1", {"PKZIP C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}},
      {"PKARC", "1", {"PKARC A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}},
      {"LIMIT", "1", {"LIMIT A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.packer) + c.addComment);
    state.CurrentPacker = c.packer;
    state.settings.AddComment = c.addComment;
    state.settings.PackDir = "C:\\ARCHIV";
    state.PackSubmenuChoice = 2;
    runner.tails.clear();
    MarkTwoAndName();
    backend.PushKeys({kKeyEnter, kKeyEsc});  // target, end message
    PackSelectedFiles(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(runner.tails, Lines(c.lines));
    EXPECT_EQ(state.MarkedFiles, "");
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(Shown("Packen beendet:  Weiter mit ESC-Taste"));
  }
  EXPECT_TRUE(fs::is_directory(Root() / "ARCHIV"));
}

TEST_F(PackSelectedTest, DisketteFormForTargetsOnDriveA) {
  // typed: the target typed into the prompt (nullptr: PackDir accepted as it is).
  struct Case { const char* packer; const char* packDir; const char* typed; const char* line; } cases[] = {
      {"LHA", "A:\\", nullptr, "ARJ A -V1440 a:BRIEFE A.TXT B.TXT  "},
      {"ZOO", "A:\\DATEN", nullptr, "ARJ A -V1440 a:BRIEFE A.TXT B.TXT  "},  // any packer
      {"RAR", "C:\\ARCHIV", "a:\\", "ARJ A -V1440 a:BRIEFE A.TXT B.TXT  "},   // typed in capitals
      {"ARJ", "C:\\ARCHIV", "AUSGABE", "ARJ A -I1 AUSGABE\\BRIEFE A.TXT B.TXT  "},  // relative: a directory
      {"LHA", "a:\\", nullptr, "LHA A a:\\BRIEFE A.TXT B.TXT  "},           // small a from the settings
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.packDir) + (c.typed ? c.typed : ""));
    state.CurrentPacker = c.packer;
    state.settings.AddComment = "1";
    state.settings.PackDir = c.packDir;
    runner.tails.clear();
    MarkTwoAndName();
    if (c.typed) Answer(c.typed); else backend.PushKey(kKeyEnter);
    backend.PushKey(kKeyEsc);
    PackSelectedFiles(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    ASSERT_FALSE(runner.tails.empty());
    EXPECT_EQ(runner.tails[0], Lines({c.line})[0]);  // no comment after the diskette form
    EXPECT_EQ(state.PackSubmenuChoice, 7);
  }
  EXPECT_FALSE(HostExists("WORK/BRIEFE/ARCHIV"));  // nothing prepared for the diskette form
  EXPECT_TRUE(HostExists("WORK/BRIEFE/AUSGABE"));
}

TEST_F(PackSelectedTest, EveryMarkedNameReachesTheCommandLine) {
  // 30 names make a line of over 400 characters; none is left out.
  fs::create_directories(Root() / "WORK" / "VIELE");
  std::string all;
  for (int i = 0; i < 30; ++i) {
    char name[16];
    snprintf(name, sizeof name, "DATEI%03d.TXT", i);
    WriteHost(std::string("WORK/VIELE/") + name, "x");
    all += std::string(name) + " ";
  }
  EnterDir("C:\\WORK\\VIELE");
  backend.PushKeys({CtrlKey('T'), kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc});
  PackSelectedFiles(P());
  EXPECT_EQ(runner.tails, std::vector<std::string>{"/C ARJ A -I1 C:\\ARCHIV\\VIELE " + all + " "});
}

TEST_F(PackSelectedTest, NothingMarkedOrCancelledRunsNothing) {
  // Nothing marked: the notice over the screen of the start.
  backend.PushKeys({kKeyEnter, kKeyEnter});
  PackSelectedFiles(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  // The name prompt or the target prompt cancelled.
  backend.PushKeys({kKeySpace, kKeyEnter, kKeyEsc});
  PackSelectedFiles(P());
  backend.PushKeys({kKeySpace, kKeyEnter, kKeyEnter, kKeyEsc});
  PackSelectedFiles(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_EQ(state.PackSubmenuChoice, 1);
  EXPECT_FALSE(HostExists("ARCHIV"));

  backend.PushKeys({kKeyEsc});
  EXPECT_TRUE(RunsOutOfKeys(PackSelectedFiles));
  EXPECT_TRUE(Shown("keine \"Datei(en)\" makiert"));
}

TEST_F(PackSelectedTest, UnknownPackerIsRefusedForAnOrdinaryTarget) {
  state.CurrentPacker = "ZOO";
  MarkTwoAndName();
  backend.PushKey(kKeyEnter);
  EXPECT_TRUE(RunsOutOfKeys(PackSelectedFiles));
  EXPECT_TRUE(Shown("Unbekannter Packer: ZOO"));
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_FALSE(HostExists("ARCHIV"));
}

TEST_F(PackSelectedTest, PackerChoiceComesBeforeTheList) {
  state.CurrentPacker = "***";
  backend.PushKey(kKeyEsc);
  PackSelectedFiles(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_EQ(state.CurrentPacker, "***");
  EXPECT_TRUE(runner.tails.empty());
  backend.PushKeys({kKeyDown, kKeyEnter});  // LHA
  MarkTwoAndName();
  backend.PushKeys({kKeyEnter, kKeyEsc});
  PackSelectedFiles(P());
  EXPECT_EQ(runner.tails, Lines({"LHA A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "}));
}

}  // namespace
}  // namespace zb
