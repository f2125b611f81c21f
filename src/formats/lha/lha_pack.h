// Packs files and directories into an LHA archive with level-2 headers:
// files -lh5- compressed (stored -lh0- where that would not make them
// smaller), directories as -lhd- entries, names as the host has them. The
// entries replace same-named entries of an existing archive and the rest
// of it is kept; the new archive is written beside the old one under a
// temporary name and renamed over it, so that the old one stays whole
// until the new one is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "formats/work_progress.h"

namespace zb::kit {

struct PackRequest {
  std::string archive;
  // Relative paths to store, as the kit lister writes them (directories
  // may end in "/"); a leading "./" or "/" is not stored.
  std::vector<std::string> names;
  // Threads that compress files ahead of the writer, in parallel (0: the
  // writer compresses each file itself).
  size_t threads = 0;
};

struct PackReport {
  std::function<void(const std::string&)> progress;  // one line per stored entry
  std::function<void(const std::string&)> problem;   // one line per problem, as shown
  WorkProgress working;  // now and then while file data is read (may be empty)
};

enum PackStatus { kPackedAll = 0, kLeftOut = 1, kNothingChanged = 2 };

// Packs as asked; every entry left out and every failure gets a problem
// line. kLeftOut: the archive was written without what was left out.
// kNothingChanged: no archive was written and an existing one is as it was.
PackStatus Pack(PackRequest request, const PackReport& report);

}  // namespace zb::kit
