// The track counter and failure texts of the format screen, driven by the
// real track formatter over the fake disk BIOS.
#include "floppy/format_screen.h"

#include "common/fake_disk.h"
#include "common/program_fixture.h"

namespace zb {
namespace {

class FormatScreenTest : public testing::ProgramFixture {
 protected:
  // Formats over a fake whose format calls fail (status 4) after `good`
  // successful sides; the counter as shown at the failing side.
  bool FormatFailingAfter(int good) {
    bios::FakeDisk fake;
    fake.FailNext(bios::kFnFormatTrack, 3600, bios::kStatusSectorNotFound, good);
    bios::DiskBios diskBios(fake, P().dos);
    FormatProgressScreen screen(P().tk, P().out);
    return bios::FormatTracks(diskBios, 0, bios::kDriveParams1440, screen);
  }
};

TEST_F(FormatScreenTest, CounterShowsTrackAndSideRightAligned) {
  struct Case {
    int good;  // sides formatted before the failing one
    const char* track;
    const char* side;
  };
  for (const Case& c : {Case{0, " 0", " 0"}, Case{19, " 9", " 1"}, Case{20, "10", " 0"}, Case{159, "79", " 1"}}) {
    EXPECT_FALSE(FormatFailingAfter(c.good));
    EXPECT_EQ(Row(10, 49, 50), c.track) << c.good;
    EXPECT_EQ(Row(10, 62, 63), c.side) << c.good;
    for (int x : {49, 50, 62, 63}) EXPECT_EQ(AttrAt(x, 10), 0x74) << x;  // red on light grey
    EXPECT_EQ(BufferRow(16, 25, 50), "Eine Spur ist fehlerhaft !");
    EXPECT_EQ(AttrAt(25, 16), 116);
  }
}

TEST_F(FormatScreenTest, WriteProtectTextAtRow16) {
  bios::FakeDisk fake;
  fake.SetWriteProtected(true);
  bios::DiskBios diskBios(fake, P().dos);
  FormatProgressScreen screen(P().tk, P().out);
  EXPECT_FALSE(bios::FormatTracks(diskBios, 0, bios::kDriveParams1440, screen));
  EXPECT_EQ(BufferRow(16, 25, 52), "Schreibschutz auf Diskette ?");
  EXPECT_EQ(BufferRow(16, 53, 53), " ");  // the marks take no columns
}

}  // namespace
}  // namespace zb
