#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "common/temp_tree.h"

namespace zb::process {
namespace {

using testing::TempTree;

Child Shell(const std::string& script) {
  Child c;
  c.argv = {"/bin/sh", "-c", script};
  return c;
}

// Runs `body` in a child of its own process group (Run's SIGTERM and
// SIGKILL go to the whole group, which must not reach the test runner);
// the wait status of that child.
int InOwnGroup(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(ProcessRun, GivesTheExitCodeOr128PlusTheSignal) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -KILL $$", 128 + SIGKILL}, {"kill -TERM $$", 128 + SIGTERM}};
  for (const Case& c : cases) {
    Ended e = process::Run(Shell(c.script));
    EXPECT_EQ(e.status, c.status) << c.script;
    EXPECT_FALSE(e.interrupted) << c.script;
  }
}

TEST(ProcessRun, ProgramThatCannotStartEndsWithItsStatus) {
  Child c;
  c.argv = {"/nonexistent/program"};
  c.notStartedStatus = 42;
  EXPECT_EQ(process::Run(c).status, 42);
  c.argv = {"no-such-program-on-path"};
  c.searchPath = true;
  EXPECT_EQ(process::Run(c).status, 42);
  EXPECT_EQ(process::Run(Child{}).status, kNotStarted);
}

// Standard input and output, the directory and a kept descriptor reach the
// program; a descriptor not kept (close-on-exec) does not.
TEST(ProcessRun, HandsTheProgramItsDescriptorsAndDirectory) {
  TempTree t;
  t.Dir("work");
  t.File("in", "from stdin\n");
  t.File("kept", "kept file\n");
  t.File("closed", "closed file\n");
  int in = open(t.Path("in").c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(t.Path("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  int kept = open(t.Path("kept").c_str(), O_RDONLY | O_CLOEXEC);
  int closed = open(t.Path("closed").c_str(), O_RDONLY | O_CLOEXEC);
  Child c = Shell("cat; pwd; cat <&" + std::to_string(kept) + "; cat <&" + std::to_string(closed) +
                  " 2>/dev/null || echo closed");
  c.stdinFd = in;
  c.stdoutFd = out;
  c.keepFds = {kept};
  c.cwd = t.Path("work");
  EXPECT_EQ(process::Run(c).status, 0);
  for (int fd : {in, out, kept, closed}) close(fd);
  EXPECT_EQ(t.Read("out"), "from stdin\n" + t.Path("work") + "\nkept file\nclosed\n");

  // Quiet: nothing to read, nothing written.
  Child q = Shell("cat; echo shown");
  q.quiet = true;
  q.stdoutFd = open(t.Path("quiet").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  EXPECT_EQ(process::Run(q).status, 0);
  close(q.stdoutFd);
  EXPECT_EQ(t.Read("quiet"), "");
}

// The terminal's Ctrl+C reaches the whole group: it is the program's to
// take, and neither ends us while it runs nor afterwards.
TEST(ProcessRun, InterruptFromTheTerminalIsLeftToTheProgram) {
  int status = InOwnGroup([] {
    Ended e = process::Run(Shell("trap 'exit 5' INT; kill -INT 0; sleep 0.1; exit 6"));
    // Still here once the mask is back: the SIGINT that came was taken.
    return e.status * 2 + (e.interrupted ? 1 : 0);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 5 * 2);
}

// SIGTERM ends the group: the program gets it and may clear up; we go on
// and hear that we are to stop.
TEST(ProcessRun, TerminationEndsTheGroupAndIsReported) {
  int status = InOwnGroup([] {
    Ended e = process::Run(Shell("trap 'exit 7' TERM; kill -TERM $PPID; while :; do sleep 0.05; done"));
    return e.status * 2 + (e.interrupted ? 1 : 0);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7 * 2 + 1);
}

// A caller that keeps SIGTERM blocked between its runs: the program still
// gets it, and one that came meanwhile stays for the caller to find.
TEST(ProcessRun, BlockedTerminationReachesTheProgramAndStaysPendingForUs) {
  int status = InOwnGroup([] {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    Ended self = process::Run(Shell("kill -TERM $$; exit 0"));
    if (self.status != 128 + SIGTERM || TerminationPending()) return 1;
    kill(getpid(), SIGTERM);
    return TerminationPending() ? 0 : 2;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A program that will not end on SIGTERM is killed with the whole group
// after the grace time.
TEST(ProcessRun, ProgramIgnoringTerminationIsKilledAfterTheGrace) {
  auto start = std::chrono::steady_clock::now();
  int status = InOwnGroup([] {
    process::Run(Shell("trap '' TERM; kill -TERM $PPID; sleep 20"));
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The program gets SIGTERM when we die, so that nothing runs on unwatched.
TEST(ProcessRun, ProgramGetsTerminationWhenWeDie) {
  TempTree t;
  std::string mark = t.Path("mark");
  int status = InOwnGroup([&] {
    pid_t runner = fork();
    if (runner == 0) {
      process::Run(Shell("trap 'echo ended > " + mark + "; exit 0' TERM; kill -KILL $PPID; while :; do sleep 0.05; done"));
      _exit(0);
    }
    int s = 0;
    waitpid(runner, &s, 0);
    for (int i = 0; i < 200 && !t.Exists("mark"); ++i) usleep(20000);
    return WIFSIGNALED(s) && WTERMSIG(s) == SIGKILL ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int i = 0; i < 100 && t.Read("mark").empty(); ++i) usleep(20000);
  EXPECT_EQ(t.Read("mark"), "ended\n");
}

}  // namespace
}  // namespace zb::process
