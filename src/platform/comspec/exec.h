// Starting the program a command names, directly (never through a shell),
// and staying with it until it ends.
#pragma once

#include "platform/comspec/interpreter.h"

namespace zb::comspec {

// How long the program's process group may take to end after SIGTERM before
// SIGKILL ends what is left: packers use it to remove their temporary files.
inline constexpr int kTermGraceMs = 500;

// Sends standard output to the launch's output file, which must be new (it
// is created without following a link and never replaces anything that
// stands there), and runs the program as a child in our process group.
// While it runs we wait: SIGINT and SIGQUIT (the terminal's Ctrl+C reaches
// the whole group) are left to the program; SIGTERM and SIGHUP (a hang-up,
// or the death of whoever started us, see PR_SET_PDEATHSIG) end the group:
// SIGTERM first, then SIGKILL after kTermGraceMs. Descendants that the
// program leaves behind are adopted and reaped meanwhile. The result is the
// program's exit code, or 128 + the signal that ended it; 1, with the
// message on standard error, when it cannot be started or the output file
// cannot be created (nothing runs then).
int Execute(const Launch& launch);

}  // namespace zb::comspec
