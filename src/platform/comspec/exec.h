// Starting the program a command names, directly (never through a shell),
// and staying with it until it ends.
#pragma once

#include "platform/comspec/interpreter.h"

namespace zb::comspec {

// Sends standard output to the launch's output file, which must be new (it
// is created without following a link and never replaces anything that
// stands there), and runs the program as process::Run runs a child: in our
// process group, SIGINT and SIGQUIT left to it, SIGTERM and SIGHUP (a
// hang-up, or the death of whoever started us, see PR_SET_PDEATHSIG) ending
// the group. The result is the program's exit code, or 128 + the signal
// that ended it; 1, with the message on standard error, when it cannot be
// started or the output file cannot be created (nothing runs then).
int Execute(const Launch& launch);

}  // namespace zb::comspec
