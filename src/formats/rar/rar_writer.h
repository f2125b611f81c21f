// The kit's RAR writer: adds files and directories to a RAR archive (stored,
// RAR 1.5-4.x format), and sets its comment. An existing archive is never
// changed in place: the new one is written beside it and renamed over it
// when complete, so a failure leaves the old archive as it was.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "formats/work_progress.h"

namespace zb::kit {

// Exit statuses of the writer, as the kit's lister has them.
inline constexpr int kRarOk = 0, kRarLeftOut = 1, kRarFailed = 2;

// Adds `names` (paths relative to the current directory; a trailing "/"
// marks a directory) to `archive`, creating it when it does not exist. An
// entry of the same name is replaced, the others are kept. Progress goes to
// `out`, messages to `err`, and now and then while file data is copied the
// bytes done to `working`. Returns kRarLeftOut when a name had to be left
// out (the others are packed).
int AddToRar(const std::string& archive, const std::vector<std::string>& names, std::ostream& out,
             std::ostream& err, const WorkProgress& working = {});

// Gives `archive` the contents of `commentFile` as its comment, replacing an
// earlier one.
int SetRarComment(const std::string& archive, const std::string& commentFile, std::ostream& out,
                  std::ostream& err);

}  // namespace zb::kit
