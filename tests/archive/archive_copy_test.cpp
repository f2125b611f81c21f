// The archive copy: the size line and "fertig!", the target directory rules,
// the refusals that keep every file whole, and a full target disk.
#include <cstring>
#include <sys/mount.h>

#include "archive/fixture.h"
#include "core/texts.h"

namespace zb {
namespace {

using testing::ArchiveFixture;
using video::kKeyEnter;
using video::kKeyEsc;
namespace fs = std::filesystem;

class ArchiveCopyTest : public ArchiveFixture {
 protected:
  // Answers the prompt (whose text starts as the archive's own path).
  void CopyTo(const std::string& answer, std::vector<int> after = {kKeyEsc}) {
    AnswerKeys(state.ArchivePath.size(), answer);
    backend.PushKeys(after);
    CopyArchive(P());
    EXPECT_TRUE(backend.ScriptEmpty());
  }
};

TEST_F(ArchiveCopyTest, SizeLineAndFertigColumns) {
  struct Case { size_t size; const char* line; } cases[] = {
      {0, "Kopiere 0 bytes...     fertig!"},          // columns 27..48, a gap before 50
      {12345, "Kopiere 12345 bytes... fertig!"},       // one blank before 50
      {123456, "Kopiere 123456 bytes... fertig!"},     // a blank, then "fertig!"
      {1234567, "Kopiere 1234567 bytes... fertig!"},   // never over the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 2048);
    Choose("ARCHIV/DATEN.ARJ", bytes);
    CopyTo("C:\\ZIEL");
    EXPECT_EQ(BufferRow(18, 27, 26 + static_cast<int>(strlen(c.line))), c.line);
    EXPECT_EQ(AttrAt(27, 18), 30);
    EXPECT_EQ(BufferRow(21, 48, 67), "Weiter mit ESC-Taste");
    // The running count ends at the whole size, in its own row.
    EXPECT_EQ(BufferRow(21, 8, 44), ("Kopiert: " + std::to_string(c.size) + " bytes").append(37, ' ').substr(0, 37));
    // The tone comes with "fertig!" already on the terminal.
    ASSERT_FALSE(backend.shownAtTone.empty());
    EXPECT_EQ(backend.shownAtTone.back().Text(18, 27, 26 + static_cast<int>(strlen(c.line))), c.line);
    ASSERT_TRUE(HostExists("ZIEL/DATEN.ARJ"));
    EXPECT_TRUE(ReadHost("ZIEL/DATEN.ARJ") == bytes);
    EXPECT_TRUE(ReadHost("ARCHIV/DATEN.ARJ") == bytes);
    fs::remove_all(Root() / "ZIEL");
  }
}

TEST_F(ArchiveCopyTest, SizeLineAndFertigFitTheBoxForAnySize) {
  // The inner box ends with its frame in column 71.
  for (uint64_t size : {uint64_t{0}, uint64_t{999999}, uint64_t{4294967295u}, uint64_t{4294967296u},
                        uint64_t{9223372036854775807u}}) {
    SCOPED_TRACE(size);
    const std::string line = CopySizeLine(size);
    const int done = DoneColumn(line);
    EXPECT_GE(done, 27 + static_cast<int>(line.size()) + 1);
    EXPECT_LE(done + 7 - 1, 70);
  }
}

TEST_F(ArchiveCopyTest, TargetAnswersAndReplacement) {
  Choose("ARCHIV/DATEN.ARJ", "neu");
  state.settings.ConfirmActions = "1";  // replaced without a question all the same
  WriteHost("ZIEL/DATEN.ARJ", "alter inhalt, laenger");
  CopyTo("C:\\ZIEL\\");
  EXPECT_EQ(ReadHost("ZIEL/DATEN.ARJ"), "neu");
  CopyTo("c:\\ziel\\unter");  // made on the way, typed in capitals
  EXPECT_EQ(ReadHost("ZIEL/UNTER/DATEN.ARJ"), "neu");
  CopyTo("C:");  // the root: mkdir fails quietly, C:\ plus the name
  EXPECT_EQ(ReadHost("DATEN.ARJ"), "neu");
}

// Open descriptors of the test process: the source must be closed again.
long OpenFiles() { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); }

TEST_F(ArchiveCopyTest, EscAndEmptyAnswerCreateNothing) {
  Choose("ARCHIV/DATEN.ARJ");
  P().tk.SaveScreen(2);
  const long before = OpenFiles();
  backend.PushKey(kKeyEsc);
  CopyArchive(P());
  CopyTo("", {kKeyEnter});
  EXPECT_TRUE(Shown("Kein \"Verzeichnis\" angegeben"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "ARCHIV"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Root()), {}), 3);  // ZB, WORK, ARCHIV
  EXPECT_TRUE(backend.tones.empty());
  EXPECT_EQ(OpenFiles(), before);
}

TEST_F(ArchiveCopyTest, CopyOntoItselfIsRefused) {
  // A directory whose host name needs an alias, and a link to it.
  Choose("Meine Archive/DATEN.ARJ", "kostbar");
  fs::create_directory_symlink(Root() / "Meine Archive", Root() / "LINK");
  dos::FindState found;
  ASSERT_EQ(P().dos.FindFirst("C:\\ME*.*", dos::kAttrDirectory, found), dos::kOk);
  const std::string alias = found.entry.name;
  TakeArchivePath(P(), "C:\\" + alias + "\\DATEN.ARJ", PackerTable::Full);
  for (std::string answer : {"C:\\" + alias, "C:\\" + alias + "\\", "c:\\" + alias, std::string("C:\\LINK")}) {
    SCOPED_TRACE(answer);
    CopyTo(answer, {kKeyEnter});
    EXPECT_TRUE(Shown("Ziel und Quelle sind dieselbe Datei."));
    EXPECT_EQ(ReadHost("Meine Archive/DATEN.ARJ"), "kostbar");
  }
  EXPECT_TRUE(backend.tones.empty());
}

TEST_F(ArchiveCopyTest, UnreadableSourceAndUncreatableTarget) {
  // The prompt's own text taken unchanged: a directory that cannot exist.
  Choose("ARCHIV/DATEN.ARJ", "bleibt");
  backend.PushKeys({kKeyEnter, kKeyEnter});
  CopyArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("Die Kopie kann nicht angelegt werden:"));
  EXPECT_TRUE(Shown("C:\\ARCHIV\\DATEN.ARJ\\DATEN.ARJ"));
  EXPECT_EQ(ReadHost("ARCHIV/DATEN.ARJ"), "bleibt");
  // A parent directory that is missing.
  CopyTo("C:\\FEHLT\\ZIEL", {kKeyEnter});
  EXPECT_TRUE(Shown("Verzeichnis nicht gefunden"));
  EXPECT_FALSE(HostExists("FEHLT"));
  // The archive is gone before the copy: no prompt, a message.
  fs::remove(Root() / "ARCHIV" / "DATEN.ARJ");
  backend.PushKey(kKeyEnter);
  CopyArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("Das Archiv DATEN.ARJ kann nicht gelesen werden:"));
  EXPECT_TRUE(backend.tones.empty());
}

// A full target disk: a small tmpfs mounted inside the test's tree (root
// only; skipped elsewhere).
class ArchiveCopyFullDisk : public ArchiveCopyTest {
 protected:
  void SetUp() override {
    ArchiveCopyTest::SetUp();
    fs::create_directories(Root() / "VOLL");
    fs::create_directories(Root() / "EIGEN");
    // EIGEN holds the source too: three of its five pages, the copy would
    // need three more.
    mounted_ = mount("tmpfs", (Root() / "VOLL").c_str(), "tmpfs", 0, "size=8k") == 0 &&
               mount("tmpfs", (Root() / "EIGEN").c_str(), "tmpfs", 0, "size=20k") == 0;
  }
  void TearDown() override {
    umount((Root() / "VOLL").c_str());
    umount((Root() / "EIGEN").c_str());
    ArchiveCopyTest::TearDown();
  }
  bool mounted_ = false;
};

// Onto a full medium from another file system (the copy goes through a
// buffer), and within the full medium itself (the copy runs in the kernel):
// either way no partial copy is left and the box says why; what fits is
// copied as usual.
TEST_F(ArchiveCopyFullDisk, AFullMediumLeavesNoPartialCopyAndSaysWhy) {
  if (!mounted_) GTEST_SKIP() << "no tmpfs mount here";
  struct Case {
    const char* sourceDir;
    const char* targetHost;  // below the tree
    const char* targetDos;
    size_t size;
  };
  for (Case c : {Case{"ARCHIV", "VOLL", "C:\\VOLL", 20000}, Case{"EIGEN", "EIGEN/ZIEL", "C:\\EIGEN\\ZIEL", 9000}}) {
    SCOPED_TRACE(c.targetDos);
    std::string bytes(c.size, 'z');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const std::string source = std::string(c.sourceDir) + "/DATEN.ARJ";
    Choose(source, bytes);
    CopyTo(c.targetDos, {kKeyEnter});  // the box
    EXPECT_TRUE(Shown(Cp("Fehler beim Kopieren: Datenträger voll")));
    EXPECT_TRUE(Shown(Cp("Die unvollständige Kopie wurde gelöscht.")));
    EXPECT_FALSE(InBuffer("fertig!"));
    EXPECT_TRUE(backend.tones.empty());
    EXPECT_FALSE(HostExists(std::string(c.targetHost) + "/DATEN.ARJ"));
    EXPECT_TRUE(ReadHost(source) == bytes);
    Choose(std::string(c.sourceDir) + "/KLEIN.ARJ", "klein");
    CopyTo(c.targetDos);
    EXPECT_TRUE(InBuffer("fertig!"));
    EXPECT_EQ(ReadHost(std::string(c.targetHost) + "/KLEIN.ARJ"), "klein");
    backend.tones.clear();
  }
}

}  // namespace
}  // namespace zb
