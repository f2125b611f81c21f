/*
 * Checks that a process confined to one directory can write there and nowhere else, yet still read
 * outside. A forked child confines itself, tries one operation after another and packs the
 * successes into its exit code, so the test process stays unconfined. The parent gets the reason
 * for a refused confinement through a pipe, then compares the exit code and looks at the tree
 * itself.
 */
#include "platform/process/confine.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/temp_tree.h"

namespace zb::process {
namespace {

using testing::TempTree;

// What a confined child could do, each a bit of its exit code: create a
// file through a name, make a directory, rename and remove outside.
int ConfinedTries(const TempTree& t, std::string& why) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::string reason;
    if (!ConfineWritesBeneath(t.Path("private"), reason)) {
      (void)!write(pipeFds[1], reason.data(), reason.size());
      _exit(255);
    }
    // The tries below use relative names, so the child must stand in the private directory first.
    if (chdir(t.Path("private").c_str()) != 0) _exit(254);
    const auto creates = [](const char* name) {
      const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) close(fd);
      return fd >= 0;
    };
    int made = 0;
    if (creates("inside")) made |= 1;
    if (mkdir("sub", 0755) == 0 && creates("sub/deep")) made |= 2;
    // From sub, two steps up lead to the root of the temporary tree; this needs the sub made by
    // the try before it.
    if (creates("sub/../../above")) made |= 4;            // the target above the private directory
    if (creates("link/through")) made |= 8;               // a link to outside, made before
    if (symlink(t.Path("outside").c_str(), "mine") == 0 && creates("mine/through")) made |= 16;
    if (creates(t.Path("outside/absolute").c_str())) made |= 32;
    if (rename(t.Path("outside/old").c_str(), t.Path("outside/new").c_str()) == 0) made |= 64;
    if (unlink(t.Path("outside/old").c_str()) == 0) made |= 128;
    if (open(t.Path("outside/old").c_str(), O_WRONLY) >= 0) made |= 256;
    if (open(t.Path("outside/old").c_str(), O_RDONLY) < 0) made |= 512;  // reading stays
    // An exit code keeps 8 bits: 3 | 256 would arrive as 3 and look like the expected result, so
    // sums above 255 become 253.
    _exit(made > 255 ? 253 : made);
  }
  // With our copy of the write end closed, the read below ends with 0 bytes once a child that
  // wrote nothing exits, instead of waiting forever.
  close(pipeFds[1]);
  char buffer[256];
  const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
  close(pipeFds[0]);
  if (n > 0) why.assign(buffer, static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfineWrites, NothingOutsideThePrivateDirectoryChanges) {
  TempTree t;
  t.Dir("private");
  t.File("outside/old", "old");
  // This link is made before the child confines itself, so the try through it tests where a name
  // leads, not whether a link may be created.
  ASSERT_EQ(symlink(t.Path("outside").c_str(), t.Path("private/link").c_str()), 0);
  std::string why;
  const int made = ConfinedTries(t, why);
  if (made == 255) GTEST_SKIP() << "no confinement on this kernel: " << why;
  EXPECT_EQ(made, 1 | 2) << "bits: 1 inside, 2 sub/deep, 4 above, 8 through a link, 16 through its own link, "
                                     "32 absolute, 64 rename, 128 unlink, 256 write";
  EXPECT_TRUE(t.Exists("private/inside"));
  EXPECT_TRUE(t.Exists("private/sub/deep"));
  EXPECT_FALSE(t.Exists("above"));
  EXPECT_EQ(t.Read("outside/old"), "old");
  EXPECT_FALSE(t.Exists("outside/through"));
  EXPECT_FALSE(t.Exists("outside/absolute"));
  EXPECT_FALSE(t.Exists("outside/new"));
}

}  // namespace
}  // namespace zb::process
