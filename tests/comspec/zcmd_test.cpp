// The zcmd program itself, copied into a temporary program directory with
// its own ZORBEL.DRV and a packer kit of small scripts.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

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
  Result Zcmd(const std::vector<std::string>& args) const {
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
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tree().Read("stdout"), tree().Read("stderr")};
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

TEST_F(ZcmdTest, TailIsCutAt126Characters) {
  // "/C ECHOARGS " is 12 characters, the first word 50 and a blank: 63 of
  // the second word's 100 characters remain.
  Result r = Zcmd({"/C ECHOARGS " + std::string(50, 'A') + " " + std::string(100, 'B')});
  EXPECT_EQ(r.out, "[" + std::string(50, 'A') + "]\n[" + std::string(63, 'B') + "]\n");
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

TEST_F(ZcmdTest, RedirectsStandardOutput) {
  tree().File("c/WORK/OUT.TXT", std::string(100, 'z'));
  Result r = Zcmd({"/C ECHOARGS hallo >C:\\WORK\\out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(tree().Read("c/WORK/OUT.TXT"), "[hallo]\n");

  Zcmd({"/C ECHOARGS neu > NEU.TMP"});
  EXPECT_EQ(tree().Read("c/WORK/NEU.TMP"), "[neu]\n");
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
