// The directories of an extraction get their stored modes and dates, as the
// format's own tool restores them (arj x for ARJ, bsdtar for tar and ZIP):
// no wider than stored, the date of the archive and not of the extraction.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "common/temp_tree.h"
#include "formats/archive_extract.h"
#include "kit/messages.h"
#include "formats/fixture.h"
#include "kit/arj_source.h"

namespace zb::kit {
namespace {

using test::Quoted;
using test::Sh;
using zb::testing::TempTree;

// Each directory below `dir` with its mode and date to the second.
std::string DirectoryFacts(const std::string& dir) {
  return Sh("cd " + Quoted(dir) + " && find . -mindepth 1 -type d -printf '%P %m %TY-%Tm-%Td %TH:%TM:%TS\\n'"
            " | sed 's/\\.[0-9]*$//' | LC_ALL=C sort").out;
}

struct Packed {
  const char* label;
  const char* archive;    // beside src/
  const char* pack;       // run in src/
  const char* reference;  // run in ref/
  bool arj;
  unsigned formats;
};

class ExtractDirectories : public ::testing::TestWithParam<Packed> {};

// d (750) holds f.txt and sub (550, no writing for anyone) with g; both
// dated 1999, both written into after their date was set.
TEST_P(ExtractDirectories, ComeBackWithTheirStoredModeAndDate) {
  const Packed& p = GetParam();
  EnableZipReader();
  EnableReadOnlyFormats();
  TempTree t;
  t.File("src/d/f.txt", "eins\n");
  t.File("src/d/sub/g", "zwei\n");
  t.Dir("ref");
  t.Dir("ours");
  const std::string src = Quoted(t.Path("src"));
  ASSERT_EQ(0, Sh("cd " + src + " && chmod 550 d/sub && chmod 750 d && touch -d '1999-05-06 07:08:10' d/sub d").status);
  ASSERT_EQ(0, Sh("cd " + src + " && " + p.pack + " >/dev/null 2>&1").status) << p.pack;
  ASSERT_EQ(0, Sh("cd " + Quoted(t.Path("ref")) + " && " + p.reference + " >/dev/null 2>&1").status);
  const std::string expected = DirectoryFacts(t.Path("ref"));
  ASSERT_NE(expected.find("d 750 1999-05-06 07:08:10"), std::string::npos) << expected;
  ASSERT_NE(expected.find("d/sub 550 1999-05-06 07:08:10"), std::string::npos) << expected;

  const int fd = open(t.Path(p.archive).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(0, fstat(fd, &st));
  const ArchiveRange range{fd, 0, static_cast<uint64_t>(st.st_size)};
  ExtractOptions options;
  options.formats = p.formats;
  options.testFirst = p.arj;
  std::ostringstream out, err;
  int status;
  if (p.arj) {
    ArjSource source(range);
    status = ExtractEntries(source, t.Path("ours"), options, ExtractNotesTo(out, err));
  } else {
    status = ExtractArchive(range, t.Path("ours"), options, ExtractNotesTo(out, err));
  }
  close(fd);
  EXPECT_EQ(kExtractOk, status) << err.str();
  EXPECT_EQ(t.Read("ours/d/sub/g"), "zwei\n");
  EXPECT_EQ(DirectoryFacts(t.Path("ours")), expected);
  Sh("chmod -R u+rwx " + Quoted(t.root()));
}

INSTANTIATE_TEST_SUITE_P(
    Packers, ExtractDirectories,
    ::testing::Values(Packed{"Arj", "a.arj", "arj a -a1 -r ../a.arj '*'", "arj x -y ../a.arj", true, kAnyFormat},
                      Packed{"Tar", "a.tar", "bsdtar -cf ../a.tar d", "bsdtar -xpf ../a.tar", false, kTarFormat},
                      Packed{"Zip", "a.zip", "zip -qr ../a.zip d", "bsdtar -xpf ../a.zip", false, kZipFormat}),
    [](const ::testing::TestParamInfo<Packed>& i) { return std::string(i.param.label); });

}  // namespace
}  // namespace zb::kit
