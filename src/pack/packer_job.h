// One run in the packer window, as packing, extracting, converting and the
// backup make it: the window opens and the memory is given back, the job's
// command lines run, the window closes and the end message waits for Esc.
// The operations ask their questions, then hand a PackerJob over. Beside it
// the target directory rules that packing, extracting and copying share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace zb::dos { class Dos; }

namespace zb {

// The end message's text and the column it starts in (0: centred).
struct EndMessage {
  int column = 0;
  std::string text;
};

struct PackerJob {
  // Run one after another, each whatever the one before gave; the job's
  // result is the first that failed, else 0.
  std::vector<std::string> lines;
  // A line written into the window before the runs (why the packer will
  // fail); empty: none.
  std::string notice;
  // Runs in the open window before the lines and may add lines it decides
  // only then. False abandons the job: the window closes, nothing more
  // runs and no end message follows.
  std::function<bool(std::vector<std::string>& lines)> prepare;
  // Runs in the open window after the lines, with their result: runs that
  // depend on it. Gives the result the end message tells.
  std::function<int(int result)> finish;

  // The end message: EndMessageText(operation, result), at `column` after a
  // success and centred after a failure; `end`, when set, in its place.
  std::string_view operation;
  int column = 0;
  std::function<EndMessage(int result)> end;

  // The backup gives the memory back before the window opens (the others
  // after).
  bool markBeforeWindow = false;
};

// Whether a typed target directory can be handed to a packer. A blank in
// it (the command line would split there), a drive without binding, a
// name DOS refuses, a path longer than a DOS path may be or a directory
// that is a link out of every drive gets a " Fehler " box naming the
// target, and false: nothing is then created or run.
bool TargetUsable(Program& p, const std::string& dir);

// The target prompt of packing, extraction and copy: `label`, the
// proposal, a field 30 columns wide that holds a whole DOS path (typed
// letters in capitals). The answer comes whole; false on a cancel.
bool AskTargetPath(Program& p, std::string& answer, std::string_view label, const std::string& proposal);

// The target directory rule that packing, extracting and copying share:
// one final backslash removed, the directory made (only its last level;
// every error ignored), a backslash appended; the path is never cut.
// `made` tells whether a directory of that name is there afterwards.
std::string MakeTargetDirectory(dos::Dos& dos, std::string dir, bool* made = nullptr);

// Runs the job in the window at 1, 2, 80, 24; the result it ended with, or
// nullopt when `prepare` abandoned it.
std::optional<int> RunInPackerWindow(Program& p, const PackerJob& job);

}  // namespace zb
