// The sector-file back end on temporary images.
#include "platform/bios/sector_file.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "bios_fixture.h"

namespace zb::bios {
namespace {

// Drives SectorFileDisk on a real image file of 80 tracks * 2 heads * 18 sectors * 512 bytes.
// SetUp fills the image with 0xAA, so a test sees both what a call wrote and that the bytes around
// it, or the whole image after a refusal, stayed as they were. Most calls go through DiskBios;
// where the raw carry flag and status matter, registers are filled by hand and passed to the disk
// directly. Logical sectors count 36 to a track, head 0 before head 1.
constexpr size_t kImage = 1474560;

// Root may write any file; without CAP_DAC_OVERRIDE in this thread a
// read-only image is read-only for it as well.
class NoDacOverride {
 public:
  NoDacOverride() {
    // On failure active_ stays false, so the destructor restores nothing.
    if (::syscall(SYS_capget, &hdr_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Only the effective set is reduced. The capability stays in the permitted set, without which
    // the destructor could not raise it again.
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = ::syscall(SYS_capset, &hdr_, reduced) == 0;
  }
  ~NoDacOverride() {
    if (active_) ::syscall(SYS_capset, &hdr_, saved_);
  }
  NoDacOverride(const NoDacOverride&) = delete;
  NoDacOverride& operator=(const NoDacOverride&) = delete;

 private:
  __user_cap_header_struct hdr_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

class SectorFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteBytes(image, std::string(kImage, '\xAA')); }

  size_t Offset(int logical) const { return size_t(logical) * 512; }

  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  std::string image = dir.Path("A.IMG");
  SectorFileDisk disk{*dos, image};
  DiskBios bios{disk, *dos};
};

TEST_F(SectorFileTest, FormatTrackFillsOneSideOfOneTrack) {
  bios.InstallParamTable(kDriveParams1440);
  ASSERT_EQ(bios.FormatTrack(0, 1, 5, 18), kStatusOk);

  const std::string bytes = test::ReadBytes(image);
  ASSERT_EQ(bytes.size(), kImage);
  // 5 * 36 + 18 = 198, so the side covers image bytes 101376 to 110591; the bytes just before and
  // after it must keep 0xAA.
  const int first = 5 * 36 + 1 * 18;  // track 5, head 1, sector 1
  EXPECT_EQ(bytes.substr(Offset(first), 18 * 512), std::string(18 * 512, '\xF6'));
  EXPECT_EQ(bytes[Offset(first) - 1], '\xAA');
  EXPECT_EQ(bytes[Offset(first + 18)], '\xAA');
}

TEST_F(SectorFileTest, FormatUsesTheFillByteOfTheTableBehindVector1E) {
  ParamTable table = DisketteParamTable;
  table[kPtFillByte] = 0xE5;
  const FarPtr at{0x0200, 0x2000};
  // The table goes into the disk's memory and its address into the DOS vector; the format needs
  // both to find the changed fill byte.
  disk.Memory().Place(at, table);
  dos->SetVector(kParamTableVector, at.Vector());

  ASSERT_EQ(bios.FormatTrack(0, 0, 79, 18), kStatusOk);
  EXPECT_EQ(test::ReadBytes(image).substr(Offset(79 * 36), 18 * 512), std::string(18 * 512, '\xE5'));
}

TEST_F(SectorFileTest, WriteSectorsLandAtTheirLogicalSectors) {
  std::vector<uint8_t> buffer(2 * 512);
  // A period of 251 does not divide 512, so the two sectors differ: the second begins with 512 %
  // 251 = 10. Swapped or repeated sectors would show.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i % 251);
  ASSERT_EQ(bios.WriteSectors(0, 0, 1, 17, 2, buffer), kStatusOk);

  const std::string bytes = test::ReadBytes(image);
  const int first = 1 * 36 + 16;  // track 1, head 0, sector 17
  EXPECT_EQ(bytes.substr(Offset(first), buffer.size()), std::string(buffer.begin(), buffer.end()));
  EXPECT_EQ(bytes[Offset(first + 2)], '\xAA');
}

TEST_F(SectorFileTest, RangesOutsideOneTrackSideAreRefused) {
  std::vector<uint8_t> buffer(2 * 512);
  struct Case {
    uint8_t head, track, sector, count;
    uint8_t status;
  };
  // In turn: a run past sector 18, sector 0 where numbering starts at 1, a third head, an 81st
  // track, and three sectors (1536 bytes) from a buffer of 1024.
  for (const Case& c : {Case{0, 0, 18, 2, kStatusSectorNotFound}, Case{0, 0, 0, 1, kStatusSectorNotFound},
                        Case{2, 0, 1, 1, kStatusBadCommand}, Case{0, 80, 1, 1, kStatusBadCommand},
                        Case{0, 0, 1, 3, kStatusBadCommand} /* buffer too short */}) {
    Regs r;
    r.SetAH(kFnWriteSectors);
    r.SetAL(c.count);
    r.SetCH(c.track);
    r.SetCL(c.sector);
    r.SetDH(c.head);
    r.esbx = buffer;
    disk.Call(r);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.AH(), c.status) << int(c.head) << "/" << int(c.track) << "/" << int(c.sector);
  }
  EXPECT_EQ(test::ReadBytes(image), std::string(kImage, '\xAA'));
}

TEST_F(SectorFileTest, ReadOnlyImageIsWriteProtected) {
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  // Must live until the end of the test: both writes below have to meet the read-only mode without
  // the override.
  NoDacOverride asUser;
  EXPECT_EQ(bios.GetDriveType(0), kDrive1440K);
  EXPECT_EQ(bios.FormatTrack(0, 0, 0, 18), kStatusWriteProtected);
  std::vector<uint8_t> buffer(512);
  EXPECT_EQ(bios.WriteSectors(0, 0, 0, 1, 1, buffer), kStatusWriteProtected);
  EXPECT_EQ(test::ReadBytes(image), std::string(kImage, '\xAA'));
}

TEST_F(SectorFileTest, NoImageMeansNoDrive) {
  // An empty path, a missing file and a directory all count as no image.
  for (const std::string& path : {std::string(), dir.Path("MISSING.IMG"), dir.root()}) {
    SectorFileDisk none(*dos, path);
    DiskBios b(none, *dos);
    EXPECT_EQ(b.GetDriveType(0), kDriveNone) << path;
    EXPECT_NE(b.FormatTrack(0, 0, 0, 18), kStatusOk) << path;
  }
  EXPECT_EQ(bios.GetDriveType(1), kDriveNone);  // there is no drive B:
}

TEST_F(SectorFileTest, DriveTypeFollowsTheImageSize) {
  struct Case {
    size_t size;
    uint8_t type;
  };
  // An empty file counts as 1440 KB, which lets a blank image be formatted from nothing. One
  // sector short of a full image is already an odd size.
  for (const Case& c : {Case{kImage, kDrive1440K}, Case{0, kDrive1440K}, Case{737280, kDrive720K},
                        Case{1228800, kDrive1200K}, Case{368640, kDrive360K}, Case{2949120, kDrive2880K},
                        // No diskette size: never formatted in part.
                        Case{2000000, kDriveOtherSize}, Case{4 << 20, kDriveOtherSize},
                        Case{kImage - 512, kDriveOtherSize}}) {
    // The same disk object sees each new size, so the type has to follow the file as it is now,
    // not as it was at construction.
    ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(c.size)), 0);
    EXPECT_EQ(bios.GetDriveType(0), c.type) << c.size;
  }
}

TEST_F(SectorFileTest, SetMediaTypeAcceptsOnly80By18) {
  Regs r;
  r.SetAH(kFnSetMediaType);
  // CH holds the highest track number, so 79 means 80 tracks.
  r.SetCH(79);
  r.SetCL(18);
  disk.Call(r);
  EXPECT_FALSE(r.Carry());
  // Clears what the first call left in the registers, so the carry flag checked below comes from
  // the second call.
  r = Regs{};
  r.SetAH(kFnSetMediaType);
  r.SetCH(79);
  r.SetCL(9);
  disk.Call(r);
  EXPECT_TRUE(r.Carry());
  EXPECT_EQ(r.AH(), kStatusMediaTypeNotFound);
}

}  // namespace
}  // namespace zb::bios
