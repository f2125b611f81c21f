#include "platform/comspec/exec.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zb::comspec {

namespace {

void Say(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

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

// SIGTERM to the whole group, and the grace time for it to go; then SIGKILL
// to what is left, us included (our own end then says the run was cut off).
[[noreturn]] void EndGroup(const sigset_t& waitSet, pid_t main, int& mainStatus, bool& mainDone) {
  kill(0, SIGTERM);
  struct timespec end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  end.tv_nsec += static_cast<long>(kTermGraceMs) * 1000000L;
  end.tv_sec += end.tv_nsec / 1000000000L;
  end.tv_nsec %= 1000000000L;
  for (;;) {
    if (ReapAll(main, mainStatus, mainDone)) _exit(mainDone ? DecodeStatus(mainStatus) : 128 + SIGTERM);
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

}  // namespace

int Execute(const Launch& launch) {
  int outFd = -1;
  if (launch.output) {
    // A new file only: a link planted under the name is never followed, and
    // nothing that stands there is cut or replaced.
    outFd = open(launch.output->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (outFd < 0) {
      Say("Datei kann nicht angelegt werden: " + launch.outputAsTyped + "\r\n");
      return 1;
    }
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The signals we wait for are blocked from here on and taken by
  // sigtimedwait; the child gets them back before its exec.
  sigset_t waitSet, oldMask;
  sigemptyset(&waitSet);
  for (int sig : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&waitSet, sig);
  sigprocmask(SIG_BLOCK, &waitSet, &oldMask);
  // What the program starts and leaves behind comes to us, not to init.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  const pid_t child = fork();
  if (child < 0) {
    Say(kNotFound);
    return 1;
  }
  if (child == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    if (outFd >= 0 && dup2(outFd, STDOUT_FILENO) < 0) {
      Say("Datei kann nicht angelegt werden: " + launch.outputAsTyped + "\r\n");
      _exit(1);
    }
    execv(launch.program.c_str(), argv.data());
    Say(kNotFound);
    _exit(1);
  }
  if (outFd >= 0) close(outFd);

  int mainStatus = 0;
  bool mainDone = false;
  for (;;) {
    ReapAll(child, mainStatus, mainDone);
    if (mainDone) return DecodeStatus(mainStatus);
    siginfo_t info;
    const int sig = sigwaitinfo(&waitSet, &info);
    if (sig == SIGTERM || sig == SIGHUP) EndGroup(waitSet, child, mainStatus, mainDone);
    // SIGCHLD: reaped above; SIGINT, SIGQUIT: the program's own affair.
  }
}

}  // namespace zb::comspec
