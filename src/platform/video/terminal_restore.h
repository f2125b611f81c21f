// Putting the terminal back from any way out of the program: a normal exit,
// a signal that ends it, a crash. A signal handler can only use what was set
// up before it ran, so the terminal modes found at start and the bytes that
// leave the full-screen mode are kept here, ready to be written raw.
#pragma once

#include <string_view>

namespace zb::video::restore {

// Remembers the modes of the terminal on standard input as they are now,
// before the full screen takes them over.
void SaveModes();
// The bytes that leave the full-screen mode: cleared, then appended piece by
// piece (a piece that does not fit is left out).
void ClearLeaveBytes();
void AppendLeaveBytes(std::string_view bytes);

// Armed: the full screen owns the terminal, so a fatal signal must put it
// back. Disarm when the terminal library has put it back itself.
void Arm();
void Disarm();
bool Armed();
// Writes the leave bytes and the saved modes, once after each Arm; safe in a
// signal handler.
void RawRestore();

// Catches every signal whose default action ends the program: the terminal
// is put back, the fatal hook runs, and the program dies of the same signal.
// Remove puts the earlier handlers back.
void InstallSignalHandlers();
void RemoveSignalHandlers();
// Runs after the terminal is put back when a signal ends the program; it
// must be safe in a signal handler (e.g. end child processes).
void SetFatalSignalHook(void (*hook)());

}  // namespace zb::video::restore
