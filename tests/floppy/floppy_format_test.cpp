// The diskette formatter from the confirmation to the final Esc: its
// screens, the order of the disk BIOS calls, the 1Eh vector, the refusals
// and the failures, and a real image formatted through the sector file.
#include <fstream>
#include <iterator>

#include "floppy/fixture.h"
#include "platform/bios/disk_bios.h"
#include "platform/bios/sector_file.h"
#include "platform/video/keys.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

using namespace video;  // key codes
namespace fs = std::filesystem;

// Runs FormatDiskette on scripted keys against a fake disk BIOS and checks what it leaves behind:
// the screen buffer, the list of BIOS calls, the log of vector changes and the host folder that
// stands for A:. The fixture sets PackSubmenuChoice to 4 beforehand, so 7 afterwards shows that
// the formatter closed the submenu and 4 that it left it open. Two tests build a Program of their
// own over other drive bindings. The image tests use a sector file instead of the fake, so that
// the bytes on the host can be compared.
constexpr uint32_t kProgramTable = bios::kDisketteParamTableAt.Vector();

class FormatDisketteTest : public testing::FloppyFixture {
 protected:
  void SetUp() override {
    FloppyFixture::SetUp();
    state.PackSubmenuChoice = 4;
    vectorBefore = DosA().GetVector(bios::kParamTableVector);
  }
  // True means the keys ran out while the formatter was still waiting for one, false that it
  // returned by itself. A test that expects false therefore also proves that the given keys were
  // enough.
  bool Format(const std::vector<int>& keys) { return RunWith(FormatDiskette, keys); }
  // The vector changes of 1Eh, in order.
  std::vector<uint32_t> VectorChanges() {
    std::vector<uint32_t> v;
    for (auto [n, value] : DosA().VectorLog())
      if (n == bios::kParamTableVector) v.push_back(value);
    return v;
  }
  bool CursorVisible() { return P().tk.Screen().cursor.visible; }
  bool ShownAnywhere(const std::string& text) const {
    for (int y = 1; y <= 25; ++y)
      if (Row(y).find(text) != std::string::npos) return true;
    return false;
  }

  uint32_t vectorBefore = 0;
};

TEST_F(FormatDisketteTest, SuccessCallOrderScreenAndVectorRestoredAfterEsc) {
  ASSERT_FALSE(Format({kKeyEnter, 'x', kKeyEsc}));

  std::vector<uint8_t> expected = {bios::kFnGetDriveParams, bios::kFnSetMediaType};
  // 80 tracks with 2 sides give 160 calls. The whole list is compared, so a single retry or a call
  // out of order would fail the test.
  expected.insert(expected.end(), 160, bios::kFnFormatTrack);
  expected.insert(expected.end(), 16, bios::kFnWriteSectors);
  EXPECT_EQ(disk.Functions(), expected);

  // Exactly two changes: the program's table goes in, then the old value comes back. A second
  // installation would show up as a third entry.
  EXPECT_EQ(VectorChanges(), (std::vector<uint32_t>{kProgramTable, vectorBefore}));
  EXPECT_EQ(DosA().GetVector(bios::kParamTableVector), vectorBefore);

  EXPECT_EQ(BufferRow(10, 49, 50), "79");
  EXPECT_EQ(BufferRow(10, 62, 63), " 1");
  EXPECT_EQ(BufferRow(16, 26, 53), "Bearbeite Bootsektor und FAT");
  EXPECT_EQ(BufferRow(18, 33, 48), "Formatierung OK.");
  EXPECT_EQ(AttrAt(33, 18), 116);
  EXPECT_EQ(BufferRow(22, 60, 69), "[ESC]/ENDE");
  EXPECT_EQ(AttrAt(60, 22), 116);  // [ESC] marked
  EXPECT_EQ(AttrAt(65, 22), 112);  // /ENDE plain
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_TRUE(CursorVisible());
}

TEST_F(FormatDisketteTest, ParamTableStaysInstalledWhileWaitingForEsc) {
  // Neither 'x' nor Enter ends the wait, so the run stops inside it and the checks below see the
  // state before Esc.
  ASSERT_TRUE(Format({kKeyEnter, 'x', kKeyEnter}));  // keys run out in the wait
  EXPECT_EQ(DosA().GetVector(bios::kParamTableVector), kProgramTable);
  EXPECT_EQ(VectorChanges().size(), 1u);
  EXPECT_EQ(Row(18, 33, 48), "Formatierung OK.");  // shown before the wait
  // Already 7 here, so the choice is set before the wait and does not depend on Esc.
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_FALSE(CursorVisible());
}

TEST_F(FormatDisketteTest, WarningScreenAndHelpText12) {
  ASSERT_TRUE(Format({}));  // the prompt waits
  EXPECT_NE(Row(15).find("Formatieren"), std::string::npos);  // its label; its top at row 13
  EXPECT_NE(Row(16).find("Ja"), std::string::npos);
  ASSERT_TRUE(Format({kKeyF1}));  // the help box waits for its key
  EXPECT_TRUE(ShownAnywhere("Wollen Sie die Diskette im Laufwerk A:\\ formatieren"));

  ASSERT_FALSE(Format({kKeyEsc}));  // the prompt puts back what it covered

  struct Line {
    int x, y;
    std::string text;
    uint8_t attr;
  };
  for (const Line& l : {Line{10, 5, "HINWEIS:", 116},
                        Line{10, 7, "Durch Fehlern auf Disketten die nicht richtig formatiert sind,", 127},
                        Line{10, 8, "kann auch das beste Backup versagen und es lassen sich die", 127},
                        Line{10, 9, Cp("Daten nicht mehr zurück sichern.Darum Investieren Sie vor jedem"), 127},
                        Line{10, 10, "Backup die Zeit,die Disketten neu zu Formatieren.", 127},
                        Line{8, 11, std::string(65, '-'), 112},
                        Line{12, 12, Cp("    ACHTUNG! Alle Daten auf Diskette werden gelöscht !!"), 116}}) {
    // The end column is inclusive: HINWEIS: at column 10 has 8 characters and ends at 10 + 8 - 1 =
    // 17. Cp yields one byte per screen column, so size() is also the width of lines with umlauts.
    const int end = l.x + static_cast<int>(l.text.size()) - 1;
    EXPECT_EQ(BufferRow(l.y, l.x, end), l.text) << l.y;
    EXPECT_EQ(AttrAt(l.x, l.y), l.attr) << l.y;
    EXPECT_EQ(AttrAt(end, l.y), l.attr) << l.y;
  }
  EXPECT_EQ(AttrAt(5, 3), 127);  // the box (5,3)-(76,23) in 127
  EXPECT_EQ(AttrAt(76, 23), 127);
}

TEST_F(FormatDisketteTest, CancelOrNeinClosesTheSubmenuAndTouchesNothing) {
  // Two ways to decline: Esc, or Down to Nein and Enter. Ja is preselected, since Enter alone
  // starts the format in the other tests.
  for (const std::vector<int>& keys : {std::vector<int>{kKeyEsc}, std::vector<int>{kKeyDown, kKeyEnter}}) {
    state.PackSubmenuChoice = 4;
    ASSERT_FALSE(Format(keys));
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(disk.Calls().empty());
    EXPECT_TRUE(VectorChanges().empty());
    EXPECT_EQ(BufferRow(5, 10, 17), "HINWEIS:");  // the warning stays, no format screen
    EXPECT_FALSE(CursorVisible());
  }
}

TEST_F(FormatDisketteTest, NoDisketteGivesTheNoticeThenTheScreenOfTheStart) {
  fs::remove(Root() / "A.IMG");  // DOS: no size for A:
  // A mark on the screen, so that a restored screen can be told from one that was merely cleared.
  P().tk.WriteAt(1, 1, "VORHER");
  const video::ScreenBuffer before = P().tk.Screen();

  ASSERT_TRUE(Format({kKeyEnter}));  // the notice waits
  EXPECT_TRUE(ShownAnywhere("keine \"Diskette im\" Laufwerk"));
  EXPECT_EQ(Row(5, 10, 31), "DISKETTEN-FORMATIERUNG");  // under the notice

  // The first run stopped with the notice still open, so the start screen is put back before the
  // second run.
  P().tk.Screen() = before;
  ASSERT_FALSE(Format({kKeyEnter, kKeyEnter}));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_EQ(P().tk.Screen().cells, before.cells);
  EXPECT_TRUE(disk.Calls().empty());  // the drive type is not even asked for
  EXPECT_TRUE(VectorChanges().empty());
}

TEST_F(FormatDisketteTest, RefusedDriveKeepsTheSubmenuOpenAndTheDisketteUntouched) {
  struct Case {
    bool noDrive;
    uint8_t type;
    std::string text;
    int column = 31;
    bool inUse = false;
  };
  WriteHost("A/ALT.ARJ", "alt");
  for (const Case& c : {Case{true, 4, "Kein Laufwerk A:"}, Case{false, bios::kDrive360K, "falsches Disk-Format"},
                        Case{false, bios::kDrive1200K, "falsches Disk-Format"},
                        Case{false, bios::kDrive720K, "falsches Disk-Format"},
                        Case{false, bios::kDrive2880K, "falsches Disk-Format"},
                        Case{false, bios::kDriveOtherSize, "falsches Disk-Format"},
                        // A mounted device.
                        Case{false, bios::kDrive1440K, Cp("Diskette ist eingehängt !"), 28, true}}) {
    bios::FakeDisk fake;
    fake.SetNoDrive(c.noDrive);
    fake.SetDriveType(c.type);
    // Set in one case, together with the accepted drive type, so nothing but the mounted state can
    // cause that refusal.
    fake.SetInUse(c.inUse);
    Bind(fake);
    state.PackSubmenuChoice = 4;
    // Enter alone is enough: a refusal returns without waiting for Esc, otherwise the keys would
    // run out and Format would give true.
    ASSERT_FALSE(Format({kKeyEnter}));
    EXPECT_EQ(BufferRow(18, c.column, c.column - 1 + static_cast<int>(c.text.size())), c.text) << c.text;
    EXPECT_EQ(AttrAt(c.column, 18), 116);
    EXPECT_EQ(ReadHost("A/ALT.ARJ"), "alt") << c.text;
    // The query of the drive is the one call made, so the refusal comes before the media type is
    // set and before the vector changes.
    EXPECT_EQ(fake.Functions(), std::vector<uint8_t>{bios::kFnGetDriveParams}) << c.text;
    EXPECT_TRUE(VectorChanges().empty());
    EXPECT_EQ(state.PackSubmenuChoice, 4);
    EXPECT_FALSE(CursorVisible());
  }
  // The format screen stands as drawn, the wait text included.
  struct Line {
    int x, y;
    std::string text;
    // Two attributes, because a line may change colour on its way. In row 8 columns 10 to 40 have
    // 127 and the rest 116.
    uint8_t first, last;  // attributes of its first and last column
  };
  for (const Line& l : {Line{10, 5, "DISKETTEN-FORMATIERUNG", 116, 116},
                        Line{10, 8, "Laufwerk A: wird formatiert   : 1.4 Megabyte 80 Spuren 2 Seiten", 127, 116},
                        Line{10, 10, "Status von Spuren und Seite   : ", 127, 127},
                        Line{42, 10, "Spur :       Seite :", 116, 116},
                        Line{8, 11, std::string(65, '-'), 112, 112},
                        Line{25, 13, "Statusbericht der Formatierung", 127, 127},
                        Line{32, 16, "Bitte warten....", 116, 116}}) {
    const int end = l.x + static_cast<int>(l.text.size()) - 1;
    EXPECT_EQ(BufferRow(l.y, l.x, end), l.text) << l.y;
    EXPECT_EQ(AttrAt(l.x, l.y), l.first) << l.y;
    EXPECT_EQ(AttrAt(end, l.y), l.last) << l.y;
  }
  EXPECT_EQ(AttrAt(40, 8), 127);  // the colon closes the marked part
  EXPECT_EQ(AttrAt(41, 8), 116);
}

TEST_F(FormatDisketteTest, FailuresAbortWithTheirTextsAndRestoreTheVectorAfterEsc) {
  struct Case {
    const char* name;
    void (*script)(bios::FakeDisk&);
    std::string row16;  // what row 16 shows from column 25 on
    int formatCalls, writeCalls;
  };
  // FailNext takes the function, how many calls fail, the status and how many calls succeed first.
  // A bad track uses up 60 * 60 = 3600 calls, while write protection ends the format after 60. In
  // the system area the 60 scripted failures are used up, and a further call, which would succeed,
  // must not follow. When the sync fails, the 16 writes of a good run have been made.
  const Case cases[] = {
      {"write-protected", [](bios::FakeDisk& f) { f.SetWriteProtected(true); },
       "Schreibschutz auf Diskette ?", 60, 0},
      // Sides 0..9 format; track 5 side 0 fails 60 calls of 60 attempts.
      {"bad track", [](bios::FakeDisk& f) { f.FailNext(bios::kFnFormatTrack, 3600, 0x04, 10); },
       "Eine Spur ist fehlerhaft !", 10 + 3600, 0},
      {"system area", [](bios::FakeDisk& f) { f.FailNext(bios::kFnWriteSectors, 60, 0x20); },
       " Bearbeite Bootsektor und FAT", 160, 60},
      // Everything written, but it does not reach the medium.
      {"sync", [](bios::FakeDisk& f) { f.SetSyncFails(true); }, " Bearbeite Bootsektor und FAT", 160, 16},
  };
  WriteHost("A/ALT.ARJ", "alt");
  for (const Case& c : cases) {
    bios::FakeDisk fake;
    c.script(fake);
    Bind(fake);
    state.PackSubmenuChoice = 4;
    ASSERT_FALSE(Format({kKeyEnter, kKeyEsc})) << c.name;
    EXPECT_EQ(BufferRow(16, 25, 24 + static_cast<int>(c.row16.size())), c.row16) << c.name;
    EXPECT_EQ(BufferRow(18, 21, 58), "Formatierung wegen Fehler abgebrochen!") << c.name;
    EXPECT_EQ(BufferRow(22, 60, 69), "[ESC]/ENDE") << c.name;
    EXPECT_EQ(fake.Count(bios::kFnFormatTrack), c.formatCalls) << c.name;
    EXPECT_EQ(fake.Count(bios::kFnWriteSectors), c.writeCalls) << c.name;
    EXPECT_EQ(VectorChanges(), (std::vector<uint32_t>{kProgramTable, vectorBefore})) << c.name;
    EXPECT_EQ(state.PackSubmenuChoice, 7) << c.name;
    EXPECT_TRUE(CursorVisible()) << c.name;
    // The folder may be emptied once the sync has succeeded and not before, so even the last case
    // leaves it alone.
    EXPECT_EQ(ReadHost("A/ALT.ARJ"), "alt") << c.name;  // A: is as it was
  }
}

TEST_F(FormatDisketteTest, FormattingEmptiesTheFolderOfDriveA) {
  // What A: shows goes with the format: files, hidden ones, directories.
  for (const char* f : {"A/BACKUP.ARJ", "A/BACKUP.A01", "A/.versteckt", "A/SUB/DEEP/X.TXT"}) WriteHost(f, "alt");
  fs::create_symlink(Root() / "WORK", Root() / "A" / "LINK");
  WriteHost("WORK/BLEIBT.TXT", "bleibt");
  ASSERT_FALSE(Format({kKeyEnter, kKeyEsc}));
  EXPECT_EQ(BufferRow(18, 33, 48), "Formatierung OK.");
  EXPECT_EQ(disk.Syncs(), 1);
  EXPECT_TRUE(fs::is_empty(Root() / "A"));
  EXPECT_EQ(ReadHost("WORK/BLEIBT.TXT"), "bleibt");  // a link goes, not what it points to
  dos::FindState f;
  // 0x17 adds read-only, hidden and system files and directories (0x01 + 0x02 + 0x04 + 0x10) to
  // the search, so a hidden leftover would be found too.
  EXPECT_EQ(DosA().FindFirst("A:\\*.*", 0x17, f), dos::kErrNoMoreFiles);
}

TEST_F(FormatDisketteTest, AnImageInsideTheFolderOfDriveAStays) {
  WriteHost("A/DISK/A.IMG", "bild");
  WriteHost("A/DISK/ALT.TXT", "alt");
  WriteHost("A/ALT.ARJ", "alt");
  std::vector<dos::DriveBinding> drives = {{'A', (Root() / "A").string(), (Root() / "A/DISK/A.IMG").string()},
                                           {'C', (Root() / "WORK").string(), ""}};
  dos::Dos inside(drives, (Root() / "ZB" / "zorbel").string());
  // Built by hand because the drive bindings differ from the fixture's; the keys are therefore
  // pushed to the backend directly instead of going through Format.
  Program program{state, inside, P().tk, P().out, runner, disk};
  backend.PushKeys({kKeyEnter, kKeyEsc});
  FormatDiskette(program);
  EXPECT_EQ(BufferRow(18, 33, 48), "Formatierung OK.");
  EXPECT_EQ(ReadHost("A/DISK/A.IMG"), "bild");  // the fake disk BIOS wrote nothing
  EXPECT_FALSE(HostExists("A/ALT.ARJ"));
  EXPECT_FALSE(HostExists("A/DISK/ALT.TXT"));  // beside the image, in the folder that holds it
}

TEST_F(FormatDisketteTest, AFolderOfADriveHoldingOtherDrivesIsNeverEmptied) {
  // A: bound to the folder that holds C:'s tree and the program.
  std::vector<dos::DriveBinding> drives = {{'A', Root().string(), (Root() / "A.IMG").string()},
                                           {'C', (Root() / "WORK").string(), ""}};
  dos::Dos wide(drives, (Root() / "ZB" / "zorbel").string());
  Program program{state, wide, P().tk, P().out, runner, disk};
  backend.PushKeys({kKeyEnter});
  FormatDiskette(program);
  const std::string text = Cp("Ordner von A: enthält andere Laufwerke !");
  EXPECT_EQ(BufferRow(18, 20, 19 + static_cast<int>(text.size())), text);
  // The check of the folder must come before the first track, because a completed format deletes
  // the folder's files, here C:'s tree and the program itself.
  EXPECT_EQ(disk.Count(bios::kFnFormatTrack), 0);
  EXPECT_TRUE(HostExists("ZB/zorbel"));
}

TEST_F(FormatDisketteTest, DirtyImageBecomesAnEmptyFat12Diskette) {
  const fs::path image = Root() / "A.IMG";
  {
    std::ofstream out(image, std::ios::binary);
    // 7 is odd, so the pattern runs through all 256 byte values (3, 10, 17 and so on) and no area
    // already holds the zeros or 0xF6 expected below.
    for (long long i = 0; i < bios::SectorFileDisk::kImageBytes; ++i) out.put(static_cast<char>(i * 7 + 3));
  }
  bios::SectorFileDisk sectorFile(DosA(), image.string());
  UseDisk(sectorFile);
  ASSERT_FALSE(Format({kKeyEnter, kKeyEsc}));
  EXPECT_EQ(BufferRow(18, 33, 48), "Formatierung OK.");

  std::ifstream in(image, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 1474560u);
  // char may be signed; without the cast 0xF0 would compare as -16.
  auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  EXPECT_EQ(bytes.substr(3, 8), "MSCOPY10");
  // The sector count is stored low byte first: 0x40 and 0x0B give 0x0B40 = 2880.
  EXPECT_EQ(at(0x13) | at(0x14) << 8, 2880);
  EXPECT_EQ(at(0x15), 0xF0);
  EXPECT_EQ(at(0x1FE), 0x55);
  EXPECT_EQ(at(0x1FF), 0xAA);
  // The boot sector is sector 0 and each FAT takes 9, so the copies start at 1 and 10, the root
  // directory at 19 and the data at 19 + 14 = 33.
  for (size_t fat : {1u, 10u}) {
    // The two reserved FAT12 entries, 0xFF0 with the media byte of the boot sector and 0xFFF,
    // packed into three bytes; the zeros after them mark free clusters.
    EXPECT_EQ(bytes.substr(fat * 512, 3), "\xF0\xFF\xFF") << fat;
    EXPECT_EQ(bytes.substr(fat * 512 + 3, 9 * 512 - 3), std::string(9 * 512 - 3, '\0')) << fat;
  }
  EXPECT_EQ(bytes.substr(19 * 512, 14 * 512), std::string(14 * 512, '\0'));  // root directory
  EXPECT_EQ(bytes.substr(33 * 512), std::string((2880 - 33) * 512, '\xF6'));  // data area
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// A file of no diskette size is never written in part: the formatter
// refuses it before the first track.
TEST_F(FormatDisketteTest, AnImageOfNoDisketteSizeIsRefusedAndLeftAlone) {
  const fs::path image = Root() / "A.IMG";
  // Larger than the 1,474,560 bytes of a diskette, so having enough room for the format is not
  // what decides.
  const std::string odd(2000000, '\x5A');
  WriteHost("A.IMG", odd);
  bios::SectorFileDisk sectorFile(DosA(), image.string());
  UseDisk(sectorFile);
  ASSERT_FALSE(Format({kKeyEnter}));
  EXPECT_EQ(BufferRow(18, 31, 50), "falsches Disk-Format");
  EXPECT_EQ(ReadHost("A.IMG"), odd);
}

}  // namespace
}  // namespace zb
