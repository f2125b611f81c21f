// The operations the menus call. Each works on the program's state and
// services and returns to the menu it was called from.
#pragma once

#include "core/state.h"

namespace zb {

// Main menu.
void ArchiveActions(Program& p);     // archive/archive_actions.cpp
void ConvertToSfx(Program& p);       // archive/convert_sfx.cpp
void ListArchive(Program& p);        // archive/list_archive.cpp
void ChangeDirectory(Program& p);    // shell/main_loop.cpp

// Pack submenu.
void PackDirectory(Program& p);      // pack/pack_directory.cpp
void PackSelectedFiles(Program& p);  // pack/pack_selected.cpp
// The same, a target on A: handed to `ontoDiskettes` (the backup's guarded
// run, PackMarkedOntoDiskettes) instead of run as it is.
void PackSelectedFilesWith(Program& p, void (*ontoDiskettes)(Program& p));  // pack/pack_selected.cpp
void EditDescription(Program& p);    // pack/description.cpp
void BackupToDiskettes(Program& p);  // floppy/backup.cpp
// The marked files (MarkedFiles) onto A: under ArchiveName, with the
// backup's guards: the old set's question, the test, the images.
void PackMarkedOntoDiskettes(Program& p);  // floppy/backup.cpp
void FormatDiskette(Program& p);     // floppy/format_diskette.cpp
void EditSettings(Program& p);       // config/settings_dialog.cpp

// Start-up.
void EnsureCommentFile(Program& p);  // pack/description.cpp

}  // namespace zb
