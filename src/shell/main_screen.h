// The main screen: title row, shaded background, the directory panel with
// the current directory, the targets and the directory's size, and the
// status line. Also the walks that size the current directory.
#pragma once

#include "core/dir_size.h"
#include "core/state.h"

namespace zb {

// Sets ProgramDir and reports whether ZORBEL.CFG is there; when it is not,
// shows the missing-file screen, sounds a tone and waits for a key (leaving
// it in the buffer). The caller then ends the program with exit code 1.
bool LocateConfig(Program& p);
// LocateConfig, LoadSettings and the whole screen; false when the
// configuration file is missing.
bool DrawMainScreen(Program& p);
void DrawDirPanel(Program& p);
// DirSize for the current directory without or with its subdirectories;
// SizeInterrupted tells whether a key cut the walk short; a long walk shows
// its running figure in the panel.
void SumDirFiles(Program& p, WalkEnd mode = WalkEnd::kWhole);
void SumDirTree(Program& p, WalkEnd mode = WalkEnd::kWhole);
void DetectSubdirs(Program& p);

}  // namespace zb
