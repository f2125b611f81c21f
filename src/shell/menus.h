// The program's two menus, each one table: a line's text, what picking it
// does and its F1 text. The menu on the screen, its dispatch and its help
// all come from the table.
#pragma once

#include <span>

#include "core/state.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

struct MenuItem {
  const char* text;          // UTF-8; "" for the blank line
  void (*action)(Program&);  // what picking it does; nullptr: nothing
  bool leaves;               // the line that leaves the menu (back, or the program's end)
  const char* help;          // F1 on the line (UTF-8); nullptr: none
};

std::span<const MenuItem> MainMenuItems();
std::span<const MenuItem> PackMenuItems();
// Line `number` (from 1) of `items`; nullptr outside the table.
const MenuItem* MenuItemAt(std::span<const MenuItem> items, int number);

struct Menus {
  toolkit::Menu main;
  toolkit::Menu pack;
};
// Both menus with their lines, places and key hooks.
Menus BuildMenus(Program& p);
// One run of the pack submenu loop: each pick runs its line's action, until
// the line that leaves is chosen (or set by an operation that is done).
void PackSubmenu(Program& p, toolkit::Menu& packMenu);

// The menus' key hooks: F1 explains the line under the bar; in the main
// menu F2 and F3 on line 1 show the address box and the acknowledgements.
void MainMenuKeyHook(Program& p, int key, int item);
void PackMenuKeyHook(Program& p, int key, int item);

}  // namespace zb
