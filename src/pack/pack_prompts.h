// The steps the packing operations share: the archive name and target
// directory prompts, the preparation of the target, and the run of the pack
// command (with the archive comment) in the packer window.
#pragma once

#include <string>

#include "shell/state.h"

namespace zb::dos { class Dos; }

namespace zb {

// Asks for the archive name, proposing the last part of CurrentDir. True
// when a name was accepted (ArchiveName then holds it, cut to 8); false on
// a cancel, and after NoticeNoArchiveName for an empty name.
bool AskArchiveName(Program& p);

// Asks for the target directory, proposing PackDir (or CurrentDir when
// PackDir is empty). True when one was accepted (PackDir then holds it, in
// memory only); false on a cancel, after NoticeNoDirectory for an empty
// answer, and after the box of TargetUsable for a target it refuses.
bool AskTargetDirectory(Program& p);

// Whether a typed target directory can be handed to a packer. A blank in
// it (the command line would split there), a drive without binding or a
// name DOS refuses gets a " Fehler " box naming the target, and false:
// nothing is then created or run.
bool TargetUsable(Program& p, const std::string& dir);

// Creates the last level of PackDir (errors ignored: it may exist, or its
// parent may be missing) and leaves PackDir ending in one backslash. True
// when the target directory is there afterwards.
bool PrepareTargetDirectory(Program& p);
// The target directory rule that packing, extracting and copying share:
// one final backslash removed, the directory made (only its last level;
// every error ignored), a backslash appended and the text cut to `limit`.
// `made` tells whether a directory of that name is there afterwards.
std::string MakeTargetDirectory(dos::Dos& dos, std::string dir, size_t limit, bool* made = nullptr);

// Runs `line` in the packer window, then the archive comment when
// `withComment` is set, AddComment is on and CurrentPacker takes comments;
// then the end message, and the pack submenu closes. When the target could
// not be prepared, the window says so before the packer runs.
void RunPackJob(Program& p, const std::string& line, bool withComment, bool targetReady);

}  // namespace zb
