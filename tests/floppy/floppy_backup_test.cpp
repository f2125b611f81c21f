// The backup onto diskettes: the name prompt, the screen with the size of
// the tree, the start question, the diskette check and the ARJ line run in
// the packer window.
#include <algorithm>
#include <fstream>

#include "floppy/drive_a.h"
#include "floppy/fixture.h"
#include "platform/video/keys.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

using namespace video;  // key codes
namespace fs = std::filesystem;

// ARJ as the backup needs it: the "arj a" line writes the volumes given into
// A:'s folder; every line ends with the next code of `results` (0 after).
class VolumeRunner : public RecordingRunner {
 public:
  int Run(Program& p, const std::string& tail) override {
    if (tail.rfind("/C arj a ", 0) == 0 || tail.rfind("/C ARJ A ", 0) == 0)
      for (const auto& [name, bytes] : volumes) std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return RecordingRunner::Run(p, tail);
  }
  std::vector<std::pair<std::string, std::string>> volumes = {{"WORK.arj", "eins"}, {"WORK.a01", "zwei"}};
  fs::path folder_;
};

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
    volumes.folder_ = Root() / "A";
    UseRunner(volumes);
    P().tk.WriteAt(1, 1, "VORHER");
    before = P().tk.Screen();
  }
  void UseRunner(CommandRunner& r) {
    runner_ = &r;
    programV_ = std::make_unique<Program>(Program{state, DosA(), P().tk, P().out, r, disk});
  }
  bool Backup(const std::vector<int>& keys) {
    return RunWith([this](Program&) { BackupToDiskettes(*programV_); }, keys);
  }
  bool PackMarked(const std::vector<int>& keys) {
    return RunWith([this](Program&) { PackMarkedOntoDiskettes(*programV_); }, keys);
  }
  bool ShownAnywhere(const std::string& text) const {
    for (int y = 1; y <= 25; ++y)
      if (Row(y).find(text) != std::string::npos) return true;
    return false;
  }
  bool ScreenAsBefore() { return P().tk.Screen().cells == before.cells; }
  // The end message's column, or 0 when it does not stand centred on row 21.
  int EndMessageAt(const std::string& text) const {
    const size_t at = Row(21).find(text);
    const int column = static_cast<int>(at) + 1;
    return at != std::string::npos && column == (80 - static_cast<int>(text.size())) / 2 + 1 ? column : 0;
  }
  std::vector<std::string> FolderA() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Root() / "A")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  VolumeRunner volumes;
  video::ScreenBuffer before;

 private:
  CommandRunner* runner_ = nullptr;
  std::unique_ptr<Program> programV_;
};

TEST_F(BackupTest, RunsArjThenItsTestOfTheVolumesOntoDriveA) {
  struct Case {
    std::string tempDir, currentDir, tail, name;
  };
  for (const Case& c :
       {Case{"", "C:\\WORK", "/C arj a -r -I1 -v1440 a:WORK", "WORK"},
        Case{"C:\\TEMP", "C:\\WORK", "/C arj a -r -I1 -wC:\\TEMP -v1440 a:WORK", "WORK"},
        // A name with a dot: its files get an 8.3 name of their own.
        Case{"", "C:\\V1.2", "/C arj a -r -I1 -v1440 a:V1_2", "V1_2"}}) {
    volumes.tails.clear();
    volumes.volumes = {{c.name + ".arj", "x"}};
    state.PackSubmenuChoice = 3;
    state.settings.TempDir = c.tempDir;
    state.CurrentDir = c.currentDir;
    ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter, 'x', kKeyEnter, kKeyEsc})) << c.tail;
    EXPECT_EQ(volumes.tails, (std::vector<std::string>{c.tail, "/C arj t -+ -v -y -i a:" + c.name}));
    EXPECT_EQ(state.CurrentPacker, "ARJ");
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(HostExists(c.name + "-1.IMG")) << c.name;
    for (const char* f : {"A/WORK.arj", "A/PROJEKTE.arj", "A/V1_2.arj", "WORK-1.IMG", "PROJEKTE-1.IMG", "V1_2-1.IMG"})
      fs::remove(Root() / f);
  }
}

TEST(SetFileStem, EveryNameTheBackupTakesGivesAn83Name) {
  struct Case {
    std::string typed, stem;
  };
  for (const Case& c : {Case{"WORK", "WORK"}, Case{"A~1B2C", "A~1B2C"}, Case{"V1.2", "V1_2"},
                        Case{"MEIN SET", "MEIN_SET"}, Case{"\x9A" "BUNG", "UEBUNG"},
                        Case{"\x8E\x99\x9A\xE1" "ABCD", "AEOEUESS"}, Case{"A*B?", "A_B_"}})
    EXPECT_EQ(SetFileStem(c.typed), c.stem) << c.typed;
}

TEST_F(BackupTest, AProposalLongerThanANameIsRefusedWhenAccepted) {
  // The field shows the end of the whole proposal behind the mark of more
  // text to the left; accepted, the box names it and nothing runs.
  state.CurrentDir = "C:\\PROJECTS.OLD";
  ASSERT_TRUE(Backup({}));  // the name prompt waits
  EXPECT_TRUE(ShownAnywhere("Archivname: \x11TS.OLD ")) << Row(6);
  ASSERT_TRUE(Backup({kKeyEnter}));
  EXPECT_TRUE(ShownAnywhere("Ung\x81ltiger Archivname: PROJECTS.OLD"));
  EXPECT_TRUE(volumes.tails.empty());
}

TEST_F(BackupTest, EndMessageSaysWhetherTheSetIsSound) {
  struct Case {
    const char* name;
    std::vector<int> results;
    bool writesVolumes;
    size_t runs;
    std::string text;
    bool imageStays = false;
    std::string volume = "x";
  };
  for (const Case& c : {
           Case{"sound", {0, 0}, true, 2, Cp("Backup beendet:  Prüfung OK. Weiter mit ESC-Taste"), true},
           // A volume larger than a diskette holds: the set is sound, its image is not.
           Case{"image fails", {0, 0}, true, 2, "Backup OK, Abbilder fehlerhaft:  Weiter mit ESC-Taste", false,
                std::string(1457665, 'x')},
           Case{"arj a fails", {2}, true, 1, "Backup mit Fehler beendet (Code 2):  Weiter mit ESC-Taste"},
           Case{"no interpreter", {CommandRunner::kNotRun}, false, 1,
                "Backup nicht gestartet:  Weiter mit ESC-Taste"},
           Case{"arj t fails", {0, 3}, true, 2, "Backup nicht in Ordnung:  Weiter mit ESC-Taste"},
           // Something left out (named in the window): the written set is still tested and imaged.
           Case{"left out", {1, 0}, true, 2, Cp("Backup beendet, nicht alles gepackt:  Prüfung OK. Weiter mit ESC-Taste"),
                true},
           Case{"left out, arj t fails", {1, 3}, true, 2, "Backup mit Fehler beendet (Code 1):  Weiter mit ESC-Taste"},
           Case{"left out, no volume", {1}, false, 1, "Backup mit Fehler beendet (Code 1):  Weiter mit ESC-Taste"},
           Case{"no volume written", {0, 0}, false, 1, "Backup nicht in Ordnung:  Weiter mit ESC-Taste"},
       }) {
    for (const char* f : {"A/WORK.arj", "WORK-1.IMG"}) fs::remove(Root() / f);
    volumes.tails.clear();
    volumes.results = c.results;
    volumes.volumes = c.writesVolumes ? decltype(volumes.volumes){{"WORK.arj", c.volume}} : decltype(volumes.volumes){};
    ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter, ' '})) << c.name;  // only Esc leaves the end message
    EXPECT_EQ(volumes.tails.size(), c.runs) << c.name;
    EXPECT_NE(EndMessageAt(c.text), 0) << c.name << ": " << Row(21);
    // An image only of a tested set, and only a whole one.
    EXPECT_EQ(HostExists("WORK-1.IMG"), c.imageStays) << c.name;
  }
}

TEST_F(BackupTest, AnOldSetOfTheSameNameIsDeletedOnJaAndNeinRunsNothing) {
  // The old set and its images; another set and another file of the name stay.
  // WORK-4.IMG: an image past a gap (WORK-3.IMG went as broken) is the
  // old set's all the same.
  for (const char* f : {"A/WORK.ARJ", "A/WORK.A01", "A/WORK.A02", "A/OTHER.ARJ", "A/WORK.TXT", "WORK-1.IMG",
                        "WORK-2.IMG", "WORK-4.IMG", "OTHER-1.IMG"})
    WriteHost(f, "alt");
  const std::vector<std::string> all = FolderA();

  // Esc and Nein: nothing runs, nothing goes, and the user is told so.
  for (const std::vector<int>& answer : {std::vector<int>{kKeyEsc}, std::vector<int>{kKeyEnter}}) {
    std::vector<int> keys = {kKeyEnter, kKeyEnter};
    keys.insert(keys.end(), answer.begin(), answer.end());
    state.PackSubmenuChoice = 3;
    ASSERT_TRUE(Backup(keys));  // the note waits
    EXPECT_TRUE(ShownAnywhere(Cp("Nichts gesichert: das alte Backup auf A: bleibt, wie es ist.")));
    P().tk.RestoreScreen(kOperationSlot);  // the screen the run above started from
    keys.push_back(kKeyEnter);
    ASSERT_FALSE(Backup(keys));
    EXPECT_TRUE(volumes.tails.empty());
    EXPECT_EQ(FolderA(), all);
    EXPECT_TRUE(HostExists("WORK-2.IMG"));
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(ScreenAsBefore());
  }

  // The question: what lies there, Nein preselected, F1 explains.
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter}));
  EXPECT_TRUE(ShownAnywhere("Backup WORK gibt es schon: 3 Datei(en) auf A:, 3 Abbild(er)"));
  EXPECT_TRUE(ShownAnywhere(Cp("Altes Backup löschen ?")));
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter, kKeyF1}));
  EXPECT_TRUE(ShownAnywhere(Cp("Auf A: liegt schon ein Backup dieses Namens.")));
  EXPECT_TRUE(ShownAnywhere(Cp("Nein lässt es, wie es ist, und sichert nichts.")));

  // A volume that cannot be deleted: the error, and nothing runs.
  fs::permissions(Root() / "A" / "WORK.A01", fs::perms::owner_read);
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter, kKeyUp, kKeyEnter}));  // the error box waits
  EXPECT_TRUE(ShownAnywhere(Cp("Altes Backup auf A: nicht gelöscht")));
  EXPECT_TRUE(volumes.tails.empty());
  EXPECT_TRUE(HostExists("A/WORK.A01"));
  fs::permissions(Root() / "A" / "WORK.A01", fs::perms::owner_read | fs::perms::owner_write);
  for (const char* f : {"A/WORK.ARJ", "A/WORK.A02", "WORK-1.IMG", "WORK-2.IMG"}) WriteHost(f, "alt");

  // Ja: the old volumes and images go before arj runs; the new set is tested.
  volumes.volumes = {{"WORK.arj", "neu"}};
  ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter, kKeyUp, kKeyEnter, kKeyEsc}));
  EXPECT_EQ(volumes.tails.size(), 2u);
  EXPECT_EQ(FolderA(), (std::vector<std::string>{"OTHER.ARJ", "WORK.TXT", "WORK.arj"}));
  EXPECT_EQ(ReadHost("A/WORK.arj"), "neu");
  EXPECT_TRUE(HostExists("OTHER-1.IMG"));
  EXPECT_TRUE(HostExists("WORK-1.IMG"));  // the new set's image
  EXPECT_FALSE(HostExists("WORK-2.IMG"));
  EXPECT_FALSE(HostExists("WORK-4.IMG"));
}

TEST_F(BackupTest, OnlyEscLeavesTheEndMessage) {
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter, kKeyEnter, ' ', 'x'}));
  EXPECT_EQ(volumes.tails.size(), 2u);
  EXPECT_EQ(EndMessageAt(Cp("Backup beendet:  Prüfung OK. Weiter mit ESC-Taste")), 16);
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
    const int end = l.x + static_cast<int>(l.text.size()) - 1;
    EXPECT_EQ(BufferRow(l.y, l.x, end), l.text) << l.y;
    EXPECT_EQ(AttrAt(l.x, l.y), l.first) << l.y;
    EXPECT_EQ(AttrAt(end, l.y), l.last) << l.y;
  }
  EXPECT_EQ(AttrAt(25, 8), 116);  // "ARJ" plain
  EXPECT_EQ(AttrAt(55, 8), 116);  // the size plain
  EXPECT_EQ(state.DirSize, 1234);
  EXPECT_EQ(state.SizeText, "      1.234");
  EXPECT_NE(Row(15).find("Starten ?"), std::string::npos);  // the prompt, top at row 13
  EXPECT_TRUE(volumes.tails.empty());

  ASSERT_TRUE(Backup({kKeyEnter, kKeyF1}));
  EXPECT_TRUE(ShownAnywhere("Wollen Sie das Backup starten...?"));
}

TEST_F(BackupTest, SizeCountsHiddenDirectoriesAsThePackersStoreThem) {
  WriteHost("WORK/.hid/b.txt", std::string(1000, 'b'));
  WriteHost("WORK/sub/.tief/c.txt", std::string(10, 'c'));
  ASSERT_TRUE(Backup({kKeyEnter}));
  EXPECT_EQ(state.DirSize, 1234 + 1000 + 10);
}

TEST_F(BackupTest, ScreenShowsADirectoryAliasAsItIs) {
  state.CurrentDir = "C:\\WORK\\DATEN~1";
  ASSERT_TRUE(Backup({kKeyEnter}));
  EXPECT_EQ(BufferRow(7, 10, 51), "Sie machen ein Backup von: C:\\WORK\\DATEN~1");
  EXPECT_EQ(AttrAt(51, 7), 116);  // still plain after the `~`
  EXPECT_EQ(AttrAt(30, 8), 127);  // the next row unchanged: "Die" marked
}

TEST_F(BackupTest, NamePromptCancelOrEmptyNameKeepsTheSubmenuOpen) {
  ASSERT_FALSE(Backup({kKeyEsc}));
  EXPECT_EQ(state.PackSubmenuChoice, 3);
  EXPECT_TRUE(volumes.tails.empty());

  state.CurrentDir = "C:\\";  // a root directory: no proposal
  ASSERT_TRUE(Backup({kKeyEnter}));
  EXPECT_TRUE(ShownAnywhere("kein \"Archivname\" angegeben"));
  P().tk.Screen() = before;
  ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter}));
  EXPECT_EQ(state.PackSubmenuChoice, 3);
  EXPECT_TRUE(volumes.tails.empty());
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(BackupTest, CancelOrNeinAtTheStartQuestionClosesTheSubmenu) {
  for (const std::vector<int>& keys :
       {std::vector<int>{kKeyEnter, kKeyEsc}, std::vector<int>{kKeyEnter, kKeyDown, kKeyEnter}}) {
    state.PackSubmenuChoice = 3;
    ASSERT_FALSE(Backup(keys));
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(volumes.tails.empty());
    EXPECT_TRUE(ScreenAsBefore());
  }
}

TEST_F(BackupTest, NoDisketteGivesTheNoticeAfterJaAndRunsNothing) {
  fs::remove(Root() / "A.IMG");
  ASSERT_TRUE(Backup({kKeyEnter, kKeyEnter}));  // the notice waits
  EXPECT_TRUE(ShownAnywhere("keine \"Diskette im\" Laufwerk"));
  P().tk.Screen() = before;
  ASSERT_FALSE(Backup({kKeyEnter, kKeyEnter, kKeyEnter}));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_TRUE(volumes.tails.empty());
  EXPECT_TRUE(ScreenAsBefore());
}

// Marked files packed onto A: get the backup's guards: the old set's
// question (Nein runs nothing), then the arj line, its test and the image.
TEST_F(BackupTest, MarkedFilesOntoAHaveTheBackupsGuards) {
  WriteHost("A/BRIEFE.ARJ", "alt");
  state.ArchiveName = "BRIEFE";
  state.MarkedFiles = "A.TXT ";
  volumes.volumes = {{"BRIEFE.arj", "neu"}};
  P().tk.SaveScreen(kOperationSlot);
  ASSERT_FALSE(PackMarked({kKeyEnter, kKeyEnter}));  // Nein, then its note
  EXPECT_TRUE(volumes.tails.empty());
  EXPECT_EQ(ReadHost("A/BRIEFE.ARJ"), "alt");
  EXPECT_TRUE(ScreenAsBefore());

  ASSERT_FALSE(PackMarked({kKeyUp, kKeyEnter, kKeyEsc}));  // Ja, then the end message
  EXPECT_EQ(volumes.tails, (std::vector<std::string>{"/C ARJ A -V1440 a:BRIEFE A.TXT  ", "/C arj t -+ -v -y -i a:BRIEFE"}));
  EXPECT_EQ(FolderA(), (std::vector<std::string>{"BRIEFE.arj"}));
  EXPECT_TRUE(HostExists("BRIEFE-1.IMG"));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
}

}  // namespace
}  // namespace zb
