// Starting the program a command names, directly (never through a shell).
#pragma once

#include "platform/comspec/interpreter.h"

namespace zb::comspec {

// Sends standard output to the launch's output file (created or cut to
// nothing) and replaces this process by the program, whose exit code then is
// the interpreter's. Returns only when that fails, with the exit code 1,
// after writing the message to standard error; when the output file cannot
// be created nothing runs.
int Execute(const Launch& launch);

}  // namespace zb::comspec
