// The extraction's writer: every file beneath the target, never through a
// link, whatever stands in the target or changes there meanwhile; and the
// look before an extraction, which answers by the same rules.
#include "formats/target_tree.h"
#include "kit/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <sstream>

#include "common/temp_tree.h"
#include "formats/archive_extract.h"
#include "formats/entry_path.h"
#include "zip_craft.h"

namespace zb::kit {
namespace {

namespace fs = std::filesystem;
using Meets = TargetTree::Meets;
using test::StoredZip;

TEST(EntryPath, OneRuleForWhereANameLands) {
  const struct {
    const char* name;
    std::vector<std::string> parts;  // empty: outside the target
  } cases[] = {
      {"A.TXT", {"A.TXT"}},
      {"SUB\\A.TXT", {"SUB", "A.TXT"}},
      {"SUB/../.env", {".env"}},
      {"A/../B/x", {"B", "x"}},
      {"./X", {"X"}},
      {"SUB/", {"SUB"}},
      {"..X.TXT", {"..X.TXT"}},
      {"SUB/.../X", {"SUB", "...", "X"}},
      {"../EVIL", {}},
      {"..\\EVIL", {}},
      {"SUB/../../X", {}},
      {"/etc/passwd", {}},
      {"\\X", {}},
      {"C:\\AUTOEXEC.BAT", {}},
      {"c:x", {}},
      {"SUB/..", {}},
      {"", {}},
      {".", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = InsideParts(c.name);
    EXPECT_EQ(parts.value_or(std::vector<std::string>{}), c.parts);
  }
  EXPECT_EQ(SplitEntryName("a\\b/c").size(), 3u);
}

class TargetTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Dir("outside");
    t.File("target/SUB/OLD.TXT", "alt");
    t.File("target/eins.txt", "alt");
    t.Dir("target/B");
    fs::create_symlink(t.Path("outside"), t.Path("target/lnk"));
    fs::create_symlink(t.Path("outside"), t.Path("target/b"));
    fs::create_symlink(t.Path("outside/V"), t.Path("target/F.TXT"));  // dangling
    t.File("target/FILE", "f");
  }
  std::unique_ptr<TargetTree> Open() {
    std::string error;
    auto tree = TargetTree::Open(t.Path("target"), true, error);
    EXPECT_TRUE(tree) << error;
    return tree;
  }
  // Writes `data` to the place of `name` as the extractor does; what it met.
  TargetTree::Look Write(TargetTree& tree, const std::string& name, const std::string& data, bool replace = true) {
    TargetTree::NewFile file;
    const std::vector<std::string> parts = *InsideParts(name);
    TargetTree::Look look = tree.CreateFile(parts, file);
    if (file.fd < 0) return look;
    EXPECT_EQ(write(file.fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    return tree.Commit(file, 0644, std::nullopt, [replace](const std::string&) { return replace; });
  }
  bool OutsideEmpty() const { return fs::is_empty(t.Path("outside")); }

  zb::testing::TempTree t;
};

TEST_F(TargetTreeTest, TheLookAndTheWriterMeetTheSameThings) {
  const struct {
    const char* name;
    bool directory;
    Meets meets;
    const char* where;
  } cases[] = {
      {"NEU.TXT", false, Meets::kNothing, "NEU.TXT"},
      {"NEU/X/Y.TXT", false, Meets::kNothing, ""},
      {"SUB/OLD.TXT", false, Meets::kFile, "SUB/OLD.TXT"},
      {"EINS.TXT", false, Meets::kFile, "eins.txt"},  // its twin in other letter case
      {"lnk/x.txt", false, Meets::kLink, "lnk"},
      {"b/x", false, Meets::kLink, "b"},  // the link, not the directory B
      {"F.TXT", false, Meets::kLink, "F.TXT"},
      {"lnk", true, Meets::kLink, "lnk"},
      {"FILE/x", false, Meets::kNotDirectory, "FILE"},
      {"SUB", false, Meets::kDirectory, "SUB"},
      {"B/x", false, Meets::kNothing, "B/x"},
  };
  auto tree = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetTree::Look look = tree->Inspect(*InsideParts(c.name), c.directory);
    EXPECT_EQ(look.meets, c.meets);
    if (*c.where) {
      EXPECT_EQ(look.where, c.where);
    }
  }
  // The writer: a new file and a replaced one are written, the rest left
  // out; nothing outside, no link followed.
  for (const auto& c : cases) {
    if (c.directory) continue;
    SCOPED_TRACE(c.name);
    const TargetTree::Look look = Write(*tree, c.name, "neu");
    EXPECT_EQ(look.written, c.meets == Meets::kNothing || c.meets == Meets::kFile);
  }
  EXPECT_TRUE(OutsideEmpty());
  EXPECT_EQ(t.Read("target/SUB/OLD.TXT"), "neu");
  // The twin goes, the stored name stays: one file.
  EXPECT_EQ(t.Read("target/EINS.TXT"), "neu");
  EXPECT_FALSE(fs::exists(t.Path("target/eins.txt")));
  EXPECT_EQ(t.Read("target/NEU/X/Y.TXT"), "neu");
  EXPECT_EQ(t.Read("target/B/x"), "neu");
  EXPECT_TRUE(fs::is_symlink(t.Path("target/F.TXT")));
}

// The safety table runs twice: as the kernel offers (openat2), and with
// openat2 failing as on an older kernel (ZB_WITHOUT_OPENAT2=1, set by the
// run under a filter that makes it fail): each run must take its way.
TEST_F(TargetTreeTest, TheWalkTakesTheWayTheKernelOffers) {
  auto tree = Open();
  ASSERT_TRUE(Write(*tree, "NEU/X/Y.TXT", "neu").written);
  if (std::getenv("ZB_WITHOUT_OPENAT2")) {
    EXPECT_FALSE(TargetTree::UsesOpenat2());
  } else if (!TargetTree::UsesOpenat2()) {
    GTEST_SKIP() << "this kernel has no openat2: the steps with O_NOFOLLOW ran";
  }
}

TEST_F(TargetTreeTest, NoReplaceKeepsWhatIsThereAndLeavesNoTemporaryFile) {
  auto tree = Open();
  const TargetTree::Look look = Write(*tree, "SUB/OLD.TXT", "neu", false);
  EXPECT_FALSE(look.written);
  EXPECT_EQ(look.meets, Meets::kFile);
  EXPECT_EQ(t.Read("target/SUB/OLD.TXT"), "alt");
  EXPECT_EQ(std::distance(fs::directory_iterator(t.Path("target/SUB")), {}), 1);
}

TEST_F(TargetTreeTest, ADirectorySwappedForALinkMeanwhileIsNeverFollowed) {
  // The writer holds the directory it opened; the name now being a link
  // changes nothing; a new walk refuses the link.
  auto tree = Open();
  TargetTree::NewFile file;
  ASSERT_EQ(tree->CreateFile({"SUB", "A.TXT"}, file).meets, Meets::kNothing);
  fs::rename(t.Path("target/SUB"), t.Path("target/SUB.alt"));
  fs::create_symlink(t.Path("outside"), t.Path("target/SUB"));
  EXPECT_EQ(write(file.fd, "a", 1), 1);
  EXPECT_TRUE(tree->Commit(file, 0644, std::nullopt, [](const std::string&) { return true; }).written);
  EXPECT_EQ(t.Read("target/SUB.alt/A.TXT"), "a");
  // Below it too, the held directory is the one written into.
  EXPECT_TRUE(Write(*tree, "SUB/DEEP/B.TXT", "b").written);
  EXPECT_EQ(t.Read("target/SUB.alt/DEEP/B.TXT"), "b");
  auto fresh = Open();
  EXPECT_EQ(Write(*fresh, "SUB/C.TXT", "c").meets, Meets::kLink);
  EXPECT_TRUE(OutsideEmpty());
}

// A ZIP extracted by the kit's extractor into the target; its status.
struct Extracted {
  int status;
  std::string out, err;
};
Extracted ExtractZip(const zb::testing::TempTree& t, const std::string& zip, ExtractOptions options = {}) {
  EnableZipReader();
  t.File("A.ZIP", zip);
  const int fd = open(t.Path("A.ZIP").c_str(), O_RDONLY);
  std::ostringstream out, err;
  options.formats = kZipFormat;
  Extracted r;
  r.status = ExtractArchive({fd, 0, zip.size()}, t.Path("target"), options, ExtractNotesTo(out, err));
  close(fd);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST_F(TargetTreeTest, TheExtractorWritesWhatTheLookNamedAndNothingThroughALink) {
  const std::string zip = StoredZip({{"readme.txt", "r"},
                                     {"Übung.txt", "u", 3, 0x800},
                                     {"\x9a" "BER.TXT", "dos", 0},
                                     {"lnk/übung.txt", "x", 3, 0x800},
                                     {"EINS.TXT", "neu"}});
  t.File("target/readme.txt", "alt");
  t.File("target/Übung.txt", "alt");
  EnableZipReader();
  t.File("A.ZIP", zip);
  const int fd = open(t.Path("A.ZIP").c_str(), O_RDONLY);
  std::string records;
  Damage damage;
  ASSERT_TRUE(LookBeforeExtraction({fd, 0, zip.size()}, kZipFormat, t.Path("target"), records, damage))
      << DamageText(damage);
  close(fd);
  for (const std::string& r : {std::string("Rreadme.txt"), std::string("RÜbung.txt"), std::string("Reins.txt"),
                               std::string("Wlnk/übung.txt\0lnk", 19)}) {
    EXPECT_NE(records.find(r + '\0'), std::string::npos) << r;
  }
  std::vector<std::string> asked;
  ExtractOptions options;
  options.ask = [&](const std::string& path) {
    asked.push_back(path);
    return true;
  };
  const Extracted r = ExtractZip(t, zip, options);
  EXPECT_EQ(r.status, kExtractPartly) << r.err;
  EXPECT_EQ(asked, (std::vector<std::string>{"readme.txt", "Übung.txt", "eins.txt"}));
  EXPECT_NE(r.err.find("lnk/übung.txt: führt über den symbolischen Link lnk - ausgelassen"), std::string::npos);
  EXPECT_EQ(t.Read("target/Übung.txt"), "u");
  EXPECT_EQ(t.Read("target/ÜBER.TXT"), "dos");
  EXPECT_EQ(t.Read("target/EINS.TXT"), "neu");
  EXPECT_TRUE(OutsideEmpty());
}

TEST_F(TargetTreeTest, ModesAsStoredWithinTheUmaskAndHolesKept) {
  const mode_t before = umask(022);
  test::ZipMember secret{"private.key", "k"}, tool{"run.sh", "#!"}, setuid{"s", "s"}, dos{"DOS.TXT", "d", 0};
  secret.mode = 0100600;
  tool.mode = 0100775;
  setuid.mode = 0104777;
  test::ZipMember sparse{"HOLE.BIN", std::string(1 << 20, '\0') + "x"};
  const Extracted r = ExtractZip(t, StoredZip({secret, tool, setuid, dos, sparse}));
  umask(before);
  ASSERT_EQ(r.status, kExtractOk) << r.err;
  auto mode = [&](const char* name) {
    struct stat st {};
    stat(t.Path(std::string("target/") + name).c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode("private.key"), 0600u);
  EXPECT_EQ(mode("run.sh"), 0755u);
  EXPECT_EQ(mode("s"), 0755u);
  EXPECT_EQ(mode("DOS.TXT"), 0644u);
  struct stat st {};
  ASSERT_EQ(stat(t.Path("target/HOLE.BIN").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (1 << 20) + 1);
  EXPECT_LT(st.st_blocks * 512, 1 << 19);
}

}  // namespace
}  // namespace zb::kit

namespace zb::kit {
namespace {

TEST(ExtractRace, ATargetDirectorySwappedForALinkWhileExtractingIsNeverWrittenThrough) {
  // 300 files below SUB; while they are extracted, another thread keeps
  // swapping the target's SUB for a link to a directory outside and back.
  std::vector<test::ZipMember> members;
  for (int i = 0; i < 300; ++i) members.push_back({"SUB/D" + std::to_string(i % 7) + "/F" + std::to_string(i), "x"});
  const std::string zip = StoredZip(members);
  for (int attempt = 0; attempt < 100; ++attempt) {
    zb::testing::TempTree t;
    t.Dir("outside/D0");
    t.Dir("target/SUB");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
      const std::string sub = t.Path("target/SUB"), aside = t.Path("target/SUB.real"), link = t.Path("target/SUB.lnk");
      symlink(t.Path("outside").c_str(), link.c_str());
      while (!done) {
        // SUB becomes the link (SUB.real the directory), then the directory again.
        rename(sub.c_str(), aside.c_str());
        rename(link.c_str(), sub.c_str());
        std::this_thread::yield();
        rename(sub.c_str(), link.c_str());
        rename(aside.c_str(), sub.c_str());
      }
    });
    const Extracted r = ExtractZip(t, zip);
    done = true;
    swapper.join();
    ASSERT_NE(r.status, kExtractFailed) << r.err;
    size_t outside = 0;
    for (auto it = fs::recursive_directory_iterator(t.Path("outside")); it != fs::recursive_directory_iterator(); ++it) {
      ++outside;
    }
    ASSERT_EQ(outside, 1u) << "attempt " << attempt << ": written outside the target";
  }
}

}  // namespace
}  // namespace zb::kit
