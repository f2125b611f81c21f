// The kit's words for what its walk left out: the walk (formats/kit_list)
// gives each entry's reason as a code, the kit says it in the window.
#pragma once

#include <string>

#include "formats/kit_list.h"

namespace zb::kit {

// The line that names a left-out entry (German, the name shown with control
// characters as ^X so that it stays one line).
std::string LeftOutLine(const LeftOut& item);

// The line for a pack directory the walk could not read at all.
std::string UnreadableDirectoryLine(const std::string& dir);

}  // namespace zb::kit
