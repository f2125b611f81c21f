// The kit's RAR writer: adds files and directories to a RAR archive (stored,
// RAR 1.5-4.x format), and sets its comment. An existing archive is never
// changed in place: the new one is written beside it and renamed over it
// when complete, so a failure leaves the old archive as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/damage.h"
#include "formats/listed_file.h"
#include "formats/work_progress.h"

namespace zb::kit {

// Exit statuses of the writer, as the kit's lister has them.
inline constexpr int kRarOk = 0, kRarLeftOut = 1, kRarFailed = 2;

// What the writer has to say, as a code with its facts; the kit words it.
struct RarNote {
  enum Code {
    // Progress: an entry stored (`directory` for a directory), the archive
    // added to, created, or given a comment.
    kStored, kAdding, kCreating, kCommenting,
    // The name `name` left out: not below the current directory, with a
    // backslash, not found, neither file nor directory, changed while it
    // was packed, unreadable (`detail`: the system's reason).
    kOutside, kBackslash, kNotFound, kSpecial, kChanged, kUnreadable,
    kOldCommentLost,     // the old comment in the archive header is dropped
    kNothingToPack,      // no name could be packed
    kArchiveUnwritable,  // no new archive beside `name`: `detail`
    kWriteFailed,        // writing the new `name` failed: `detail`; the old stays
    kArchiveUnreadable,  // the archive `name` cannot be read: `detail`
    // The archive `name` cannot be updated: damaged or unsupported
    // (`damage`: what the reader found), a volume, solid, locked, or with
    // encrypted headers.
    kUnusable, kVolume, kSolid, kLocked, kEncrypted,
    kCommentUnreadable,  // the comment file `name` cannot be read: `detail` (may be empty)
    kArchiveMissing,     // the archive `name` to comment does not exist
  };
  Code code = kStored;
  std::string name;
  std::string detail;
  bool directory = false;
  Damage damage;
};
using RarNotes = std::function<void(const RarNote&)>;

// Adds `names` (paths relative to the current directory; a trailing "/"
// marks a directory; a name whose entry is not what the lister saw there
// is left out as changed) to `archive`, creating it when it does not exist. An
// entry of the same name is replaced, the others are kept. Progress and
// problems go to `say`, and now and then while file data is copied the
// bytes done to `working`. Returns kRarLeftOut when a name had to be left
// out (the others are packed).
int AddToRar(const std::string& archive, const std::vector<ListedName>& names, const RarNotes& say,
             const WorkProgress& working = {});

// Gives `archive` the contents of `commentFile` as its comment, replacing an
// earlier one.
int SetRarComment(const std::string& archive, const std::string& commentFile, const RarNotes& say);

}  // namespace zb::kit
