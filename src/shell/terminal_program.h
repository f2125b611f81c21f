// The program's services on the real terminal: the drive bindings beside
// the program, the DOS view from the current directory, the user's own
// directories when the program directory is shared, drive A:'s disk image,
// the ncursesw screen and the pseudo-terminal runner.
#pragma once

#include <functional>
#include <string>

#include "core/state.h"

namespace zb {

// Builds the services for the program file `programHostPath` and runs
// `body` on them; returns its exit code. A bad ZORBEL.DRV, a start directory
// outside every binding or a missing terminal print a message naming
// `name` on standard error and give 2. The terminal is restored on every
// way out.
int RunOnTerminal(const std::string& programHostPath, const char* name,
                  const std::function<int(Program&)>& body);

}  // namespace zb
