#include "platform/io/owned_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "common/temp_tree.h"

namespace zb::io {
namespace {

using testing::TempTree;
namespace fs = std::filesystem;

// A pid that no process has now: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::string Made(const TempTree& t, pid_t owner) {
  std::string error;
  const std::string dir = MakeOwnedDirectory(t.root(), ".zbarc-", owner, error);
  EXPECT_FALSE(dir.empty()) << error;
  return dir;
}

TEST(OwnedDirectories, ThoseOfGoneOwnersGoAndNothingElse) {
  TempTree t;
  const std::string mine = Made(t, getpid());
  struct stat st {};
  ASSERT_EQ(stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string name = fs::path(mine).filename().string();
  const std::string start = name.substr(name.find('-', 7) + 1, name.rfind('-') - name.find('-', 7) - 1);
  const std::string gone = std::to_string(GonePid());
  const std::string self = std::to_string(getpid());
  // Left by killed runs: an owner that is gone, and a pid now reused by a
  // process started at another time. Each holds a link out of the tree.
  for (const std::string& stale : {".zbarc-" + gone + "-" + start + "-aaaaaa", ".zbarc-" + self + "-1-bbbbbb"}) {
    t.File(stale + "/in/A.TXT", "a");
    fs::create_symlink(t.Path("outside"), t.Path(stale + "/in/lnk"));
  }
  t.File("outside/KEEP.TXT", "keep");
  // Not ours to remove: a link and a file under a stale name, a name of
  // another form, another prefix.
  fs::create_symlink(t.Path("outside"), t.Path(".zbarc-" + gone + "-" + start + "-cccccc"));
  t.File(".zbarc-" + gone + "-" + start + "-dddddd", "file");
  t.Dir(".zbarc-x-1-eeeeee");
  t.Dir(".zbx-" + gone + "-" + start + "-ffffff");

  const std::string second = Made(t, getpid());  // removes the stale ones first
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(t.root())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{name, fs::path(second).filename().string(), "outside",
                                         ".zbarc-" + gone + "-" + start + "-cccccc",
                                         ".zbarc-" + gone + "-" + start + "-dddddd", ".zbarc-x-1-eeeeee",
                                         ".zbx-" + gone + "-" + start + "-ffffff"}));
  EXPECT_EQ(t.Read("outside/KEEP.TXT"), "keep");
}

// A run killed outright may wait unreaped a while: it owns nothing.
TEST(OwnedDirectories, ThoseOfAnOwnerThatEndedUnreapedGo) {
  TempTree t;
  const pid_t zombie = fork();
  if (zombie == 0) _exit(0);
  // Its end is seen through waitid without reaping it.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
  // Its start time, as its directory's name gives it.
  std::ifstream in("/proc/" + std::to_string(zombie) + "/stat");
  std::string line, start;
  ASSERT_TRUE(std::getline(in, line));
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  for (int i = 3; i <= 22; ++i) fields >> start;
  const std::string stale = ".zbarc-" + std::to_string(zombie) + "-" + start + "-aaaaaa";
  t.Dir(stale);
  Made(t, getpid());
  EXPECT_FALSE(fs::exists(t.Path(stale)));
  waitpid(zombie, nullptr, 0);
}

TEST(OwnedDirectories, AnOwnerThatIsNoProcessIsRefused) {
  TempTree t;
  std::string error;
  EXPECT_TRUE(MakeOwnedDirectory(t.root(), ".zbx-", GonePid(), error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zb::io
