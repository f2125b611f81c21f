// The packer of the current operation: the choice dialog for when no
// standard packer is set, and the check the packing operations make first.
#pragma once

#include "core/state.h"

namespace zb {

// Lets the user pick one of the six packers; CurrentPacker holds the choice
// and the status line shows it at once. A cancel leaves CurrentPacker as it
// was. Only the in-memory value changes, never the settings file.
void ChoosePacker(Program& p);

// What a packing operation does first: with no packer set it asks for one.
// False when there is still none afterwards (the operation then ends
// without a message).
bool PackerChosen(Program& p);

}  // namespace zb
