// A kit writer's new archive: unseen beside the old one while it is written
// (a kill leaves nothing of it), then in its place whole.
#include "formats/temp_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "common/temp_tree.h"

namespace zb::kit {
namespace {

// Takes one directory through four outputs in turn: one dropped without Commit, one refused, one
// replacing the old archive, one taking a free name. Names are compared as whole sets, hidden ones
// included, so a leftover under any name fails. Each step relies on what the last left there.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(TempOutput, TheNewFileHasNoNameUntilItTakesItsPlace) {
  zb::testing::TempTree t;
  t.File("dir/OLD.LZH", "alt");
  const std::set<std::string> before{"OLD.LZH"};
  std::string error;
  {
    TempOutput abandoned(t.Path("dir/NEW.LZH"));
    ASSERT_TRUE(abandoned.ok()) << abandoned.error();
    ASSERT_EQ(write(abandoned.fd(), "halb", 4), 4);
    EXPECT_EQ(Names(t.Path("dir")), before);
  }
  // The block's end has destroyed the uncommitted output; its four bytes must not surface as
  // NEW.LZH.
  EXPECT_EQ(Names(t.Path("dir")), before);

  TempOutput kept(t.Path("dir/OLD.LZH"));
  ASSERT_TRUE(kept.ok()) << kept.error();
  ASSERT_EQ(write(kept.fd(), "neu", 3), 3);
  EXPECT_FALSE(kept.Commit(0644, false, error));  // never over what is there
  // Checked before any further file call, which could change errno.
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(t.Read("dir/OLD.LZH"), "alt");
  EXPECT_EQ(Names(t.Path("dir")), before);

  // The refused output is still open here, so two outputs for one path exist at once.
  TempOutput replacing(t.Path("dir/OLD.LZH"));
  ASSERT_TRUE(replacing.ok()) << replacing.error();
  ASSERT_EQ(write(replacing.fd(), "neu", 3), 3);
  EXPECT_EQ(Names(t.Path("dir")), before);
  ASSERT_TRUE(replacing.Commit(0640, true, error)) << error;
  EXPECT_EQ(t.Read("dir/OLD.LZH"), "neu");
  EXPECT_EQ(Names(t.Path("dir")), before);
  struct stat st {};
  ASSERT_EQ(stat(t.Path("dir/OLD.LZH").c_str(), &st), 0);
  // A umask of 022 takes no bits from 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  TempOutput fresh(t.Path("dir/NEW.LZH"));
  ASSERT_TRUE(fresh.ok()) << fresh.error();
  // Nothing was written, so an empty file takes the name; without replacing, this works because
  // NEW.LZH is still free.
  ASSERT_TRUE(fresh.Commit(0600, false, error)) << error;
  EXPECT_EQ(Names(t.Path("dir")), (std::set<std::string>{"NEW.LZH", "OLD.LZH"}));
}

}  // namespace
}  // namespace zb::kit
