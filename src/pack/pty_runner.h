// The real command runner: the interpreter runs on a pseudo-terminal in the
// current directory; its output goes byte by byte into the console window,
// the user's keys go to it, and the screen is redrawn at a bounded rate.
#pragma once

#include "pack/runner.h"

namespace zb {

class PtyRunner : public CommandRunner {
 public:
  int Run(Program& p, const std::string& tail) override;
};

}  // namespace zb
