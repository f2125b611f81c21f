// The host side of the size walk and of the subdirectory check: both work
// on an open host directory, relative to its descriptor.
#pragma once

#include <memory>

#include "platform/dos/dos.h"

namespace zb::dos {

// Walks the open host directory `dirFd` (the walk takes it over and closes
// it; -1 gives a walk that has ended at 0).
std::unique_ptr<SizeWalk> StartHostSizeWalk(int dirFd, bool recurse, bool dotDirs, SizeWalkProbe probe);

// Whether the open host directory `dirFd` holds a plain subdirectory, read
// only up to the first one (the type in the directory entry answers; a
// stat only where the file system leaves it open). Does not close `dirFd`.
bool HostHasPlainSubdirectory(int dirFd);

}  // namespace zb::dos
