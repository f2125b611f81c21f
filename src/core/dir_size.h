// The walk that sizes the current directory, used by the main screen's panel
// and by the backup.
#pragma once

#include <functional>

#include "core/state.h"

namespace zb {

// How a size walk may end: only with the whole directory summed, or also
// at the first key pressed while it runs (the main loop's walk, which must
// never hold up the menu).
enum class WalkEnd { kWhole, kAtKey };

// Sums the current directory into DirSize, with `recurse` its whole tree as
// the packers store it (every subdirectory entered instead of counted,
// hidden ones beginning with a dot included, links never; one that cannot
// be entered is skipped). With WalkEnd::kAtKey, a key pressed while the walk
// runs cuts it short, and `showRunning` (if set) is called with DirSize and
// SizeInterrupted holding the running figure while a long walk goes on.
// Keys already waiting when the walk begins (typed ahead) leave it alone.
// SizeInterrupted tells afterwards whether the walk was cut short.
void SumCurrentDir(Program& p, bool recurse, WalkEnd mode, const std::function<void()>& showRunning = {});

// Answers an open subdirectory question (SubdirFlag empty) with a look at
// the current directory; a flag already set stays.
void SettleSubdirFlag(Program& p);

}  // namespace zb
