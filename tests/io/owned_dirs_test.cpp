#include "platform/io/owned_dirs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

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

// Sets the modification time of `path` `hours` back.
void Age(const std::string& path, int hours) {
  const struct timespec t[2] = {{time(nullptr) - hours * 3600, 0}, {time(nullptr) - hours * 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(OwnedDirectories, ThoseOfGoneOwnersGoAndNothingElse) {
  TempTree t;
  const std::string mine = Made(t, getpid());
  struct stat st {};
  ASSERT_EQ(stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // .zbarc-<pid>-<start>-<pid namespace>-XXXXXX
  const std::string name = fs::path(mine).filename().string();
  std::vector<std::string> f;
  std::istringstream fields(name.substr(7));
  for (std::string part; std::getline(fields, part, '-');) f.push_back(part);
  ASSERT_EQ(f.size(), 4u) << name;
  EXPECT_EQ(f[0], std::to_string(getpid()));
  const std::string start = f[1], ns = f[2];
  const std::string gone = std::to_string(GonePid());
  const std::string self = std::to_string(getpid());
  const std::string other = std::to_string(std::stoull(ns) + 1);
  // Left by killed runs: an owner that is gone, and a pid now reused by a
  // process started at another time; by an older version, which did not
  // name the owner (or not its namespace), untouched for more than a day.
  // Each holds a link out of the tree.
  const std::vector<std::string> stale = {".zbarc-" + gone + "-" + start + "-" + ns + "-aaaaaa",
                                          ".zbarc-" + self + "-1-" + ns + "-bbbbbb", ".zbarc.Gg0ggg",
                                          ".zbarc-" + gone + "-" + start + "-hhhhhh"};
  for (const std::string& s : stale) {
    t.File(s + "/in/A.TXT", "a");
    fs::create_symlink(t.Path("outside"), t.Path(s + "/in/lnk"));
  }
  Age(t.Path(".zbarc.Gg0ggg"), 25);
  Age(t.Path(".zbarc-" + gone + "-" + start + "-hhhhhh"), 25);
  t.File("outside/KEEP.TXT", "keep");
  // Not ours to remove: a link and a file under a stale name, a name of
  // another form, another prefix, an owner in another pid namespace (its
  // pid means nothing here), an older version's directory changed within
  // the day (a run of it may still use it), a user's directory of a like
  // name.
  const std::vector<std::string> kept = {".zbarc-" + gone + "-" + start + "-" + ns + "-cccccc",
                                         ".zbarc-" + gone + "-" + start + "-" + ns + "-dddddd",
                                         ".zbarc-x-1-eeeeee",
                                         ".zbx-" + gone + "-" + start + "-" + ns + "-ffffff",
                                         ".zbarc-" + gone + "-" + start + "-" + other + "-iiiiii",
                                         ".zbarc.jjjjjj",
                                         ".zbarc.notes"};
  fs::create_symlink(t.Path("outside"), t.Path(kept[0]));
  t.File(kept[1], "file");
  for (size_t i = 2; i < kept.size(); ++i) t.Dir(kept[i]);
  Age(t.Path(kept[0]), 25);
  Age(t.Path(kept[1]), 25);
  Age(t.Path(".zbarc.notes"), 25);
  Age(t.Path(".zbarc-" + gone + "-" + start + "-" + other + "-iiiiii"), 25);

  const std::string second = Made(t, getpid());  // removes the stale ones first
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(t.root())) left.insert(e.path().filename().string());
  std::set<std::string> want(kept.begin(), kept.end());
  want.insert({name, fs::path(second).filename().string(), "outside"});
  EXPECT_EQ(left, want);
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
  struct stat ns {};
  ASSERT_EQ(stat("/proc/self/ns/pid", &ns), 0);
  const std::string stale = ".zbarc-" + std::to_string(zombie) + "-" + start + "-" + std::to_string(ns.st_ino) + "-aaaaaa";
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
