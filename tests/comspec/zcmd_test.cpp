// The zcmd program itself, copied into a temporary program directory with
// its own ZORBEL.DRV and a packer kit of small scripts.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "comspec/fixture.h"

namespace zb::comspec {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class ZcmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string built = std::string(ZB_BIN_DIR) + "/zcmd";
    ASSERT_TRUE(fs::exists(built)) << built << " is missing: build the zcmd target";
    fs::copy_file(built, tree().Path("prog/zcmd"), fs::copy_options::overwrite_existing);
    tree().File("prog/ZORBEL.DRV", "C: " + tree().Path("c") + "\nA: " + tree().Path("a") + "\n");
    tree().File("prog/packers/ECHOARGS", "#!/bin/sh\nfor a do printf '[%s]\\n' \"$a\"; done\n", 0755);
  }
  const test::TempTree& tree() const { return t.tree; }

  // Runs zcmd with `args` in C:\WORK.
  Result Zcmd(const std::vector<std::string>& args) const { return Finish(Spawn(args)); }

  // Starts zcmd with `args` in C:\WORK, its output going to files.
  pid_t Spawn(const std::vector<std::string>& args) const {
    std::string out = tree().Path("stdout"), err = tree().Path("stderr");
    std::string program = tree().Path("prog/zcmd");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || chdir(tree().Path("c/WORK").c_str()) != 0) _exit(126);
      dup2(o, 1);
      dup2(e, 2);
      setpgid(0, 0);  // its own group, as on the program's terminal
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    setpgid(pid, pid);
    return pid;
  }

  // Waits for a zcmd started by Spawn: its exit code, -1 if a signal ended it.
  Result Finish(pid_t pid) const {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tree().Read("stdout"), tree().Read("stderr")};
  }

  // Processes of group `pgid` that still run (an ended one may stay a zombie
  // for long where init is slow to reap).
  static int RunningInGroup(pid_t pgid) {
    int running = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // A process may end between the listing and the read: its entry is
      // then gone, and it counts as ended.
      std::string stat;
      int fd = open((e.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char buf[512];
      ssize_t n = read(fd, buf, sizeof buf);
      close(fd);
      if (n <= 0) continue;
      stat.assign(buf, static_cast<size_t>(n));
      size_t end = stat.rfind(')');
      if (end == std::string::npos) continue;
      std::istringstream rest(stat.substr(end + 2));
      char state = 0;
      long ppid = 0, group = 0;
      rest >> state >> ppid >> group;
      if (group == pgid && state != 'Z' && state != 'X') ++running;
    }
    return running;
  }

  // Processes of group `pgid` still running after up to a second: a process
  // killed by SIGKILL may still be on its way out when zcmd's own end is seen,
  // and nothing may go on for longer than that.
  static int RunningInGroupAfterASecond(pid_t pgid) {
    int running = RunningInGroup(pgid);
    for (int i = 0; i < 100 && running > 0; ++i) {
      usleep(10000);
      running = RunningInGroup(pgid);
    }
    return running;
  }

  // Waits up to 5 s for `rel` to exist.
  bool AwaitFile(const std::string& rel) const {
    for (int i = 0; i < 500 && !tree().Exists(rel); ++i) usleep(10000);
    return tree().Exists(rel);
  }

  test::DosTree t;
};

TEST_F(ZcmdTest, StartsTheProgramWithHostPathsAndNoShell) {
  tree().File("c/WORK/x", "keep");
  tree().File("c/WORK/a;rm -rf x");
  tree().File("c/WORK/$(touch y)");
  tree().Dir("c/ARCHIV");
  std::string a = t.DosNameOf("C:\\WORK", "a;rm -rf x"), b = t.DosNameOf("C:\\WORK", "$(touch y)");
  Result r = Zcmd({"/C echoArgs C:\\ARCHIV\\NAME " + a + " " + b + "  "});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[" + tree().Path("c/ARCHIV/NAME") + "]\n[a;rm -rf x]\n[$(touch y)]\n");
  EXPECT_EQ(tree().Read("c/WORK/x"), "keep");
  EXPECT_FALSE(tree().Exists("c/WORK/y"));
}

TEST_F(ZcmdTest, TailAsOneArgumentOrSeveral) {
  Result one = Zcmd({"/C ECHOARGS a:BACKUP -v1440"});
  Result several = Zcmd({"/C", "ECHOARGS", "a:BACKUP", "-v1440"});
  EXPECT_EQ(one.out, "[" + tree().Path("a/BACKUP") + "]\n[-v1440]\n");
  EXPECT_EQ(several.out, one.out);
}

TEST_F(ZcmdTest, TailIsNeverCut) {
  Result r = Zcmd({"/C ECHOARGS " + std::string(50, 'A') + " " + std::string(300, 'B')});
  EXPECT_EQ(r.out, "[" + std::string(50, 'A') + "]\n[" + std::string(300, 'B') + "]\n");
}

TEST_F(ZcmdTest, ExitCodeIsTheProgramsOwn) {
  tree().File("prog/packers/EXIT3", "#!/bin/sh\nexit 3\n", 0755);
  EXPECT_EQ(Zcmd({"/C EXIT3"}).status, 3);
}

TEST_F(ZcmdTest, WhenNothingRuns) {
  tree().File("prog/packers/NOEXEC", "no interpreter line\n", 0755);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"/C LIMIT e -s -dC:\\X.LIM C:\\ZIEL\\"}, "Befehl oder Dateiname nicht gefunden\r\n"},
      {{"/C NOEXEC"}, "Befehl oder Dateiname nicht gefunden\r\n"},
      {{"ECHOARGS"}, "Aufruf: zcmd /C BEFEHL\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result r = Zcmd(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ZcmdTest, RedirectsStandardOutputIntoANewFileOnly) {
  Result r = Zcmd({"/C ECHOARGS hallo >C:\\WORK\\out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(tree().Read("c/WORK/out.txt"), "[hallo]\n");

  // Whatever stands under the name already is neither followed nor
  // replaced, and nothing runs.
  tree().File("prog/packers/MARK", "#!/bin/sh\n: > RAN\n", 0755);
  tree().File("c/WORK/OLD.TXT", "old");
  tree().File("secret", "geheim");
  ASSERT_EQ(symlink(tree().Path("secret").c_str(), tree().Path("c/WORK/LINK.TMP").c_str()), 0);
  ASSERT_EQ(symlink(tree().Path("nowhere").c_str(), tree().Path("c/WORK/DANGLING.TMP").c_str()), 0);
  for (const char* name : {"OLD.TXT", "LINK.TMP", "DANGLING.TMP"}) {
    SCOPED_TRACE(name);
    r = Zcmd({std::string("/C MARK >") + name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Datei kann nicht angelegt werden: ") + name + "\r\n");
    EXPECT_FALSE(tree().Exists("c/WORK/RAN"));
  }
  EXPECT_EQ(tree().Read("c/WORK/OLD.TXT"), "old");
  EXPECT_EQ(tree().Read("secret"), "geheim");
  EXPECT_FALSE(tree().Exists("nowhere"));
}

// SIGTERM or a hang-up of zcmd ends all it runs: SIGTERM first, so that a
// packer can remove its temporary file, SIGKILL after the grace time to
// what ignores it, the program's children and what they left behind too.
TEST_F(ZcmdTest, EndsItsWholeGroupOnTermOrHangup) {
  tree().File("prog/packers/TIDY",
              "#!/bin/sh\ntrap 'rm -f TEMP; exit 7' TERM\n: > TEMP\nwhile :; do sleep 0.05; done\n", 0755);
  tree().File("prog/packers/STUBBORN",
              "#!/bin/sh\ntrap '' TERM HUP INT\n(trap '' TERM HUP INT; while :; do sleep 0.05; done) &\n"
              ": > STARTED\nwhile :; do sleep 0.05; done\n",
              0755);
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    tree().File("c/WORK/TEMP.OLD");
    pid_t z = Spawn({"/C TIDY"});
    ASSERT_TRUE(AwaitFile("c/WORK/TEMP"));
    kill(z, sig);
    Result r = Finish(z);
    EXPECT_EQ(r.status, 7);  // the packer's own end
    EXPECT_FALSE(tree().Exists("c/WORK/TEMP"));

    z = Spawn({"/C STUBBORN"});
    ASSERT_TRUE(AwaitFile("c/WORK/STARTED"));
    kill(z, sig);
    r = Finish(z);
    EXPECT_EQ(r.status, -1);  // cut off by SIGKILL
    EXPECT_EQ(RunningInGroupAfterASecond(z), 0);
    fs::remove(tree().Path("c/WORK/STARTED"));
  }
}

// Ctrl+C on the terminal reaches the whole group: zcmd leaves it to the
// program it runs.
TEST_F(ZcmdTest, InterruptIsTheProgramsAffair) {
  tree().File("prog/packers/ASK",
              "#!/bin/sh\ntrap 'echo unterbrochen; exit 5' INT\n: > STARTED\nwhile :; do sleep 0.05; done\n", 0755);
  pid_t z = Spawn({"/C ASK"});
  ASSERT_TRUE(AwaitFile("c/WORK/STARTED"));
  kill(-z, SIGINT);
  Result r = Finish(z);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, "unterbrochen\n");
}

TEST_F(ZcmdTest, OutputFileThatCannotBeCreatedRunsNothing) {
  tree().File("prog/packers/MARK", "#!/bin/sh\n: > RAN\n", 0755);
  Result r = Zcmd({"/C MARK >C:\\NOPE\\OUT.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Datei kann nicht angelegt werden: C:\\NOPE\\OUT.TXT\r\n");
  EXPECT_FALSE(tree().Exists("c/WORK/RAN"));
  EXPECT_FALSE(tree().Exists("c/NOPE"));
}

}  // namespace
}  // namespace zb::comspec
