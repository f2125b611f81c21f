/*
 * Tests directory searches: which entries FindFirst and FindNext return for a pattern and mask, in
 * what order, and with which attributes, sizes and times. The fixture fills one directory with
 * ordinary, hidden, locked and linked entries plus a pipe, and List runs a search to its end over
 * them. A FindState carries a search from one call to the next, so several can be open at once, as
 * the recursive walk at the end requires.
 */
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/dos/names.h"

namespace zb::dos {
namespace {

class Find : public ::testing::Test, public test::DosTree {
 protected:
  void SetUp() override {
    tree.File("c/w/plain.txt", "12345");
    tree.File("c/w/.profile", "p");
    tree.File("c/w/locked.txt", "l");
    chmod(tree.Path("c/w/locked.txt").c_str(), 0444);
    tree.Dir("c/w/sub");
    tree.Dir("c/w/.git");
    ASSERT_EQ(mkfifo(tree.Path("c/w/pipe").c_str(), 0644), 0);
    // The three links lead to a directory, a file and nothing, since each is expected to get a
    // different attribute.
    ASSERT_EQ(symlink("sub", tree.Path("c/w/loop").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", tree.Path("c/w/alias.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing", tree.Path("c/w/dangling").c_str()), 0);
  }

  // name -> attribute of every entry the search returns, in order.
  std::vector<std::pair<std::string, int>> List(const std::string& pattern, uint8_t mask) {
    std::vector<std::pair<std::string, int>> out;
    FindState s;
    for (int rc = dos->FindFirst(pattern, mask, s); rc == kOk; rc = dos->FindNext(s))
      out.emplace_back(s.entry.name, s.entry.attr);
    return out;
  }
};

TEST_F(Find, AttributesWithMask3F) {
  auto all = List("C:\\W\\*.*", 0x3F);
  // The bits are read-only 01h, hidden 02h, system 04h, directory 10h and archive 20h. So .git is
  // 10h + 02h = 12h and the locked file 20h + 01h = 21h. A link to a directory gets 10h + 04h =
  // 14h, which tells it from a real one.
  std::vector<std::pair<std::string, int>> want = {
      {".", 0x10},           {"..", 0x10},         {AliasOf(".git"), 0x12},  {AliasOf(".profile"), 0x22},
      {"ALIAS.TXT", 0x20},   {"DANGLING", 0x04},   {"LOCKED.TXT", 0x21}, {"LOOP", 0x14},
      {"PIPE", 0x04},        {"PLAIN.TXT", 0x20},  {"SUB", 0x10},
  };
  EXPECT_EQ(all, want);
}

TEST_F(Find, Mask21GivesOnlyNormalReadOnlyAndArchiveFiles) {
  std::vector<std::pair<std::string, int>> want = {
      {"ALIAS.TXT", 0x20}, {"LOCKED.TXT", 0x21}, {"PLAIN.TXT", 0x20}};
  EXPECT_EQ(List("C:\\W\\*.*", 0x21), want);
  // Read-only and archive bits in the mask do not narrow a search; hidden, system and directory
  // entries need theirs set. Masks 21h and 00h therefore give the same list.
  EXPECT_EQ(List("C:\\W\\*.*", 0x00), want);
}

TEST_F(Find, EntryDetails) {
  FindState s;
  ASSERT_EQ(dos->FindFirst("C:\\W\\plain.txt", 0x21, s), kOk);
  EXPECT_EQ(s.entry.name, "PLAIN.TXT");
  EXPECT_EQ(s.entry.size, 5u);
  struct stat st {};
  stat(tree.Path("c/w/plain.txt").c_str(), &st);
  struct tm tm {};
  localtime_r(&st.st_mtime, &tm);
  // A DOS date holds the years since 1980 from bit 9 up and the month in bits 5 to 8, and the hour
  // starts at bit 11 of the time. The year 2024 is stored as 44.
  EXPECT_EQ(s.entry.date >> 9, tm.tm_year + 1900 - 1980);
  EXPECT_EQ((s.entry.date >> 5) & 15, tm.tm_mon + 1);
  EXPECT_EQ(s.entry.time >> 11, tm.tm_hour);
  EXPECT_EQ(dos->FindNext(s), kErrNoMoreFiles);
}

TEST_F(Find, DotsOnlyBelowTheRootAndOnlyForDirectoryMasks) {
  auto root = List("C:\\*.*", 0x3F);
  ASSERT_FALSE(root.empty());
  EXPECT_NE(root[0].first, ".");
  auto w = List("C:\\W\\*.*", 0x21);
  for (const auto& e : w) EXPECT_NE(e.first.substr(0, 1), ".");
  EXPECT_EQ(List("C:\\W\\*.TXT", 0x10).size(), 3u);  // no dots: their extension is empty
}

TEST_F(Find, ErrorCodes) {
  FindState s;
  EXPECT_EQ(dos->FindFirst("C:\\NOPE\\*.*", 0x3F, s), kErrPathNotFound);
  EXPECT_EQ(dos->FindFirst("C:\\W\\PLAIN.TXT\\*.*", 0x3F, s), kErrPathNotFound);
  // An unknown drive is a path error in a search, whereas Open reports an invalid drive.
  EXPECT_EQ(dos->FindFirst("Q:\\*.*", 0x3F, s), kErrPathNotFound);
  // A pattern with wildcards that matches nothing ends the search, while a plain name is reported
  // as not found.
  EXPECT_EQ(dos->FindFirst("C:\\W\\*.ARJ", 0x3F, s), kErrNoMoreFiles);
  EXPECT_EQ(dos->FindFirst("C:\\W\\NONE.ARJ", 0x3F, s), kErrFileNotFound);
  EXPECT_EQ(dos->FindFirst("C:\\W\\PIPE", 0x21, s), kErrFileNotFound);  // system entries need the mask bit
}

TEST_F(Find, RelativeAndDriveRelativePatterns) {
  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  EXPECT_EQ(List("*.TXT", 0x21).size(), 3u);
  EXPECT_EQ(List("C:*.TXT", 0x21).size(), 3u);
  EXPECT_EQ(List("SUB\\", 0x3F).size(), 2u);  // "." and ".." of the empty SUB
}

// A tree walk that enters only entries of attribute exactly 10h, each level
// with its own search, as the directory size sum does.
int64_t Walk(Dos& dos, int depth = 0) {
  int64_t sum = 0;
  FindState s;
  for (int rc = dos.FindFirst("*.*", 0x3F, s); rc == kOk; rc = dos.FindNext(s)) {
    sum += s.entry.size;
    // Links to directories have 14h and are passed over, which keeps the walk finite. "." and ".."
    // do have 10h and must be excluded by name.
    if (s.entry.attr == 0x10 && s.entry.name != "." && s.entry.name != "..") {
      EXPECT_EQ(dos.ChangeDir(s.entry.name), kOk);
      sum += Walk(dos, depth + 1);
      EXPECT_EQ(dos.ChangeDir(".."), kOk);
    }
  }
  return sum;
}

TEST(FindTree, NestedSearchesDoNotFollowDirectoryLinks) {
  test::DosTree t;
  t.tree.File("c/top/a.bin", std::string(100, 'a'));
  t.tree.File("c/top/one/b.bin", std::string(20, 'b'));
  t.tree.File("c/top/one/two/c.bin", std::string(3, 'c'));
  t.tree.File("c/top/one/two/d.bin", std::string(4, 'd'));
  t.tree.File("c/top/three/e.bin", std::string(5, 'e'));
  // Leads from two back to one, so following it would never end.
  ASSERT_EQ(symlink("..", t.tree.Path("c/top/one/two/up").c_str()), 0);
  ASSERT_EQ(t.dos->ChangeDir("C:\\TOP"), kOk);
  // 100 + 20 + 3 + 4 + 5 = 132: each file counts once, directories and the link add nothing.
  EXPECT_EQ(Walk(*t.dos), 132);
  EXPECT_EQ(t.dos->CurrentDirectory(), "C:\\TOP");
}

}  // namespace
}  // namespace zb::dos
