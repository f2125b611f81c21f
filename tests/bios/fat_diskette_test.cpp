// The FAT12 file system of a diskette image: files written beside what the
// diskette holds, read back, replaced by name; what does not fit changes
// nothing; a medium without the file system is refused.
#include "platform/bios/fat_diskette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bios_fixture.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"

namespace zb::bios {
namespace {

// Formats a fresh image for each test, then opens a new FatDiskette for each write, read or
// listing, so the checks see what reached the image file and not what an object remembers. Pattern
// fills files with bytes fixed by size and seed, so contents taken from the wrong file show up.
// The last test overwrites the formatted image with raw bytes to see Open refuse it.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed);
  return v;
}

class FatDisketteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(image, "");
    SectorFileDisk disk(*dos, image);
    ASSERT_EQ(FormatQuietly(disk, *dos), QuietFormat::kOk);
  }
  std::unique_ptr<FatDiskette> Open(bool write = true) {
    std::string why;
    auto d = FatDiskette::Open(image, write, why);
    EXPECT_TRUE(d) << why;
    return d;
  }
  std::vector<uint8_t> Read(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(Open(false)->Read(name, bytes, why)) << name << ": " << why;
    return bytes;
  }
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes, std::string& why) {
    return Open()->Write(name, bytes, 0x5A21, 0x6C3E, why);
  }

  // Declared first because the initialisers of dos and image both use it.
  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  std::string image = dir.Path("A.IMG");
};

TEST_F(FatDisketteTest, FilesGoBesideWhatIsThereAndOneOfTheSameNameIsReplaced) {
  std::string why;
  EXPECT_TRUE(Open(false)->Files().empty());
  ASSERT_TRUE(Write("WORK.ARJ", Pattern(2000, 1), why)) << why;
  ASSERT_TRUE(Write("work.a01", Pattern(700, 2), why)) << why;  // DOS names are capitals
  ASSERT_TRUE(Write("LEER.TXT", {}, why)) << why;
  std::vector<FatFile> files = Open(false)->Files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "WORK.ARJ");
  EXPECT_EQ(files[0].size, 2000u);
  EXPECT_EQ(files[0].date, 0x5A21);
  EXPECT_EQ(files[0].time, 0x6C3E);
  EXPECT_EQ(files[1].name, "WORK.A01");
  EXPECT_EQ(Read("WORK.ARJ"), Pattern(2000, 1));
  EXPECT_EQ(Read("WORK.A01"), Pattern(700, 2));
  EXPECT_TRUE(Read("LEER.TXT").empty());

  // Replaced: larger, then smaller; the other files stay as they were.
  for (size_t size : {size_t{5000}, size_t{100}}) {
    // In clusters of 512 bytes the first 2000 bytes took 4; 5000 need 10 and 100 need 1, so the
    // file has to grow and then shrink.
    ASSERT_TRUE(Write("WORK.ARJ", Pattern(size, 3), why)) << why;
    EXPECT_EQ(Open(false)->Files().size(), 3u);
    EXPECT_EQ(Read("WORK.ARJ"), Pattern(size, 3));
    EXPECT_EQ(Read("WORK.A01"), Pattern(700, 2));
  }
}

TEST_F(FatDisketteTest, WhatDoesNotFitChangesNothing) {
  std::string why;
  ASSERT_TRUE(Write("A.ARJ", Pattern(700, 1), why)) << why;  // 2 of 2847 clusters
  // The whole image is compared, so a refused write that had touched only the directory or the
  // allocation table would show too.
  const std::string before = test::ReadBytes(image);
  // A.ARJ leaves 2847 - 2 = 2845 clusters free, so this file is too large by exactly one.
  EXPECT_FALSE(Write("B.ARJ", Pattern(2846 * 512, 2), why));
  EXPECT_EQ(why, "kein Platz auf der Diskette");
  EXPECT_FALSE(Write("A.B.C", {1}, why));
  EXPECT_EQ(test::ReadBytes(image), before);
  // This exact fit fills the diskette. The 1024 bytes written to A.ARJ next need 2 clusters, which
  // only its own old ones can supply.
  ASSERT_TRUE(Write("B.ARJ", Pattern(2845 * 512, 2), why)) << why;
  EXPECT_EQ(Read("B.ARJ"), Pattern(2845 * 512, 2));
  // Replacing a file may use its own room.
  ASSERT_TRUE(Write("A.ARJ", Pattern(1024, 4), why)) << why;
  EXPECT_EQ(Read("A.ARJ"), Pattern(1024, 4));
}

TEST_F(FatDisketteTest, AMediumWithoutTheFileSystemIsRefused) {
  struct Case {
    std::string bytes, why;
  };
  // The first image has the full size, 2880 sectors of 512 bytes, but no file system; the second
  // has no sector to read.
  for (const Case& c : {Case{std::string(1474560, '\xF6'), "Diskette nicht formatiert"},
                        Case{"", "Diskette nicht lesbar"}}) {
    test::WriteBytes(image, c.bytes);
    std::string why;
    EXPECT_FALSE(FatDiskette::Open(image, true, why));
    EXPECT_EQ(why, c.why);
  }
  std::string why;
  EXPECT_FALSE(FatDiskette::Open(dir.Path("NONE.IMG"), false, why));
  EXPECT_EQ(why, "keine Diskette im Laufwerk");
}

}  // namespace
}  // namespace zb::bios
