// arj's question before every further volume, as the diskette drive finds
// it in a child's output that comes in pieces.
#include "floppy/diskette_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace zb {
namespace {

TEST(VolumePrompt, FoundOnceWhereTheOutputEndsWithIt) {
  struct Case {
    std::vector<std::string> pieces;
    std::optional<int> volume;
  };
  for (const Case& c : {
           Case{{"     1 file(s)\r\nOK to process next volume (1)? "}, 1},
           Case{{"OK to process ne", "xt volume (1", "2)?"}, 12},
           // Answered already, or only a similar text: nothing to do.
           Case{{"OK to process next volume (1)? y\r\n"}, std::nullopt},
           Case{{"OK to process next volume ()? "}, std::nullopt},
           Case{{"Processing archive: WORK.A01\r\n"}, std::nullopt},
       }) {
    VolumePrompt prompt;
    std::optional<int> found;
    for (const std::string& piece : c.pieces) {
      std::optional<int> v = prompt.Feed(piece);
      if (v) found = v;
    }
    EXPECT_EQ(found, c.volume) << c.pieces[0];
    EXPECT_EQ(prompt.Feed(""), std::nullopt) << "once only: " << c.pieces[0];
  }
}

}  // namespace
}  // namespace zb

#include "floppy/fixture.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/fat_diskette.h"
#include "platform/bios/sector_file.h"

namespace zb {
namespace {

// A volume that cannot go onto the diskette in the drive (here A:'s image,
// not yet formatted) keeps the user's answer from arj and is tried again
// with it; Esc goes on without it and the set is then not whole.
class SetOntoDiskettesTest : public testing::FloppyFixture {
 protected:
  std::vector<std::string> OnDiskette() {
    std::string why;
    std::vector<std::string> names;
    if (auto d = bios::FatDiskette::Open((Root() / "A.IMG").string(), false, why))
      for (const bios::FatFile& f : d->Files()) names.push_back(f.name);
    return names;
  }
  std::vector<std::string> FolderA() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Root() / "A")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void FormatDiskette() {
    WriteHost("A.IMG", "");
    bios::SectorFileDisk image(DosA(), (Root() / "A.IMG").string());
    ASSERT_EQ(bios::FormatQuietly(image, DosA()), bios::QuietFormat::kOk);
  }
};

TEST_F(SetOntoDiskettesTest, AVolumeThatCannotGoOnIsTriedAgainWithTheAnswer) {
  WriteHost("A/WORK.arj", "eins");
  SetOntoDiskettes watch("WORK");
  watch.Output(PA(), "OK to process next volume (1)? ");  // no file system on the diskette
  EXPECT_FALSE(watch.BeforeKey(PA(), 'y'));
  EXPECT_FALSE(watch.BeforeKey(PA(), video::kKeyEnter));  // the rest of the kept answer
  FormatDiskette();
  EXPECT_FALSE(watch.BeforeKey(PA(), 'y'));  // written now; arj still waits
  EXPECT_EQ(OnDiskette(), std::vector<std::string>{"WORK.ARJ"});
  EXPECT_FALSE(watch.BeforeKey(PA(), video::kKeyEnter));
  EXPECT_TRUE(watch.BeforeKey(PA(), 'y'));  // the answer for arj
  EXPECT_TRUE(watch.BeforeKey(PA(), video::kKeyEnter));

  // The next volume onto a diskette that is full of another file: Esc
  // goes on without it.
  WriteHost("A/WORK.a01", std::string(4000, 'z'));
  {
    std::string why;
    auto d = bios::FatDiskette::Open((Root() / "A.IMG").string(), true, why);
    ASSERT_TRUE(d->Write("VOLL.DAT", std::vector<uint8_t>(2843 * 512, 1), 0, 0, why)) << why;
  }
  watch.Output(PA(), "OK to process next volume (2)? ");
  EXPECT_FALSE(watch.BeforeKey(PA(), video::kKeyEsc));
  EXPECT_TRUE(watch.BeforeKey(PA(), 'y'));
  // The last volume, after arj: tried again after a key, given up with Esc.
  WriteHost("A/WORK.a02", std::string(4000, 'w'));
  backend.PushKeys({'y', video::kKeyEsc});
  EXPECT_FALSE(watch.Finish(PA()));
  EXPECT_TRUE(backend.ScriptEmpty());
}

// A:'s folder shows the diskette in the drive: its files come in, those
// taken from the diskette before go, unless changed since; a file put into
// A: otherwise stays.
TEST_F(SetOntoDiskettesTest, AsFolderTakesTheDisketteInTheDrive) {
  const auto onDiskette = [this](std::vector<std::pair<std::string, std::string>> files) {
    FormatDiskette();
    std::string why;
    auto d = bios::FatDiskette::Open((Root() / "A.IMG").string(), true, why);
    for (const auto& [name, bytes] : files)
      ASSERT_TRUE(d->Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), 0x5A21, 0, why)) << why;
  };
  WriteHost("A/EIGEN.TXT", "eigen");
  std::vector<std::string> names;
  std::string why;
  onDiskette({{"WORK.ARJ", "eins"}, {"LIES.TXT", "lies"}, {"ALT.TXT", "alt"}});
  ASSERT_TRUE(LoadDiskette(PA(), names, why)) << why;
  EXPECT_EQ(names, (std::vector<std::string>{"WORK.ARJ", "LIES.TXT", "ALT.TXT"}));
  EXPECT_EQ(ReadHost("A/WORK.ARJ"), "eins");
  WriteHost("A/LIES.TXT", "geändert");  // changed in A: since

  onDiskette({{"WORK.A01", "zwei"}, {"ALT.TXT", "alt2"}});
  names.clear();
  ASSERT_TRUE(LoadDiskette(PA(), names, why)) << why;
  EXPECT_EQ(FolderA(), (std::vector<std::string>{"ALT.TXT", "EIGEN.TXT", "LIES.TXT", "WORK.A01"}));
  EXPECT_EQ(ReadHost("A/ALT.TXT"), "alt2");
  EXPECT_EQ(ReadHost("A/LIES.TXT"), "geändert");

  // No file system: nothing changes.
  WriteHost("A.IMG", std::string(1474560, '\xF6'));
  EXPECT_FALSE(LoadDiskette(PA(), names, why));
  EXPECT_EQ(why, "Diskette nicht formatiert");
  EXPECT_EQ(FolderA(), (std::vector<std::string>{"ALT.TXT", "EIGEN.TXT", "LIES.TXT", "WORK.A01"}));
}

// A link planted under the name a file from the diskette is written to
// first: the file is made anew in A:, the link's target stays as it was.
TEST_F(SetOntoDiskettesTest, AsFolderWritesNoFileThroughALink) {
  FormatDiskette();
  {
    std::string why;
    auto d = bios::FatDiskette::Open((Root() / "A.IMG").string(), true, why);
    ASSERT_TRUE(d->Write("WORK.ARJ", std::vector<uint8_t>{'e', 'i', 'n', 's'}, 0x5A21, 0, why)) << why;
  }
  WriteHost("FREMD.TXT", "fremd");
  std::filesystem::create_symlink(Root() / "FREMD.TXT", Root() / "A" / "WORK.ARJ.zb-neu");
  std::vector<std::string> names;
  std::string why;
  ASSERT_TRUE(LoadDiskette(PA(), names, why)) << why;
  EXPECT_EQ(ReadHost("FREMD.TXT"), "fremd");
  EXPECT_FALSE(std::filesystem::is_symlink(Root() / "A" / "WORK.ARJ"));
  EXPECT_EQ(ReadHost("A/WORK.ARJ"), "eins");
  EXPECT_EQ(FolderA(), std::vector<std::string>{"WORK.ARJ"});
}

}  // namespace
}  // namespace zb
