#include "kit/ask_password.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// Reads from the terminal's master side until TEXT has come or the child
// closed its side.
bool ReadUntil(int master, std::string& seen, const std::string& text) {
  char buf[256];
  while (seen.find(text) == std::string::npos) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// A password typed as soon as the question shows is taken whole and never
// shown: the echo is off before the question is on the screen.
TEST(AskPassword, KeysTypedOnceTheQuestionShowsAreTakenAndNotShown) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(zb::kit::AskPassword("X.ZIP") == "Zb7geheim" ? 0 : 1);
  std::string seen;
  ASSERT_TRUE(ReadUntil(master, seen, "X.ZIP: "));
  struct termios now {};
  ASSERT_EQ(tcgetattr(master, &now), 0);
  EXPECT_EQ(now.c_lflag & ECHO, 0u) << "the echo is still on while the question shows";
  ASSERT_EQ(write(master, "Zb7geheim\r", 10), 10);
  ReadUntil(master, seen, "\n");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the password typed was not taken whole";
  EXPECT_EQ(seen.find("geheim"), std::string::npos) << seen;
}

// A long password is taken whole, not cut short (which would only be
// refused as wrong).
TEST(AskPassword, ALongPasswordIsTakenWhole) {
  const std::string password(2000, 'k');
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(zb::kit::AskPassword("X.ZIP") == password ? 0 : 1);
  std::string seen;
  ASSERT_TRUE(ReadUntil(master, seen, "X.ZIP: "));
  const std::string line = password + "\r";
  ASSERT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ReadUntil(master, seen, "\n");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the password typed was cut";
}

}  // namespace
