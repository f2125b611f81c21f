// Formatting all tracks and writing the system area: the BIOS calls in
// order, the failure paths, and the finished image.
#include "platform/bios/disk_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bios_fixture.h"
#include "common/fake_disk.h"
#include "platform/bios/sector_file.h"

namespace zb::bios {
namespace {

// Keeps what the format reports in call order; each message is copied into a string, so it
// outlives the view passed in.
struct ScreenLog : FormatScreen {
  std::vector<std::pair<int, int>> progress;
  std::vector<std::string> messages;
  void Progress(int track, int head) override { progress.emplace_back(track, head); }
  void Message(std::string_view marked) override { messages.emplace_back(marked); }
};

class DiskFormatTest : public ::testing::Test {
 protected:
  bool Format() { return FormatTracks(bios, 0, kDriveParams1440, screen); }
  bool SystemArea() { return WriteSystemArea(bios, 0, kDriveParams1440, kFormatInfo1440); }

  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  FakeDisk fake;
  DiskBios bios{fake, *dos};
  ScreenLog screen;
};

TEST_F(DiskFormatTest, FormatsEverySideOfEveryTrackInOrder) {
  ASSERT_TRUE(Format());
  // 80 tracks of two sides make 160 calls. The exact count also rules out resets or repeats
  // between them, and it guards the indexing in the loop.
  ASSERT_EQ(fake.Calls().size(), 160u);
  ASSERT_EQ(screen.progress.size(), 160u);
  for (int i = 0; i < 160; ++i) {
    const Regs& r = fake.Calls()[i].regs;
    EXPECT_EQ(r.AH(), kFnFormatTrack);
    // Both sides of a track come before the next track: call 7 is track 3, side 1.
    EXPECT_EQ(r.CH(), i / 2);
    EXPECT_EQ(r.DH(), i % 2);
    EXPECT_EQ(r.AL(), 18);
    EXPECT_EQ(screen.progress[i], std::make_pair(i / 2, i % 2));
  }
  EXPECT_TRUE(screen.messages.empty());
}

// The area is 33 sectors: one boot sector, two FATs of 9 and a root directory of 14. Side 0 takes
// the first 18 in one write, which leaves 15 for side 1.
TEST_F(DiskFormatTest, SystemAreaIsOneTrackWriteThenFifteenSectors) {
  ASSERT_TRUE(SystemArea());
  ASSERT_EQ(fake.Calls().size(), 16u);
  const FakeDisk::Record& first = fake.Calls()[0];
  EXPECT_EQ(first.regs.AH(), kFnWriteSectors);
  EXPECT_EQ(first.regs.AL(), 18);
  EXPECT_EQ(first.regs.CL(), 1);
  EXPECT_EQ(first.regs.CH(), 0);
  EXPECT_EQ(first.regs.DH(), 0);

  std::vector<uint8_t> expected(18 * 512, 0);
  const Sector boot = BuildBootSector(kFormatInfo1440, kDriveParams1440);
  std::copy(boot.begin(), boot.end(), expected.begin());
  // The FAT copies start at sectors 1 and 10, counted from 0. The second ends at sector 18, so its
  // last sector is the first one on side 1.
  for (size_t fat : {1u, 10u}) {
    expected[fat * 512] = 0xF0;
    expected[fat * 512 + 1] = 0xFF;
    expected[fat * 512 + 2] = 0xFF;
  }
  EXPECT_EQ(first.data, expected);

  for (int i = 1; i <= 15; ++i) {
    const FakeDisk::Record& c = fake.Calls()[i];
    EXPECT_EQ(c.regs.AH(), kFnWriteSectors);
    EXPECT_EQ(c.regs.AL(), 1);
    EXPECT_EQ(c.regs.CH(), 0);
    EXPECT_EQ(c.regs.DH(), 1);
    // Sector numbers in CL start at 1 on each side, so the loop index is the sector number itself.
    EXPECT_EQ(c.regs.CL(), i);
    EXPECT_EQ(c.data, std::vector<uint8_t>(512, 0)) << "sector " << i;
  }
}

TEST_F(DiskFormatTest, WriteProtectStopsAtTrackZero) {
  fake.SetWriteProtected(true);
  EXPECT_FALSE(Format());
  EXPECT_EQ(screen.messages, std::vector<std::string>{"~Schreibschutz auf Diskette ?~"});
  EXPECT_EQ(screen.progress, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(fake.Count(kFnFormatTrack), 60);  // one call of 60 attempts
  // All 60 resets come from the attempt loop. Write protection ends the format after one call,
  // without the further reset that follows other failed calls.
  EXPECT_EQ(fake.Count(kFnReset), 60);
}

TEST_F(DiskFormatTest, TrackSideFailingSixtyCallsStopsTheFormat) {
  // Track 3, side 1 (the eighth side) never formats.
  fake.FailNext(kFnFormatTrack, 60 * 60, kStatusSectorNotFound, 7);
  EXPECT_FALSE(Format());
  EXPECT_EQ(screen.messages, std::vector<std::string>{"~Eine Spur ist fehlerhaft !~"});
  EXPECT_EQ(screen.progress.back(), std::make_pair(3, 1));
  EXPECT_EQ(fake.Count(kFnFormatTrack), 7 + 3600);
  EXPECT_EQ(fake.Count(kFnReset), 3600 + 60);  // one after each attempt and each call
}

TEST_F(DiskFormatTest, TrackSideThatRecoversOnTheSecondCallGoesOn) {
  // The first call uses up 60 failures; the second fails once and then succeeds, so this side
  // takes 62 attempts. The other 159 sides take one each.
  fake.FailNext(kFnFormatTrack, 61, kStatusTimeout);
  EXPECT_TRUE(Format());
  EXPECT_TRUE(screen.messages.empty());
  EXPECT_EQ(fake.Count(kFnFormatTrack), 62 + 159);
  // 61 resets follow the failed attempts and one more follows the failed first call.
  EXPECT_EQ(fake.Count(kFnReset), 61 + 1);
}

TEST_F(DiskFormatTest, SystemAreaStopsAtTheFirstFailingWrite) {
  struct Case {
    int skip;        // successful writes before the failing one
    int writeCalls;  // function 03h calls made in all
  };
  // With skip 5, the track write and four single sectors succeed and the sixth write fails. Its 60
  // attempts are one call's worth, so a failed write is not called again.
  for (const Case& c : {Case{0, 60}, Case{5, 5 + 60}}) {
    FakeDisk f;
    f.FailNext(kFnWriteSectors, 60, kStatusControllerFailure, c.skip);
    DiskBios b(f, *dos);
    EXPECT_FALSE(WriteSystemArea(b, 0, kDriveParams1440, kFormatInfo1440)) << c.skip;
    EXPECT_EQ(f.Count(kFnWriteSectors), c.writeCalls) << c.skip;
  }
}

// The whole sequence on an image file.
class FormattedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fills all 2880 sectors with a byte that neither the format nor the system area leaves
    // behind, so any sector left untouched shows up in the checks.
    test::WriteBytes(image, std::string(1474560, '\x5A'));
    DiskBios bios(disk, *dos);
    bios.InstallParamTable(kDriveParams1440);
    ScreenLog screen;
    // Formatting has to come first: it fills every sector with F6h and would wipe a system area
    // written before it.
    ASSERT_TRUE(FormatTracks(bios, 0, kDriveParams1440, screen));
    ASSERT_TRUE(WriteSystemArea(bios, 0, kDriveParams1440, kFormatInfo1440));
    bios.RestoreParamTable();
    bytes = test::ReadBytes(image);
    ASSERT_EQ(bytes.size(), 1474560u);
  }
  // Sectors are counted from 0 across the whole image, unlike the BIOS numbers, which start at 1
  // on each side.
  std::string Sectors(int first, int count) const { return bytes.substr(size_t(first) * 512, size_t(count) * 512); }

  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  std::string image = dir.Path("A.IMG");
  // Needs dos and image declared above it. It is built before SetUp creates the image file, so it
  // starts with only the path.
  SectorFileDisk disk{*dos, image};
  std::string bytes;
};

TEST_F(FormattedImageTest, SystemAreaAndDataArea) {
  const Sector boot = BuildBootSector(kFormatInfo1440, kDriveParams1440);
  EXPECT_EQ(Sectors(0, 1), std::string(boot.begin(), boot.end()));
  const std::string fat = std::string("\xF0\xFF\xFF", 3) + std::string(512 - 3, '\0');
  for (int first : {1, 10}) {
    EXPECT_EQ(Sectors(first, 1), fat) << first;
    EXPECT_EQ(Sectors(first + 1, 8), std::string(8 * 512, '\0')) << first;
  }
  // The root directory fills sectors 19 to 32, right after the second FAT.
  EXPECT_EQ(Sectors(19, 14), std::string(14 * 512, '\0'));
  // The other 2847 sectors must hold the format's fill byte, which shows both that every track was
  // reached and that the system area did not run past sector 32.
  EXPECT_EQ(Sectors(33, 2880 - 33), std::string((2880 - 33) * 512, '\xF6'));
}

}  // namespace
}  // namespace zb::bios
