// Children on a pseudo-terminal. /bin/sh -c makes the children here; the
// session itself runs its program directly.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/temp_tree.h"

#include "platform/pty/pty.h"
#include "platform/video/keys.h"

namespace zb::pty {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The script travels as one argument after -c, so quoting and expansion in it are the work of that
// shell and not of the session.
ChildSpec Sh(const std::string& script) { return ChildSpec{"/bin/sh", {"-c", script}}; }

// EXPECT_NE records a failure but does not stop, so null can come back. Callers need their own
// ASSERT_NE before they use the session.
std::unique_ptr<Session> MustStart(const ChildSpec& spec) {
  std::string error;
  auto s = Session::Start(spec, error);
  EXPECT_NE(s, nullptr) << error;
  return s;
}

// The terminal sends each newline as CR LF; dropping the CRs lets tests compare with plain "\n"
// text.
std::string WithoutCr(std::string s) {
  std::erase(s, '\r');
  return s;
}

// Pumps until `text` has appeared in the output (true) or the child's output
// has ended or ten seconds passed (false).
bool PumpUntil(Session& s, std::string& out, const std::string& text) {
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  while (out.find(text) == std::string::npos) {
    if (Clock::now() > give_up) return false;
    if (!s.Pump(50, [&](const char* d, size_t n) { out.append(d, n); })) {
      // The search is repeated at the end of the output, because the text may have come with the
      // last call.
      return out.find(text) != std::string::npos;
    }
  }
  return true;
}

// Pumps until the output has ended; fails the test after ten seconds.
std::string PumpToEnd(Session& s) {
  std::string out;
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  // The deadline is checked after each Pump, so a child that keeps writing cannot hold the test
  // for good either.
  while (s.Pump(50, [&](const char* d, size_t n) { out.append(d, n); })) {
    if (Clock::now() > give_up) {
      ADD_FAILURE() << "output did not end; so far: " << out;
      break;
    }
  }
  return out;
}

bool NoChildrenLeft() {
  int status;
  // waitpid gives 0 while a child still runs and a pid when it finds one that has ended but was
  // not reaped. Only -1 with ECHILD proves that the session collected its children. The call reaps
  // what it finds, so a second call could pass where the first failed.
  return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// The fields of /proc/PID/stat after the command name: state, ppid, pgrp,
// session, ...; empty when the process is gone (it may go while we read).
std::string StatAfterName(const std::string& pid) {
  std::string stat;
  if (FILE* f = fopen(("/proc/" + pid + "/stat").c_str(), "r")) {
    char buf[1024];
    const size_t n = fread(buf, 1, sizeof buf, f);
    stat.assign(buf, n);
    fclose(f);
  }
  // The command name stands in parentheses and may itself hold blanks or a ')', so the last ')' is
  // the one that ends it. Adding 2 skips it and the blank, which puts the state letter first.
  const size_t close = stat.rfind(')');
  return close == std::string::npos ? "" : stat.substr(close + 2);
}

// Live (not zombie) processes of session `sid`.
int LiveInSession(int sid) {
  int count = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    // /proc also holds entries that are not processes; only names made of digits are process ids.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::istringstream rest(StatAfterName(name));
    char state = 0;
    int ppid = 0, pgrp = 0, session = 0;
    // ppid and pgrp are read just to get to the session field. A process that vanished gives an
    // empty string, the extraction fails and the entry is skipped.
    if (!(rest >> state >> ppid >> pgrp >> session)) continue;
    if (session == sid && state != 'Z' && state != 'X') ++count;
  }
  return count;
}

bool SessionGoneWithin(int sid, std::chrono::milliseconds limit) {
  const auto give_up = Clock::now() + limit;
  // Polled, since killed processes take a moment to disappear. The session id is the pid of the
  // session's leader, which is why the tests pass the pid the shell printed.
  while (LiveInSession(sid) > 0) {
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool ProcessAlive(int pid) {
  const std::string rest = StatAfterName(std::to_string(pid));
  // A zombie keeps its /proc entry until it is reaped, so an existing entry alone does not mean
  // that the process runs.
  return !rest.empty() && rest[0] != 'Z' && rest[0] != 'X';
}

TEST(SessionOutput, LinesArriveCompleteInOrderWithTerminalLineEnds) {
  auto s = MustStart(Sh("printf 'eins\\nzwei\\n'; printf 'drei'"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PumpToEnd(*s), "eins\r\nzwei\r\ndrei");
  // Once the end has been reported, a further Pump must report it again and deliver nothing.
  EXPECT_FALSE(s->Pump(0, [](const char*, size_t) { ADD_FAILURE(); }));
  EXPECT_EQ(s->Wait(), 0);
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SessionOutput, FloodArrivesWithoutLossInLargeChunks) {
  auto s = MustStart(Sh("seq 1 300000"));
  ASSERT_NE(s, nullptr);
  std::string out;
  size_t largest = 0;
  while (s->Pump(50, [&](const char* d, size_t n) {
    out.append(d, n);
    largest = std::max(largest, n);
  })) {
  }
  std::string expected;
  for (int i = 1; i <= 300000; ++i) expected += std::to_string(i) + "\n";
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on failure, close to
  // two million characters each.
  EXPECT_TRUE(WithoutCr(out) == expected) << "got " << out.size() << " bytes";
  // At least one delivery must be larger than 4096 bytes and none larger than 65536.
  EXPECT_GT(largest, 4096u);
  EXPECT_LE(largest, 64u * 1024);
}

TEST(SessionOutput, OutputWrittenBeforeExitIsKeptUntilPumped) {
  auto s = MustStart(Sh("i=0; while [ $i -lt 100 ]; do echo line$i; i=$((i+1)); done; exit 7"));
  ASSERT_NE(s, nullptr);
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  // Nothing is pumped here, so the output has to wait in the terminal. The 100 lines come to 790
  // bytes with their CRs, little enough for the child to finish writing without a reader; a much
  // longer output would block it and it would not exit.
  while (s->Running() && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(s->Running());
  const std::string out = WithoutCr(PumpToEnd(*s));
  EXPECT_EQ(out.substr(0, 6), "line0\n");
  EXPECT_NE(out.find("line50\nline51\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 7), "line99\n");
  // The code must survive both the polling with Running and the late reading.
  EXPECT_EQ(s->Wait(), 7);
}

TEST(SessionOutput, ExitCodeOrSignal) {
  const struct {
    const char* script;
    // A death by signal is reported the way shells do it, as 128 plus the signal number: SIGTERM
    // is 15 and gives 143, SIGKILL is 9 and gives 137.
    int code;
  } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 143}, {"kill -KILL $$", 137}};
  for (const auto& c : cases) {
    auto s = MustStart(Sh(c.script));
    ASSERT_NE(s, nullptr);
    PumpToEnd(*s);
    EXPECT_EQ(s->Wait(), c.code) << c.script;
    EXPECT_FALSE(s->Running());
  }
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SessionStart, ArgumentsReachTheProgramUntouched) {
  // printf repeats its format for every argument, so each one comes out in its own brackets. A
  // shell in between would have expanded $HOME and the star and split at the semicolon.
  auto s = MustStart(ChildSpec{"/usr/bin/printf", {"[%s]\\n", "a  b", "$HOME;echo x", "*"}});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WithoutCr(PumpToEnd(*s)), "[a  b]\n[$HOME;echo x]\n[*]\n");
}

TEST(SessionStart, EnvironmentDirectoryAndSize) {
  zb::testing::TempTree dir;
  setenv("ZB_PTY_HOST", "from-host", 1);
  setenv("ZB_PTY_REPLACED", "old", 1);
  ChildSpec spec = Sh(
      "echo \"T=$TERM H=$ZB_PTY_HOST R=$ZB_PTY_REPLACED\"; pwd -P; echo \"P=$PWD\"; stty size");
  spec.cwd = dir.root();
  spec.envOverrides = {{"TERM", "xterm"}, {"ZB_PTY_REPLACED", "new"}};
  auto s = MustStart(spec);
  // The child has its environment by now. Unsetting before the ASSERT keeps the variables out of
  // later tests even when the start failed.
  unsetenv("ZB_PTY_HOST");
  unsetenv("ZB_PTY_REPLACED");
  ASSERT_NE(s, nullptr);
  // TERM stays "dumb" although the overrides ask for "xterm", while the other override wins over
  // the host's value. pwd -P prints the path with links resolved and PWD the path as given, so the
  // two differ when the temporary directory lies behind a link. stty prints rows before columns.
  EXPECT_EQ(WithoutCr(PumpToEnd(*s)), "T=dumb H=from-host R=new\n" +
                                          fs::canonical(dir.root()).string() + "\nP=" +
                                          dir.root() + "\n21 78\n");
}

TEST(SessionStart, FailuresReturnNullWithAReason) {
  zb::testing::TempTree dir;
  const std::string plain = dir.root() + "/not_executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  // Without an execute bit the file exists but cannot be run, which tells this case from the
  // missing one.
  chmod(plain.c_str(), 0644);
  const struct {
    ChildSpec spec;
    std::string mentions;
  } cases[] = {
      {ChildSpec{dir.root() + "/missing"}, "No such file"},
      {ChildSpec{plain}, "Permission denied"},
      {ChildSpec{"/bin/sh", {}, dir.root() + "/nodir"}, "cannot change to directory " + dir.root()},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Session::Start(c.spec, error), nullptr);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // A failed start must not leave a process behind to be reaped.
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SessionInput, TypedLineIsEditedByTheTerminalAndRead) {
  const struct {
    std::string typed;
    std::string read;
  } cases[] = {
      {"hallo" + KeyToBytes(video::kKeyEnter), "[hallo]"},
      {"ab" + KeyToBytes(video::kKeyBackspace) + "c\r", "[ac]"},
      {KeyToBytes(0x84) + KeyToBytes(0xE1) + "\r", "[\xc3\xa4\xc3\x9f]"},
      // A multi-byte character is erased as a whole.
      {"a" + KeyToBytes(0x84) + KeyToBytes(video::kKeyBackspace) + "\r", "[a]"},
  };
  for (const auto& c : cases) {
    auto s = MustStart(Sh("echo bereit; IFS= read -r x; printf '[%s]' \"$x\""));
    ASSERT_NE(s, nullptr);
    std::string out;
    // Typing waits until the shell has reported in, so the start of the child does not overlap
    // with the input.
    ASSERT_TRUE(PumpUntil(*s, out, "bereit"));
    s->Send(c.typed);
    out += PumpToEnd(*s);
    // Only the tail is compared, because the terminal's echo of the typed keys comes before it.
    // The min keeps the start position from wrapping below zero when the output is shorter than
    // expected.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.read.size())), c.read) << out;
    EXPECT_EQ(s->Wait(), 0);
  }
}

TEST(SessionInput, CtrlCInterruptsTheChild) {
  // sleep itself, not a shell: a shell may hold the interrupt back until
  // its command has ended.
  auto s = MustStart(ChildSpec{"/bin/sleep", {"30"}});
  ASSERT_NE(s, nullptr);
  // The child does not read this byte: the terminal turns it into SIGINT and echoes it as ^C.
  s->Send(KeyToBytes(video::CtrlKey('C')));
  EXPECT_EQ(PumpToEnd(*s), "^C");
  EXPECT_EQ(s->Wait(), 128 + SIGINT);
}

TEST(SessionInput, ResizeReachesTheChild) {
  auto s = MustStart(Sh("stty size; read x; stty size"));
  ASSERT_NE(s, nullptr);
  std::string out;
  ASSERT_TRUE(PumpUntil(*s, out, "21 78"));
  // Resize takes columns first, stty prints rows first, so 100 by 30 is expected as "30 100".
  s->Resize(100, 30);
  s->Send("\r");
  out += PumpToEnd(*s);
  // The empty line between the two sizes is the echo of the Enter that ends the read.
  EXPECT_NE(WithoutCr(out).find("21 78\n\n30 100\n"), std::string::npos) << out;
}

TEST(SessionInput, SendNeverBlocksOnAChildThatDoesNotRead) {
  auto s = MustStart(Sh("echo bereit; sleep 30"));
  ASSERT_NE(s, nullptr);
  std::string out;
  ASSERT_TRUE(PumpUntil(*s, out, "bereit"));
  // 256 KiB is far more than the terminal's input queue holds, and sleep reads none of it. Send
  // has to return all the same, and the session must stay usable for a second Send and a Pump.
  s->Send(std::string(256 * 1024, 'x'));
  s->Send("more");
  EXPECT_TRUE(s->Pump(10, [](const char*, size_t) {}));
  EXPECT_TRUE(s->Running());
}

TEST(SessionEnd, TerminateAndDestructorEndEvenAStubbornChild) {
  // In the second script the sleep runs in the background because a shell runs a trap only after
  // its foreground command has ended, whereas wait is interrupted at once. The code of the destroy
  // row is not looked at, since no session is left to ask.
  const struct {
    const char* script;
    bool destroy;
    int code;
  } cases[] = {
      {"echo $$; sleep 30", false, 128 + SIGTERM},
      // SIGTERM, never SIGHUP, comes first: a packer cleans up on it.
      {"trap 'exit 3' TERM; trap 'exit 4' HUP; sleep 30 & echo $$; wait", false, 3},
      {"trap '' HUP TERM; echo $$; sleep 30", false, 128 + SIGKILL},
      {"trap '' HUP TERM; echo $$; sleep 30", true, 0},
  };
  for (const auto& c : cases) {
    auto s = MustStart(Sh(c.script));
    ASSERT_NE(s, nullptr);
    std::string out;
    ASSERT_TRUE(PumpUntil(*s, out, "\n"));
    // The shell prints its own pid, and as leader of the session that is the session id too. stoi
    // stops at the CR.
    const int sid = std::stoi(out);
    if (c.destroy) {
      s.reset();
    } else {
      s->Terminate();
      // Terminate must not return before the child has ended, so no waiting is needed here.
      EXPECT_FALSE(s->Running());
      EXPECT_EQ(s->Wait(), c.code) << c.script;
      PumpToEnd(*s);
    }
    // The sleep as well; it may take a moment to go after SIGKILL.
    EXPECT_TRUE(SessionGoneWithin(sid, std::chrono::seconds(1))) << c.script;
    EXPECT_TRUE(NoChildrenLeft());
  }
}

TEST(SessionEnd, ChildDiesWithAKilledParent) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The session belongs to a forked helper, so that its owner can be killed without ending the
  // test.
  const pid_t helper = fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    close(report[0]);
    std::string error;
    // The shell leads the session; its background sleep stays in its group.
    auto s = Session::Start(Sh("echo $$; sleep 30 & echo $!; wait"), error);
    // _exit leaves at once, without running the exit handlers and buffers copied from the test
    // process.
    if (!s) _exit(1);
    std::string out;
    while (std::count(out.begin(), out.end(), '\n') < 2) {
      if (!s->Pump(100, [&](const char* d, size_t n) { out.append(d, n); })) _exit(2);
    }
    if (write(report[1], out.data(), out.size()) < 0) _exit(3);
    // The helper stays here with the session open, so the destructor does not run and cannot be
    // what ends the child.
    for (;;) pause();
  }
  // With the writing end closed here, a helper that exits early makes read return 0 instead of
  // blocking for good.
  close(report[1]);
  char buf[128];
  std::string got;
  ssize_t n;
  while (std::count(got.begin(), got.end(), '\n') < 2 && (n = read(report[0], buf, sizeof buf)) > 0) {
    got.append(buf, static_cast<size_t>(n));
  }
  close(report[0]);
  // SIGKILL cannot be caught, so the helper gets no chance to clean up.
  kill(helper, SIGKILL);
  int status;
  // Reaped before the assertions, so an early return leaves no zombie for later tests to find.
  waitpid(helper, &status, 0);
  ASSERT_EQ(std::count(got.begin(), got.end(), '\n'), 2) << got;
  std::istringstream pids(got);
  int shell = 0, sleeper = 0;
  pids >> shell >> sleeper;
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(SessionGoneWithin(shell, std::chrono::seconds(1)));  // the sleep as well
}

TEST(SessionEnd, BackgroundHolderOfTheTerminalIsNotWaitedFor) {
  // An ignored SIGHUP is inherited, so the sleep outlives the hangup that follows the end of its
  // shell.
  auto s = MustStart(Sh("trap '' HUP; sleep 20 & echo $!"));
  ASSERT_NE(s, nullptr);
  const std::string out = PumpToEnd(*s);
  EXPECT_EQ(s->Wait(), 0);
  const int sleeper = std::stoi(out);
  EXPECT_TRUE(ProcessAlive(sleeper));  // we ended while it still held the terminal
  // Ended by hand, as it would otherwise stay for the rest of its 20 seconds.
  kill(sleeper, SIGKILL);
}

}  // namespace
}  // namespace zb::pty
