// The steps the packing operations share: the archive name and target
// directory prompts, the preparation of the target, and the run of the pack
// command (with the archive comment) in the packer window.
#pragma once

#include <string>

#include "core/state.h"

namespace zb {

// Asks for the archive name, proposing the last part of CurrentDir. True
// when a name was accepted (ArchiveName then holds it); false on a cancel,
// after NoticeNoArchiveName for an empty name, and after a box naming a
// name longer than 8 characters (the proposal of a directory name with an
// extension can be).
bool AskArchiveName(Program& p);

// Asks for the target directory, proposing PackDir (or CurrentDir when
// PackDir is empty). True when one was accepted (PackDir then holds it, in
// memory only); false on a cancel, after NoticeNoDirectory for an empty
// answer, and after the box of TargetUsable for a target it refuses.
bool AskTargetDirectory(Program& p);

// Creates the last level of PackDir (errors ignored: it may exist, or its
// parent may be missing) and leaves PackDir ending in one backslash. True
// when the target directory is there afterwards.
bool PrepareTargetDirectory(Program& p);

// Runs `line` in the packer window, then the archive comment when
// `withComment` is set, AddComment is on and CurrentPacker takes comments;
// then the end message, and the pack submenu closes. When the target could
// not be prepared, the window says so before the packer runs.
void RunPackJob(Program& p, const std::string& line, bool withComment, bool targetReady);

}  // namespace zb
