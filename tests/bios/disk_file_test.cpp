// One file onto an empty diskette through the sector-file back end: where
// its bytes, its FAT chain and its directory entry land, and what does not
// fit or has no 8.3 name is refused before anything is written.
#include "platform/bios/disk_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios_fixture.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"

namespace zb::bios {
namespace {

// Both tests start from a freshly formatted image: SetUp formats an empty file and keeps the
// resulting bytes in `formatted` as the baseline. Write then puts one file on it through DiskBios
// and the sector-file back end, and the raw image is read back for comparison. Fat and Word decode
// the FAT and directory fields straight from those bytes.
class DiskFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(image, "");
    ASSERT_EQ(FormatQuietly(disk, *dos), QuietFormat::kOk);
    formatted = test::ReadBytes(image);
  }
  bool Write(std::string_view name, const std::vector<uint8_t>& bytes) {
    // The date and time words differ, so a swap would show at offsets 24 and 22 of the directory
    // entry.
    return WriteFileToEmptyDiskette(bios, 0, kDriveParams1440, kFormatInfo1440, name, 0x5A21, 0x6C3E, bytes);
  }
  // FAT12 entry `cluster` of FAT copy `copy` in the image.
  int Fat(const std::string& img, int copy, int cluster) const {
    // Two entries share three bytes: cluster 2 takes byte 3 and the low nibble of byte 4, while
    // cluster 3 starts at 3 * 3 / 2 = 4 and takes that byte's high nibble plus all of byte 5.
    const size_t at = size_t(1 + 9 * copy) * 512 + size_t(cluster) * 3 / 2;
    const int lo = static_cast<uint8_t>(img[at]), hi = static_cast<uint8_t>(img[at + 1]);
    return cluster % 2 == 0 ? lo | (hi & 0x0F) << 8 : lo >> 4 | hi << 4;
  }
  static int Word(const std::string& img, size_t at) {
    return static_cast<uint8_t>(img[at]) | static_cast<uint8_t>(img[at + 1]) << 8;
  }

  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  std::string image = dir.Path("A.IMG");
  SectorFileDisk disk{*dos, image};
  DiskBios bios{disk, *dos};
  std::string formatted;
};

TEST_F(DiskFileTest, BytesChainAndEntryOfFilesUpToAFullDiskette) {
  constexpr size_t kRoot = 19 * 512, kData = 33 * 512;
  for (size_t size : {size_t{0}, size_t{1}, size_t{512}, size_t{513}, size_t{20000}, size_t{1457664}}) {
    // The write expects an empty diskette, so each size starts again from the baseline.
    test::WriteBytes(image, formatted);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 7);
    ASSERT_TRUE(Write("BACKUP.A01", bytes)) << size;
    const std::string img = test::ReadBytes(image);
    ASSERT_EQ(img.size(), 1474560u);
    EXPECT_EQ(img.substr(0, 512), formatted.substr(0, 512)) << "boot sector, " << size;
    EXPECT_EQ(img.substr(kData, size), std::string(bytes.begin(), bytes.end())) << size;
    EXPECT_EQ(img.substr(kRoot, 12), std::string("BACKUP  A01\x20", 12)) << size;
    EXPECT_EQ(Word(img, kRoot + 22), 0x6C3E);
    EXPECT_EQ(Word(img, kRoot + 24), 0x5A21);
    EXPECT_EQ(Word(img, kRoot + 28) | Word(img, kRoot + 30) << 16, static_cast<int>(size));
    EXPECT_EQ(img.substr(kRoot + 32, 13 * 512 + 480), std::string(13 * 512 + 480, '\0'));  // one entry only
    // Rounds up: 513 bytes need (513 + 511) / 512 = 2 clusters. An empty file needs none, and its
    // entry then names cluster 0.
    const int clusters = static_cast<int>((size + 511) / 512);
    EXPECT_EQ(Word(img, kRoot + 26), clusters ? 2 : 0) << size;
    for (int copy = 0; copy < 2; ++copy) {
      EXPECT_EQ(img.substr(size_t(1 + 9 * copy) * 512, 3), "\xF0\xFF\xFF");
      for (int c = 2; c < clusters + 2; ++c)
        ASSERT_EQ(Fat(img, copy, c), c == clusters + 1 ? 0xFFF : c + 1) << size << " cluster " << c;
      // The largest size fills all 2847 clusters, 2 to 2848, so no free entry follows its chain.
      if (clusters < 2847) {
        EXPECT_EQ(Fat(img, copy, clusters + 2), 0) << size;
      }
    }
    // Past the file the data area is as the format left it.
    const size_t end = kData + size_t(clusters) * 512;
    EXPECT_EQ(img.substr(end), formatted.substr(end)) << size;
  }
}

TEST_F(DiskFileTest, WhatDoesNotFitOrHasNo83NameIsRefusedUnwritten) {
  // One byte more than the data area of 2847 * 512 = 1457664 bytes.
  EXPECT_FALSE(Write("BACKUP.A01", std::vector<uint8_t>(1457665, 1)));
  for (std::string_view name : {"", ".ARJ", "NEUNZEICH.ARJ", "BACKUP.ARJX", "A.B.C"})
    EXPECT_FALSE(Write(name, {1, 2, 3})) << name;
  EXPECT_EQ(test::ReadBytes(image), formatted);
}

}  // namespace
}  // namespace zb::bios
