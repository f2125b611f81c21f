// Children on a pseudo-terminal: start a program with the slave side as its
// controlling terminal, read everything it writes, pass the user's keys on,
// and make sure it never outlives us.
//
// The child's terminal is a UTF-8 terminal in cooked mode (echo, line
// editing with DEL as the erase character, Ctrl+C as the interrupt, CR typed
// becomes LF read, LF written becomes CR LF). Output reaches the caller as the
// raw bytes the child wrote.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb::pty {

struct ChildSpec {
  std::string program;            // host path of the program, run directly
  std::vector<std::string> args;  // argv[1..]; argv[0] is `program`
  std::string cwd;                // host directory to start in; empty: ours
  // Set on top of our own environment (same name: replaced). TERM is always
  // "dumb"; PWD follows `cwd` unless overridden here.
  std::vector<std::pair<std::string, std::string>> envOverrides;
  int cols = 78, rows = 21;       // the terminal size the child sees
};

using OutputFn = std::function<void(const char* data, size_t size)>;

class Session {
 public:
  // Starts the child. Returns nullptr with a message in `error` when the
  // terminal cannot be made, the directory cannot be entered or the program
  // cannot be executed; nothing is left running then.
  static std::unique_ptr<Session> Start(const ChildSpec& spec, std::string& error);

  // Terminates a child that is still running.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Waits up to `timeoutMs` for output and hands everything available to
  // `onOutput` in chunks of up to 64 KiB; returns as soon as something was
  // delivered, and never much later than the timeout, even while the child
  // floods us. Also passes on keys that Send could not write at once.
  // Returns false once the child has exited and all its output is delivered
  // (a background process that keeps the terminal open after the child has
  // exited is not waited for once it has been silent for a moment).
  bool Pump(int timeoutMs, const OutputFn& onOutput);

  // Bytes typed by the user. Never blocks: what the terminal cannot take now
  // is kept and written by later calls of Send or Pump.
  void Send(std::string_view bytes);

  // New terminal size; the child gets SIGWINCH.
  void Resize(int cols, int rows);

  // True until the child has exited (it is reaped then).
  bool Running();

  // Waits for the child to exit; its exit code, or 128 + the signal that
  // ended it. Pump until it returns false first: a child whose output nobody
  // reads may block on a full terminal and never exit.
  int Wait();

  // SIGKILL to the child's process group, at once (the user's way out of a
  // child that ignores every other signal); Pump then sees it end.
  void Kill();

  // Ends the child's process group: SIGTERM, then SIGKILL to what is left
  // after a grace time; returns once the child is reaped.
  void Terminate();

 private:
  Session() = default;
  void Reap(int status);
  bool CheckExited();
  bool HasExited();
  bool WaitExit(int timeoutMs);
  bool Drain(const OutputFn& onOutput, long long deadlineNs);
  void Flush();

  int pid_ = -1;
  int master_ = -1;
  int pidfd_ = -1;          // readable once the child has exited; -1 if unsupported
  bool reaped_ = false;
  int exitCode_ = -1;
  bool hungUp_ = false;     // every slave descriptor is closed
  bool finished_ = false;   // Pump has reported the end
  long long quietSinceNs_ = 0;  // with the child reaped: last output or the reap
  std::string pending_;     // typed bytes not yet written
  std::vector<char> buffer_;
};

// Ends every child still running: SIGTERM to its process group, a short
// grace time for it to end (and for packers to remove their temporary
// files), then SIGKILL to what is left. Safe to call from a signal handler:
// when the program dies of a signal, no child may outlive it.
void EndAllFromSignal();

// The bytes a key of the program's screen (a DOS key code, see
// platform/video/keys.h) sends to the child: printable characters as
// themselves (CP437 codes from 128 on as their UTF-8 form), Enter CR,
// Backspace DEL, Tab, Esc, Ctrl+letter as its control byte, cursor and
// editing keys and F1..F10 as xterm sequences; "" for every other key.
std::string KeyToBytes(int dosKey);

}  // namespace zb::pty
