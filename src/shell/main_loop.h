// Start-up, the main loop with its two menus, the status-line clock and the
// change of directory.
#pragma once

#include "platform/toolkit/toolkit.h"
#include "core/state.h"
#include "shell/menus.h"

namespace zb {

// The clock's text on the status line, when ShowClock is "1".
void ClockHook(Program& p);

// Runs the program from start-up to exit; returns the exit code (0 after
// "Programm verlassen", 1 when ZORBEL.CFG is missing).
int RunProgram(Program& p);

}  // namespace zb
