// The times of ARC archives as arc gets them wrong: arc keeps a file's time
// as a DOS time in local time, which holds 1980 to 2107 only, and wraps one
// outside (a file of 1975 is stored as 2103); and it sets an unpacked
// file's time off by an hour or more outside UTC.
#pragma once

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zb::kit {

// A file arc has just stored: its name in the archive and its time.
struct PackedTime {
  std::string stored;
  int64_t mtime = 0;
};

// Gives the entries of `files` whose time a DOS time cannot hold the
// nearest one it holds (1 January 1980 00:00:00 or 31 December 2107
// 23:59:58), in the archive `archive` as arc left it; one line for each
// (to be shown), or one line why the archive could not be mended.
std::vector<std::string> ClampArcTimes(const std::string& archive, const std::vector<PackedTime>& files);

// Sets the time of each file arc unpacked from `archive` into the
// directory `dir` to the stored DOS time in local time: each regular file
// (never followed through a link) of an entry's name that changed since
// `since` (arc's run began; a file arc left alone keeps its time). False
// with `error` when the archive cannot be read.
bool CorrectArcTimes(const std::string& archive, const std::string& dir, const struct timespec& since,
                     std::string& error);

}  // namespace zb::kit
