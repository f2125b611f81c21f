// How far an extraction has come, as it reports it for the meter: every
// file by name in the archive's order, the share rising to all the files'
// bytes (twice those when everything is tested before it is written).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/archive_extract.h"
#include "kit/messages.h"
#include "formats/fixture.h"

namespace zb::kit::test {
namespace {

// A source of three entries: a directory and two files, one of them large.
class ThreeEntries : public EntrySource {
 public:
  std::string big = std::string(300000, 'x');
  bool Entries(std::vector<SourceEntry>& entries, Damage&) override {
    entries = {{"D", SourceEntry::Kind::kDirectory, 0, {}, 0},
               {"D/big.bin", SourceEntry::Kind::kFile, big.size(), {}, 0644},
               {"small.txt", SourceEntry::Kind::kFile, 5, {}, 0644}};
    return true;
  }
  bool Data(size_t index, const DataWriter& write, Damage&) override {
    if (index == 2) return write("klein", 5);
    for (size_t at = 0; at < big.size(); at += 65536) {
      if (!write(big.data() + at, std::min<size_t>(65536, big.size() - at))) return false;
    }
    return true;
  }
};

TEST(ExtractProgress, RisesToAllBytesNamingEachFile) {
  LhaTree t;
  t.tree.File("src/D/big.bin", std::string(300000, 'y'));
  t.tree.File("src/small.txt", "klein");
  t.tree.Dir("zip");
  ASSERT_EQ(0, Sh("cd " + Quoted(t.tree.Path("src")) + " && zip -qr ../a.zip D D/big.bin small.txt").status);
  EnableZipReader();
  const int fd = open(t.tree.Path("a.zip").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(0, fstat(fd, &st));
  ExtractOptions options;
  std::vector<WorkSeen> seen;
  options.progress = [&](const std::string& n, uint64_t done, uint64_t total) { seen.push_back({n, done, total}); };
  std::ostringstream out, err;
  EXPECT_EQ(kExtractOk, ExtractArchive({fd, 0, static_cast<uint64_t>(st.st_size)}, t.tree.Path("zip"), options,
                                       ExtractNotesTo(out, err)))
      << err.str();
  close(fd);
  ExpectWorkRisesToTheTotal(seen, 300005, {"D/big.bin", "small.txt"});
  EXPECT_GT(seen.size(), 4u);  // within the large file as well
}

TEST(ExtractProgress, TestedFirstCountsEveryByteTwice) {
  zb::testing::TempTree t;
  ThreeEntries source;
  ExtractOptions options;
  options.testFirst = true;
  std::vector<WorkSeen> seen;
  options.progress = [&](const std::string& n, uint64_t done, uint64_t total) { seen.push_back({n, done, total}); };
  std::ostringstream out, err;
  EXPECT_EQ(kExtractOk, ExtractEntries(source, t.root(), options, ExtractNotesTo(out, err))) << err.str();
  // Tested, then written: the names twice over.
  ExpectWorkRisesToTheTotal(seen, 600010, {"D/big.bin", "small.txt", "D/big.bin", "small.txt"});
  EXPECT_EQ(t.Read("D/big.bin"), source.big);
}

}  // namespace
}  // namespace zb::kit::test
