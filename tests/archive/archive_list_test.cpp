// The contents listing: the command line with its listing file, the viewer
// over that file, and the file deleted afterwards.
#include <cstring>

#include "archive/fixture.h"
#include "core/operations.h"
#include "core/texts.h"
#include "pack/runner.h"

namespace zb {
namespace {

using testing::ArchiveFixture;
using video::kKeyEnter;
using video::kKeyEsc;
using video::kKeyTab;
namespace fs = std::filesystem;

// A packer stand-in: writes `listing` where the line's redirection points,
// as the interpreter would; with `listing` unset it writes nothing.
class ListingRunner : public CommandRunner {
 public:
  int Run(Program& p, const std::string& tail) override {
    tails.push_back(tail);
    window = p.out.Window();
    if (listing) WriteListing(p, tail);
    if (!screenOutput.empty()) ConsoleOutputHook(p, screenOutput.data(), screenOutput.size());
    return result;
  }
  void WriteListing(Program& p, const std::string& tail) {
    size_t at = tail.find(" >");
    ASSERT_NE(at, std::string::npos);
    target = tail.substr(at + 2);
    ASSERT_EQ(p.dos.ReplaceFile(target, *listing), dos::kOk) << target;
  }
  std::optional<std::string> listing;
  std::string screenOutput;  // what it writes on the screen (its errors)
  int result = 0;
  std::vector<std::string> tails;
  std::string target;
  video::Rect window;
};

class ArchiveListTest : public ArchiveFixture {
 protected:
  void SetUp() override {
    ArchiveFixture::SetUp();
    program_.emplace(Program{state, P().dos, P().tk, P().out, lister, disk});
  }
  Program& L() { return *program_; }
  // The first row of the last picture that holds `text`, or 0.
  int ShownRow(const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      if (Row(y).find(text) != std::string::npos) return y;
    }
    return 0;
  }

  ListingRunner lister;
  std::optional<Program> program_;
};

TEST_F(ArchiveListTest, LinesAndListingFileByTempDir) {
  struct Case { const char* ext; const char* tempDir; const char* line; } cases[] = {
      {"ARJ", "", "ARJ l C:\\WORK\\DATEN.ARJ >C:\\ZB\\zorbel.tmp"},
      {"LZH", "C:\\TEMP\\", "LHA l C:\\WORK\\DATEN.LZH >C:\\TEMP\\zorbel.tmp"},
      {"ZIP", "C:\\TEMP", "PKZIP -v C:\\WORK\\DATEN.ZIP >C:\\TEMPzorbel.tmp"},  // glued on
      {"LIM", "", "LIMIT l C:\\WORK\\DATEN.LIM >C:\\ZB\\zorbel.tmp"},
      {"RAR", "", "RAR l C:\\WORK\\DATEN.RAR >C:\\ZB\\zorbel.tmp"},
      {"ARC", "C:\\TEMP", "PKXARC -V C:\\WORK\\DATEN.ARC >C:\\TEMPzorbel.tmp"},
  };
  fs::create_directories(Root() / "TEMP");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const std::string file = std::string("WORK/DATEN.") + c.ext;
    WriteHost(file, "x");
    state.settings.TempDir = c.tempDir;
    state.MemoryTopCalls.clear();
    lister.tails.clear();
    lister.listing = std::string("Inhalt von DATEN.") + c.ext + "\r\n";
    PickKeys('D');
    backend.PushKey(kKeyEsc);  // leaves the viewer
    ListArchive(L());
    EXPECT_TRUE(backend.ScriptEmpty());
    ASSERT_EQ(lister.tails.size(), 1u);
    EXPECT_EQ(lister.tails[0], std::string("/C ") + c.line);
    EXPECT_EQ(ShownRow(std::string("Inhalt von DATEN.") + c.ext), 5);  // below two blank header rows
    EXPECT_FALSE(P().dos.FileExists(lister.target)) << "the listing file is deleted afterwards";
    EXPECT_EQ(state.MemoryTopCalls, (std::vector<int>{0, 1}));
    fs::remove(Root() / file);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "TEMP"), {}), 0);
  EXPECT_FALSE(HostExists("ZB/zorbel.tmp"));
  // The viewer's settings stay: no bottom row for windows, mouse, fast keys.
  EXPECT_TRUE(P().tk.KeepBottomRow());
  EXPECT_TRUE(backend.mouseShown);
  ASSERT_FALSE(backend.typematic.empty());
  EXPECT_EQ(backend.typematic.back(), std::make_pair(250, 30));
}

TEST_F(ArchiveListTest, SharedInstallListsIntoTheUsersTemporaryDirectory) {
  fs::create_directories(Root() / "TMP" / "ZB1");
  state.UserTempDir = "C:\\TMP\\ZB1\\";
  WriteHost("WORK/DATEN.ARJ", "x");
  lister.listing = "Inhalt\r\n";
  PickKeys('D');
  backend.PushKey(kKeyEsc);
  ListArchive(L());
  ASSERT_EQ(lister.tails.size(), 1u);
  EXPECT_EQ(lister.tails[0], "/C ARJ l C:\\WORK\\DATEN.ARJ >C:\\TMP\\ZB1\\zorbel.tmp");
  EXPECT_EQ(ShownRow("Inhalt"), 5);
  EXPECT_FALSE(HostExists("TMP/ZB1/zorbel.tmp"));
  // TempDir set in the settings still wins.
  state.settings.TempDir = "C:\\WORK\\";
  lister.tails.clear();
  PickKeys('D');
  backend.PushKey(kKeyEsc);
  ListArchive(L());
  ASSERT_EQ(lister.tails.size(), 1u);
  EXPECT_EQ(lister.tails[0], "/C ARJ l C:\\WORK\\DATEN.ARJ >C:\\WORK\\zorbel.tmp");
}

TEST_F(ArchiveListTest, WaitingDisplayTakesThePackersOtherOutput) {
  WriteHost("WORK/DATEN.ARJ", "x");
  lister.listing = "";
  PickKeys('D');
  backend.PushKey(kKeyEsc);
  ListArchive(L());
  // The packer ran with the output rectangle inside the waiting box, below
  // its two texts; the whole screen is the rectangle again afterwards.
  EXPECT_EQ(lister.window, (video::Rect{7, 21, 74, 22}));
  EXPECT_EQ(P().out.Window(), (video::Rect{1, 1, 80, 25}));
  EXPECT_EQ(BufferRow(18, 27, 55), "E r s t e l l e  L i s t e ! ");
  EXPECT_EQ(AttrAt(27, 18), 30);
  EXPECT_EQ(BufferRow(20, 34, 49), "Bitte warten... ");
}

TEST_F(ArchiveListTest, AFailingPackerShowsWhatItSaid) {
  // Its standard output and what it wrote on the screen, below a header
  // that says how it ended; not an empty list that hides its error.
  struct Case { const char* name; std::optional<std::string> listing; const char* screen; int result; } cases[] = {
      {"error on the screen", "", "LIMIT: f\xC3\xBCr LIMIT-Archive gibt es keinen Packer\r\n", 1},
      {"error in the listing", std::string("End-of-central-directory signature not found.\r\n"), "", 9},
      {"both", std::string("Archive:  DATEN.ZIP\r\n"), "unzip: cannot find zipfile directory\r\n", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHost("WORK/DATEN.ARJ", "x");
    lister.listing = c.listing;
    lister.screenOutput = c.screen;
    lister.result = c.result;
    PickKeys('D');
    backend.PushKey(kKeyEsc);
    ListArchive(L());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(ShownRow("Auflisten mit Fehler beendet (Code " + std::to_string(c.result) + ")"), 4);
    int row = 5;
    for (std::string text : {*c.listing, std::string(c.screen)}) {
      if (text.empty()) continue;
      text = Cp(text.substr(0, text.find('\r')));
      EXPECT_EQ(ShownRow(text), row++) << text;
    }
    EXPECT_FALSE(P().dos.FileExists(lister.target));
  }
}

TEST_F(ArchiveListTest, NoListingFileGivesTheFehlerBox) {
  WriteHost("WORK/DATEN.ARJ", "x");
  state.settings.TempDir = "C:\\FEHLT\\";  // the interpreter could make no file there
  PickKeys('D');
  backend.PushKey(kKeyEnter);  // the message box; no viewer follows
  ListArchive(L());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_NE(ShownRow("Keine Listdatei gefunden"), 0);
  EXPECT_NE(ShownRow(" Fehler "), 0);
  EXPECT_EQ(lister.tails.size(), 1u);
}

TEST_F(ArchiveListTest, ViewerShowsFileOrderCutLinesAndTags) {
  std::string longLine;
  for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
  WriteHost("ZB/ZORBEL.TMP", "b{ tagged\r\nonly } ] ) here\r\n" + longLine + "\r\nA last\r\n");
  state.ArchivePath = "C:\\ZB\\ZORBEL.TMP ";  // as ShowListFile names it
  // Tab moves a window width (78) until the left edge would pass 255.
  backend.PushKeys({kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyEsc});
  BrowseListFile(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  const std::string cut = longLine.substr(234, 21);  // columns 235..255
  EXPECT_EQ(Row(7, 2, 23), cut + " ");
  backend.PushKey(kKeyEsc);
  BrowseListFile(P());
  EXPECT_EQ(Row(5, 2, 10), "b{ tagged");
  EXPECT_EQ(Row(8, 2, 7), "A last");  // unsorted
  const auto& colors = P().tk.Colors();
  EXPECT_EQ(backend.Shown().At(2, 5).attr, colors.listTagged);
  EXPECT_EQ(backend.Shown().At(2, 6).attr, colors.listItem);
  EXPECT_EQ(backend.Shown().At(2, 8).attr, colors.listItem);
}

TEST_F(ArchiveListTest, ViewerShowsThePackersUtf8NamesAndScrollsByCharacters) {
  WriteHost("ZB/ZORBEL.TMP", "  \xC3\xBC" "bung.txt  \xE6\x97\xA5.txt\r\n");
  state.ArchivePath = "C:\\ZB\\ZORBEL.TMP ";
  backend.PushKey(kKeyEsc);
  BrowseListFile(P());
  EXPECT_EQ(Row(5, 2, 19), "  \x81" "bung.txt  ?.txt");
  // Right moves the view by one character, an umlaut included.
  backend.PushKeys({video::kKeyRight, video::kKeyRight, video::kKeyRight, kKeyEsc});
  BrowseListFile(P());
  EXPECT_EQ(Row(5, 2, 14), "bung.txt  ?.t");
}

TEST_F(ArchiveListTest, EmptyListingShowsAnEmptyWindow) {
  WriteHost("WORK/DATEN.ARJ", "x");
  lister.listing = "";
  PickKeys('D');
  backend.PushKey(kKeyEsc);
  ListArchive(L());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_EQ(ShownRow("Keine Listdatei gefunden"), 0);
  EXPECT_EQ(Row(5, 2, 79), std::string(78, ' '));
  EXPECT_FALSE(HostExists("ZB/zorbel.tmp"));
  EXPECT_FALSE(HostExists("ZB/ZORBEL.TMP"));
}

TEST(TagLinesContaining, CaseSensitiveOrInCapitals) {
  struct Case { const char* text; bool caseSensitive; std::vector<bool> tagged; } cases[] = {
      {"{", true, {true, false, false, false}},
      {"abc", true, {false, false, true, false}},
      {"abc", false, {false, true, true, false}},
  };
  for (const auto& c : cases) {
    toolkit::StringList list;
    for (const char* line : {"x{y", "ABC }", "abc", ""}) list.Add(line);
    TagLinesContaining(list, c.text, c.caseSensitive);
    for (size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Tagged(i), c.tagged[i]) << c.text << " " << c.caseSensitive << " item " << i;
      EXPECT_EQ(list.items[i].status & ~(1 << toolkit::kTagBit), 0);  // no other bit touched
    }
  }
}

}  // namespace
}  // namespace zb
