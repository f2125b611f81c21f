#include "platform/process/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/io/write_all.h"

namespace zb::process {

namespace {

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Reaps every child that has ended; true once none is left at all.
bool ReapAll(pid_t main, int& mainStatus, bool& mainDone) {
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(-1, &status, WNOHANG);
    if (r > 0) {
      if (r == main) {
        mainStatus = status;
        mainDone = true;
      }
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    return r < 0 && errno == ECHILD;
  }
}

// SIGTERM to the whole group and the grace time for it to go; then SIGKILL
// to what is left, us included (our own end then says the run was cut off).
void EndGroup(const sigset_t& waitSet, pid_t main, int& mainStatus, bool& mainDone) {
  kill(0, SIGTERM);
  struct timespec end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  end.tv_nsec += static_cast<long>(kTermGraceMs) * 1000000L;
  end.tv_sec += end.tv_nsec / 1000000000L;
  end.tv_nsec %= 1000000000L;
  for (;;) {
    if (ReapAll(main, mainStatus, mainDone)) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long leftNs = (end.tv_sec - now.tv_sec) * 1000000000LL + (end.tv_nsec - now.tv_nsec);
    if (leftNs <= 0) break;
    struct timespec wait = {static_cast<time_t>(leftNs / 1000000000LL), static_cast<long>(leftNs % 1000000000LL)};
    sigtimedwait(&waitSet, nullptr, &wait);
  }
  kill(0, SIGKILL);
  _exit(128 + SIGKILL);  // not reached
}

// In the child, before its exec: descriptors, directory, signal mask.
[[noreturn]] void StartChild(const Child& c, const sigset_t& oldMask, pid_t parent) {
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  if (c.stdinFd >= 0 && dup2(c.stdinFd, STDIN_FILENO) < 0) _exit(126);
  if (c.stdoutFd >= 0 && dup2(c.stdoutFd, STDOUT_FILENO) < 0) _exit(126);
  if (c.quiet) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
  }
  for (int fd : c.keepFds) fcntl(fd, F_SETFD, 0);
  if (!c.cwd.empty() && chdir(c.cwd.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : c.env)
    if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(126);
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The program gets the signals we wait for unblocked, also where the
  // caller keeps them blocked between its runs.
  sigset_t waited;
  sigemptyset(&waited);
  for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&waited, sig);
  for (int sig : c.ignored) signal(sig, SIG_IGN);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigprocmask(SIG_UNBLOCK, &waited, nullptr);
  if (c.searchPath) {
    execvp(argv[0], argv.data());
  } else {
    execv(argv[0], argv.data());
  }
  io::SayError(c.notStarted);
  _exit(c.notStartedStatus);
}

}  // namespace

Ended Run(const Child& child) {
  if (child.argv.empty()) return {kNotStarted, false};
  // The signals we wait for are blocked from here on and taken by
  // sigwaitinfo; the child gets them back before its exec.
  sigset_t waitSet, oldMask;
  sigemptyset(&waitSet);
  for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&waitSet, sig);
  sigprocmask(SIG_BLOCK, &waitSet, &oldMask);
  // What the program starts and leaves behind comes to us, not to init.
  int oldReaper = 0;
  prctl(PR_GET_CHILD_SUBREAPER, &oldReaper);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  auto restore = [&] {
    prctl(PR_SET_CHILD_SUBREAPER, oldReaper);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  };

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    restore();
    return {kNotStarted, false};
  }
  if (pid == 0) StartChild(child, oldMask, parent);

  Ended ended;
  int mainStatus = 0;
  bool mainDone = false;
  for (;;) {
    ReapAll(pid, mainStatus, mainDone);
    if (mainDone) break;
    siginfo_t info;
    const int sig = sigwaitinfo(&waitSet, &info);
    if (sig == SIGTERM || sig == SIGHUP) {
      ended.interrupted = true;
      EndGroup(waitSet, pid, mainStatus, mainDone);
    }
    // SIGCHLD: reaped above; SIGINT, SIGQUIT: the program's own affair.
  }
  ended.status = DecodeStatus(mainStatus);
  // What came while it ran (our own SIGTERM to the group among it) is taken
  // here, so that restoring the mask delivers none of it; a SIGTERM or
  // SIGHUP says the caller is to stop.
  sigset_t pending;
  sigemptyset(&pending);
  for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    if (!sigismember(&oldMask, sig)) sigaddset(&pending, sig);
  struct timespec zero = {0, 0};
  for (int sig; (sig = sigtimedwait(&pending, nullptr, &zero)) > 0;)
    if (sig == SIGTERM || sig == SIGHUP) ended.interrupted = true;
  restore();
  return ended;
}

bool TerminationPending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, SIGTERM) || sigismember(&pending, SIGHUP);
}

}  // namespace zb::process
