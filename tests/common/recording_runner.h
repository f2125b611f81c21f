// A command runner that keeps the command tails it is given instead of
// starting anything: the tests' stand-in for the packer window's runner.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pack/runner.h"

namespace zb {

// Run N ends with results[N] (0 past the end of the list). `onRun`, when
// set, acts for the child (writes what it would write).
class RecordingRunner : public CommandRunner {
 public:
  int Run(Program&, const std::string& tail) override {
    tails.push_back(tail);
    if (onRun) onRun(tail);
    return tails.size() <= results.size() ? results[tails.size() - 1] : 0;
  }
  std::vector<std::string> tails;
  std::vector<int> results;
  std::function<void(const std::string& tail)> onRun;
};

}  // namespace zb
