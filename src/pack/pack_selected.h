// "Einzelne Dateien packen": the file-marking list and its file list.
#pragma once

#include <vector>

#include "platform/toolkit/list_view.h"
#include "core/state.h"

namespace zb {

// Empties MarkedFiles and fills `list` with the files of the current
// directory (normal, read-only and archive files; no directories, hidden or
// system files), each as its DOS name and one blank, unmarked, sorted by
// plain character order. False when an item could not be added.
bool BuildFileList(Program& p, std::vector<toolkit::ListItem>& list);

// The marking screen over the main screen; leaves the marked names in list
// order in MarkedFiles (each followed by a blank; never cut),
// however the list was left. Empty when nothing was marked.
void MarkFiles(Program& p);

}  // namespace zb
