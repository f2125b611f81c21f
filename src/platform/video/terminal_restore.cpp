/*
 * Keeps the saved terminal modes and the leave bytes in static storage, so that a signal handler
 * can send them without allocating. SaveModes and the leave bytes come first, then Arm; after that
 * RawRestore, called directly or from OnFatalSignal, undoes the full screen once. The signal
 * actions replaced at installation are kept for removal.
 */
#include "platform/video/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace zb::video::restore {

namespace {

volatile sig_atomic_t g_armed = 0;
struct termios g_savedModes;
bool g_haveSavedModes = false;
char g_leaveSeq[256];
size_t g_leaveLen = 0;
void (*volatile g_fatalHook)() = nullptr;

// Every signal whose default action ends the program (SIGXFSZ is ignored
// instead, so that a write beyond a file-size limit fails with EFBIG).
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGABRT, SIGBUS,
                            SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,    SIGXCPU, SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
struct sigaction g_oldActions[std::size(kSignals)];
bool g_installed = false;

void OnFatalSignal(int sig) {
  const int saved = errno;
  RawRestore();
  if (g_fatalHook) g_fatalHook();
  errno = saved;
  // Die of the same signal, with its default action.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // A signal is blocked while its own handler runs, so without this the raise would only leave it
  // pending until the handler returned.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void SaveModes() { g_haveSavedModes = tcgetattr(STDIN_FILENO, &g_savedModes) == 0; }

void ClearLeaveBytes() { g_leaveLen = 0; }

void AppendLeaveBytes(std::string_view bytes) {
  // A piece is taken whole or not at all, since half an escape sequence would garble the terminal.
  // At most 255 bytes are kept.
  if (g_leaveLen + bytes.size() >= sizeof g_leaveSeq) return;
  std::memcpy(g_leaveSeq + g_leaveLen, bytes.data(), bytes.size());
  g_leaveLen += bytes.size();
}

void Arm() { g_armed = 1; }
void Disarm() { g_armed = 0; }
bool Armed() { return g_armed != 0; }

void RawRestore() {
  if (!g_armed) return;
  // Cleared before the write, so that a signal arriving during it does not send the bytes a second
  // time.
  g_armed = 0;
  if (g_leaveLen) {
    ssize_t ignored = write(STDOUT_FILENO, g_leaveSeq, g_leaveLen);
    (void)ignored;
  }
  if (g_haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

void InstallSignalHandlers() {
  // A second pass would store OnFatalSignal itself as the earlier action, and removal could no
  // longer bring the real one back.
  if (g_installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &g_oldActions[i]);
  }
  g_installed = true;
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_oldActions[i], nullptr);
  g_installed = false;
}

void SetFatalSignalHook(void (*hook)()) { g_fatalHook = hook; }

}  // namespace zb::video::restore
