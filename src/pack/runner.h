// The command runner and the packer console window: a command line runs
// through the command interpreter named by COMSPEC, with every character the
// child writes shown in a window of the screen; then an end message waits
// for Esc. The child's exit code goes back to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/state.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

// Starts COMSPEC with the command tail "/C " + command line (whole: the
// host has no 126-character limit) in the current directory, and shows its output through the
// program's TextOutput until it ends.
class CommandRunner {
 public:
  // What Run gives when nothing could be started.
  static constexpr int kNotRun = -1;

  virtual ~CommandRunner() = default;
  // The interpreter's exit code (128 + the signal that ended it), or kNotRun.
  virtual int Run(Program& p, const std::string& tail) = 0;
};

// Looks at what a run writes and may act before the user's next key
// reaches the child: the diskette drive's part of arj's volume prompts. The
// real runner calls it while ProgramState::Watch names it.
class RunWatch {
 public:
  virtual ~RunWatch() = default;
  // Every run of bytes the child wrote, in order, after it was shown.
  virtual void Output(Program& p, std::string_view bytes) = 0;
  // Before the user's `key` goes to the child; false keeps it from the
  // child (the watch took it).
  virtual bool BeforeKey(Program& p, int key) = 0;
  // The extraction line's prefix (the packer's extract text) for the
  // archive `archivePath`, which the watch may change to suit what it does.
  virtual std::string ExtractPrefix([[maybe_unused]] const std::string& archivePath, std::string prefix) const {
    return prefix;
  }
  // True when the volumes of the archive `archivePath` that are not beside
  // it come in during the run (the next diskette, at arj's prompt).
  virtual bool BringsVolumes([[maybe_unused]] const std::string& archivePath) const { return false; }
  // True when the user's `key` ends the run at once: the child and all it
  // started are killed, and the key goes nowhere.
  virtual bool EndsRun([[maybe_unused]] int key) { return false; }
};

// ProgramState::Watch set to `watch` for the life of the object, then back.
class WatchDuring {
 public:
  WatchDuring(Program& p, RunWatch* watch) : p_(p), old_(p.state.Watch) { p.state.Watch = watch; }
  ~WatchDuring() { p_.state.Watch = old_; }
  WatchDuring(const WatchDuring&) = delete;
  WatchDuring& operator=(const WatchDuring&) = delete;

 private:
  Program& p_;
  RunWatch* old_;
};

// The two memory marks the callers pass to SetMemoryTop.
enum class MemoryMark { HeapTop, HeapEnd };

// The address the console output hook stands at in the vector table.
constexpr uint32_t kConsoleOutputHookVector = 0x5A420029;

void OpenPackerWindow(Program& p, int x1, int y1, int x2, int y2);
// Whether the packer window is open: the console output hook stands in its
// vector, so a child's output goes into the window.
bool PackerWindowOpen(const Program& p);
// What interrupt 29h runs for every character a child writes while the
// window is open: the character goes through the program's TextOutput, into
// the output rectangle in the current attribute, with terminal semantics.
// It only writes: no memory, nothing of the toolkit.
void ConsoleOutputHook(Program& p, uint8_t al);
// The same for a run of characters, in the order the child wrote them.
void ConsoleOutputHook(Program& p, const char* chars, size_t count);
// Stand-in for resizing the program's memory block: the host needs no
// memory given back, so it only notes the call (ProgramState::MemoryTopCalls).
void SetMemoryTop(Program& p, MemoryMark mark);
// The runner's result: the exit code, or CommandRunner::kNotRun. While the
// packer window is open the line is shown first, behind the prompt of the
// current directory ("C:\WORK>ARJ A ...").
int RunCommand(Program& p, const std::string& commandLine);
void ClosePackerWindow(Program& p);
// The end box over rows 20 to 22 with the text on row 21 from `column`
// (0: centred), then the tone, then Esc. The window's content first moves up so
// that its last written row stays above the box; a text too wide for the
// usual box (columns 10 to 70) gets a wider one. Nothing is hidden for
// good: see WaitAtEndBox.
void ShowEndMessage(Program& p, int column, const std::string& text);
// The two pictures of the end box over the packer window: over the
// window's first rows (the command line as run) and over its last rows.
struct EndBox {
  toolkit::Toolkit::Region first, last;
  // The pictures differ: the last rows had to move up, or the output had
  // scrolled the line as run away (the first picture shows it again).
  bool moved = false;
};
// The box and its text alone; the picture over the last rows is the one
// shown.
EndBox DrawEndBox(Program& p, int column, const std::string& text);
// Waits for Esc at the end box, then puts the cursor back. When the box
// moved the window's content, Up or PgUp shows the first rows again and
// Down or PgDn the last rows; the box's frame says so with arrows.
void WaitAtEndBox(Program& p, const EndBox& box);

// The end text of an operation ("Packen", "Entpacken", "Umpacken",
// "Backup") after its runs' result: "~Packen beendet: ~ Weiter mit
// ESC-Taste" after 0; otherwise "mit Fehler beendet (Code N)", "abgebrochen
// (Signal N)" for 128 + N (as the interpreter reports a packer that a
// signal ended) or "nicht gestartet" for CommandRunner::kNotRun.
std::string EndMessageText(std::string_view operation, int result);
// The result of several runs: the first that failed, else 0.
inline int FirstFailure(int first, int second) { return first != 0 ? first : second; }

// "/C " + command. Never cut: a cut line drops marked files or names
// another directory.
std::string CommandTail(const std::string& commandLine);

}  // namespace zb
