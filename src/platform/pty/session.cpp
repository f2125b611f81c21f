#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/pty/pty.h"

#include <csignal>

extern char** environ;

namespace zb::pty {

namespace {

// Process groups of the children not yet reaped (a child leads its own
// group). Written by the program's thread, read by a signal handler.
volatile sig_atomic_t g_groups[16];

// How long the children may take to end after SIGTERM when we die of a signal.
constexpr int kSignalGraceMs = 700;

void RegisterGroup(pid_t pid) {
  for (auto& slot : g_groups) {
    if (slot == 0) {
      slot = pid;
      return;
    }
  }
}

void UnregisterGroup(pid_t pid) {
  for (auto& slot : g_groups) {
    if (slot == pid) slot = 0;
  }
}

}  // namespace

void EndAllFromSignal() {
  for (auto& slot : g_groups) {
    if (slot > 0) kill(-static_cast<pid_t>(slot), SIGTERM);
  }
  // Up to the grace time for every leader to end; it stays unreaped, so its
  // group's id cannot pass to another process before the SIGKILL below.
  for (int waited = 0; waited < kSignalGraceMs; waited += 10) {
    bool left = false;
    for (auto& slot : g_groups) {
      const pid_t pid = slot;
      if (pid <= 0) continue;
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
        left = true;
    }
    if (!left) break;
    struct timespec step = {0, 10 * 1000000L};
    nanosleep(&step, nullptr);
  }
  for (auto& slot : g_groups) {
    if (slot > 0) kill(-static_cast<pid_t>(slot), SIGKILL);
  }
}

namespace {

constexpr size_t kChunk = 64 * 1024;
// Typed bytes beyond this, while the child reads nothing, are dropped.
constexpr size_t kMaxPending = 64 * 1024;
// How long a reaped child's terminal may stay silent before we stop
// listening to whoever still holds it open.
constexpr int kQuietAfterExitMs = 100;
// Longer than the command interpreter's own grace between SIGTERM and
// SIGKILL to what it runs, so that packers can remove their temporary files.
constexpr int kTermGraceMs = 700;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int MsUntil(long long deadlineNs) {
  const long long left = deadlineNs - NowNs();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>((left + 999999) / 1000000, INT_MAX));
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// What the child reports through the exec pipe when it cannot start.
enum Stage : int { kStageTerminal = 1, kStageDirectory, kStageExec };
struct StartFailure {
  int stage;
  int err;
};

std::string Describe(const StartFailure& f, const ChildSpec& spec) {
  const std::string why = strerror(f.err);
  switch (f.stage) {
    case kStageTerminal: return "cannot attach the pseudo-terminal: " + why;
    case kStageDirectory: return "cannot change to directory " + spec.cwd + ": " + why;
    default: return "cannot execute " + spec.program + ": " + why;
  }
}

// Our environment with the child's overrides applied, as NAME=VALUE texts.
std::vector<std::string> ChildEnvironment(const ChildSpec& spec) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  auto set = [&env](const std::string& name, const std::string& value) {
    const std::string prefix = name + "=";
    std::erase_if(env, [&](const std::string& s) { return s.starts_with(prefix); });
    env.push_back(prefix + value);
  };
  if (!spec.cwd.empty()) set("PWD", spec.cwd);
  for (const auto& [name, value] : spec.envOverrides) set(name, value);
  set("TERM", "dumb");
  return env;
}

[[noreturn]] void FailChild(int pipeFd, int stage) {
  const StartFailure f{stage, errno};
  ssize_t n;
  do {
    n = write(pipeFd, &f, sizeof f);
  } while (n < 0 && errno == EINTR);
  _exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void RunChild(pid_t parent, const char* slaveName, int pipeFd, const char* cwd,
                           const char* program, char* const* argv, char* const* envp,
                           const struct winsize& size) {
  // The child ends with us, whatever kills us (SIGKILL included): it gets
  // SIGTERM then, and the command interpreter passes that on to all it runs.
  // Kept across the exec; if we are gone already, it must not start at all.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  // Signals ignored or blocked by us must not stay so for the child: Ctrl+C
  // has to interrupt it and a hangup has to end it.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);

  if (setsid() < 0) FailChild(pipeFd, kStageTerminal);
  const int slave = open(slaveName, O_RDWR | O_NOCTTY);
  if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) FailChild(pipeFd, kStageTerminal);
  struct termios tio;
  if (tcgetattr(slave, &tio) == 0) {
    tio.c_iflag |= IUTF8;  // erase whole UTF-8 characters
    tcsetattr(slave, TCSANOW, &tio);
  }
  ioctl(slave, TIOCSWINSZ, &size);
  for (int fd = 0; fd <= 2; ++fd) {
    if (dup2(slave, fd) < 0) FailChild(pipeFd, kStageTerminal);
  }
  if (slave > 2) close(slave);
  // Nothing else of ours reaches the child's program.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (cwd[0] != '\0' && chdir(cwd) < 0) FailChild(pipeFd, kStageDirectory);
  execve(program, argv, envp);
  FailChild(pipeFd, kStageExec);
}

}  // namespace

std::unique_ptr<Session> Session::Start(const ChildSpec& spec, std::string& error) {
  error.clear();
  // Everything the child needs is prepared before fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = ChildEnvironment(spec);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(spec.cols);
  size.ws_row = static_cast<unsigned short>(spec.rows);

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slaveName[128];
  if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0 ||
      ptsname_r(master, slaveName, sizeof slaveName) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + strerror(errno);
    if (master >= 0) close(master);
    return nullptr;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) < 0) {
    error = std::string("cannot create a pipe: ") + strerror(errno);
    close(master);
    return nullptr;
  }

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start a process: ") + strerror(errno);
    close(master);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return nullptr;
  }
  if (pid == 0) {
    RunChild(parent, slaveName, pipeFds[1], spec.cwd.c_str(), spec.program.c_str(), argv.data(),
             envp.data(), size);
  }

  // The pipe closes at the child's exec; a failure arrives through it first.
  close(pipeFds[1]);
  StartFailure failure{};
  ssize_t n;
  do {
    n = read(pipeFds[0], &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  close(pipeFds[0]);
  if (n > 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(master);
    error = Describe(failure, spec);
    return nullptr;
  }

  std::unique_ptr<Session> s(new Session());
  s->pid_ = pid;
  RegisterGroup(pid);
  s->master_ = master;
  // (called through syscall: this C library's header lacks C linkage)
  s->pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  s->buffer_.resize(kChunk);
  return s;
}

Session::~Session() {
  if (!reaped_) Terminate();
  if (master_ >= 0) close(master_);
  if (pidfd_ >= 0) close(pidfd_);
}

void Session::Reap(int status) {
  UnregisterGroup(pid_);
  reaped_ = true;
  exitCode_ = DecodeStatus(status);
  quietSinceNs_ = NowNs();
  if (pidfd_ >= 0) {
    close(pidfd_);
    pidfd_ = -1;
  }
}

bool Session::CheckExited() {
  if (reaped_) return true;
  int status;
  pid_t r;
  do {
    r = waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) Reap(status);
  return reaped_;
}

// True once the child has exited; it stays unreaped, so that its process
// group id cannot pass to another process meanwhile.
bool Session::HasExited() {
  if (reaped_) return true;
  siginfo_t info{};
  int r;
  do {
    r = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (r < 0 && errno == EINTR);
  return r < 0 || info.si_pid == pid_;
}

// Waits up to timeoutMs for the child to exit, without reaping it.
bool Session::WaitExit(int timeoutMs) {
  const long long deadline = NowNs() + static_cast<long long>(timeoutMs) * 1000000;
  while (!HasExited()) {
    const int left = MsUntil(deadline);
    if (left == 0) return false;
    if (pidfd_ >= 0) {
      struct pollfd p {pidfd_, POLLIN, 0};
      poll(&p, 1, left);
    } else {
      poll(nullptr, 0, std::min(left, 5));
    }
  }
  return true;
}

// Reads everything available, delivering it in chunks of up to kChunk bytes;
// stops at the deadline once something was delivered. True if anything was.
bool Session::Drain(const OutputFn& onOutput, long long deadlineNs) {
  bool delivered = false;
  for (;;) {
    size_t filled = 0;
    bool more = true;
    while (more && filled < buffer_.size()) {
      const ssize_t n = read(master_, buffer_.data() + filled, buffer_.size() - filled);
      if (n > 0) {
        filled += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // EAGAIN: nothing more for now. EIO (or end of file): the last
        // holder of the slave side has closed it and everything is read.
        if (!(n < 0 && errno == EAGAIN)) hungUp_ = true;
        more = false;
      }
    }
    if (filled > 0) {
      onOutput(buffer_.data(), filled);
      delivered = true;
    }
    if (!more || NowNs() >= deadlineNs) return delivered;
  }
}

bool Session::Pump(int timeoutMs, const OutputFn& onOutput) {
  if (finished_) return false;
  const long long deadline = NowNs() + static_cast<long long>(std::max(timeoutMs, 0)) * 1000000;
  Flush();
  for (;;) {
    const bool delivered = !hungUp_ && Drain(onOutput, deadline);
    CheckExited();
    if (reaped_) {
      if (delivered) quietSinceNs_ = NowNs();
      const bool quiet = NowNs() - quietSinceNs_ >= kQuietAfterExitMs * 1000000LL;
      if (hungUp_ || (!delivered && quiet)) {
        finished_ = true;
        return false;
      }
    }
    if (delivered) return true;
    int wait = MsUntil(deadline);
    if (wait == 0) return true;

    struct pollfd fds[2];
    nfds_t count = 0;
    if (!hungUp_) {
      fds[count++] = {master_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
    }
    if (!reaped_) {
      if (pidfd_ >= 0) {
        fds[count++] = {pidfd_, POLLIN, 0};
      } else {
        wait = std::min(wait, 5);  // no way to be woken by the exit: look again soon
      }
    } else {
      wait = std::min(wait, MsUntil(quietSinceNs_ + kQuietAfterExitMs * 1000000LL) + 1);
    }
    poll(fds, count, wait);
    if (!pending_.empty()) Flush();
  }
}

void Session::Flush() {
  while (!pending_.empty() && !hungUp_) {
    const ssize_t n = write(master_, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: the child's input is full, try again later. Anything else:
      // the terminal is gone and nobody will read these bytes.
      if (!(n < 0 && errno == EAGAIN)) pending_.clear();
      return;
    }
  }
}

void Session::Send(std::string_view bytes) {
  if (hungUp_ || reaped_) return;
  pending_.append(bytes.substr(0, kMaxPending - std::min(kMaxPending, pending_.size())));
  Flush();
}

void Session::Resize(int cols, int rows) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool Session::Running() { return !CheckExited(); }

int Session::Wait() {
  while (!reaped_) {
    int status;
    const pid_t r = waitpid(pid_, &status, 0);
    if (r == pid_) {
      Reap(status);
    } else if (r < 0 && errno != EINTR) {
      reaped_ = true;  // not our child any more (SIGCHLD ignored): nothing to wait for
    }
  }
  return exitCode_;
}

void Session::Kill() {
  if (!reaped_) kill(-pid_, SIGKILL);
}

void Session::Terminate() {
  if (reaped_) return;
  // The child leads its own session and process group, so -pid_ reaches
  // whatever it started in the foreground as well. SIGTERM first, never a
  // hang-up: packers remove their temporary files on SIGTERM (zip dies of
  // SIGHUP and leaves them).
  if (!HasExited()) {
    kill(-pid_, SIGTERM);
    WaitExit(kTermGraceMs);
  }
  // Whatever of the group is left (the child, or what it started and that
  // ignored the signals) ends now; the unreaped child keeps the group's id
  // from being reused until then.
  kill(-pid_, SIGKILL);
  Wait();
}

}  // namespace zb::pty
