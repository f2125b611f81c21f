// Private working directories that a run of a kit program makes and removes
// at its end, named after the process that owns them
// (PREFIX<pid>-<start>-<namespace>-XXXXXX: the start is the process's start
// time since boot, which tells a reused pid apart, the namespace the inode
// of its pid namespace, in which alone the pid means that process). A run
// that was killed outright (SIGKILL: no handler runs) leaves its directory;
// the next run in the same place removes it once its owner is gone.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace zb::io {

// A new directory (mode 700) PREFIX<pid>-<start>-XXXXXX in `parent`, owned
// by the process `owner`; its path, or empty with `error` set. Stale ones
// of the same prefix there go first (RemoveStaleDirectories).
std::string MakeOwnedDirectory(const std::string& parent, std::string_view prefix, pid_t owner, std::string& error);

// Removes each directory PREFIX<pid>-<start>-<namespace>-* in `parent`
// whose process is gone (no such pid, or one started at another time).
// One whose owner ran in another pid namespace is not judged: it stays.
// Directories of older versions, which do not name the owner (the prefix's
// stem, '-' or '.', then XXXXXX, or <pid>-<start>-XXXXXX), go only once
// unchanged for a day. Only directories of this user go, and never through
// a link: a link or file of such a name, or anything an owner that still
// runs uses, stays. Where the processes cannot be looked at (no /proc),
// nothing goes.
void RemoveStaleDirectories(const std::string& parent, std::string_view prefix);

// Removes the directory `name` of the open directory `dir` with all it
// holds, never following a link (a link in it goes as a link).
void RemoveTree(int dir, const std::string& name);

// Removes the directory `path` that MakeOwnedDirectory made in `parent`
// with all it holds (RemoveTree, from `parent`).
void RemoveOwnedDirectory(const std::string& parent, const std::string& path);

}  // namespace zb::io
