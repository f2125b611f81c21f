// Start-up, the main loop with its two menus, the status-line clock and the
// change of directory.
#pragma once

#include "platform/toolkit/toolkit.h"
#include "core/state.h"

namespace zb {

struct Menus {
  toolkit::Menu main;
  toolkit::Menu pack;
};
// Both menus with their items, places and key hooks.
Menus BuildMenus(Program& p);

// The clock's text on the status line, when ShowClock is "1".
void ClockHook(Program& p);

// Runs the program from start-up to exit; returns the exit code (0 after
// "Programm verlassen", 1 when ZORBEL.CFG is missing).
int RunProgram(Program& p);

// One run of the pack submenu loop.
void PackSubmenu(Program& p, toolkit::Menu& packMenu);

}  // namespace zb
