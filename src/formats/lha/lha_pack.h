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

#include "formats/lha/lha_format.h"
#include "formats/listed_file.h"
#include "formats/work_progress.h"

namespace zb::kit {

struct PackRequest {
  std::string archive;
  // Relative paths to store, as the kit lister writes them (directories
  // may end in "/"), with what it saw under each; a leading "./" or "/" is
  // not stored.
  std::vector<ListedName> names;
  // Threads that compress files ahead of the writer, in parallel (0: the
  // writer compresses each file itself).
  size_t threads = 0;
};

// One entry stored, and how: a directory entry, the bytes as they are, or
// compressed to `percent` per cent of the file.
struct PackedEntry {
  enum How { kDirectory, kStored, kPacked };
  std::string path;
  How how = kStored;
  unsigned percent = 100;
};

// What went wrong, as a code with its facts; the kit words it.
struct PackProblem {
  enum Code {
    kLeftOut,             // `name` was not packed, for `reason`
    kArchiveUnopened,     // the archive `name` could not be opened: `detail`
    kNoArchiveFile,       // the archive `name` is no regular file
    kArchiveUnreadable,   // the archive `name` is no readable LHA archive: `damage`
    kNothingToPack,       // nothing listed could be packed
    kArchiveUnwritable,   // no new archive beside `name` could be made: `detail`
    kWriteFailed,         // writing the new archive failed: `detail` (the system's reason)
    kArchiveUnreplaced,   // the new archive could not take `name`'s place: `detail`
  };
  // Why an entry was left out (kLeftOut).
  enum Reason {
    kSystemError,   // the system's reason in `detail`
    kChanged,       // it is not what was listed, or changed while the kit packed
    kNoFile,        // it is no longer a file
    kTooBig,        // 4 GB or more
    kReadError,     // reading it failed: `detail`
    kSpecial,       // neither file nor directory
    kPathRefused,   // its path cannot be stored: `path`
  };
  Code code = kLeftOut;
  Reason reason = kSystemError;
  std::string name;
  std::string detail;
  bool oldKept = false;  // kWriteFailed, kArchiveUnreplaced: an old archive stays as it was
  PathFault path = PathFault::kNone;
  Damage damage;  // kArchiveUnreadable
};

struct PackReport {
  std::function<void(const PackedEntry&)> progress;   // one per stored entry
  std::function<void(const PackProblem&)> problem;    // one per problem
  WorkProgress working;  // now and then while file data is read (may be empty)
};

enum PackStatus { kPackedAll = 0, kLeftOut = 1, kNothingChanged = 2 };

// Packs as asked; every entry left out and every failure gets a problem. kLeftOut: the archive was written without what was left out.
// kNothingChanged: no archive was written and an existing one is as it was.
PackStatus Pack(PackRequest request, const PackReport& report);

}  // namespace zb::kit
