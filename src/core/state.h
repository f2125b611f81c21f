// The program's state: the settings, the shared working variables of the
// operations, and the services every operation works through. One object of
// each is made at start-up and handed to every operation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zb::dos { class Dos; }
namespace zb::toolkit { class Toolkit; }
namespace zb::video { class TextOutput; }
namespace zb::bios { class Int13; }

namespace zb {

class CommandRunner;
class RunWatch;

// The user's settings as read from ZORBEL.CFG; every flag is on exactly when
// it holds the text "1".
// The texts are kept whole; a flag is its line's first character.
struct Settings {
  std::string StandardPacker;  // line 1
  std::string UnpackDir;       // line 2
  std::string PackDir;         // line 3
  std::string TempDir;         // line 4
  std::string AddComment;      // line 7, 1 character
  std::string ShowClock;       // line 8, 1
  std::string ConfirmActions;  // line 9, 1
  std::string AskDescription;  // line 10, whole
  std::string CountSubdirs;    // line 11, 1
};

inline bool FlagOn(const std::string& flag) { return flag == "1"; }

// The pack submenu's item "Zurück zum Hauptmenü". An operation of the
// submenu that is done sets PackSubmenuChoice to it, and the submenu closes.
inline constexpr int kBackToMainMenu = 7;

// The toolkit's screen slots the program uses (SaveScreen, RestoreScreen).
enum ScreenSlot : int {
  kMainScreenSlot = 1,       // the main screen, saved once at start
  kOperationSlot = 2,        // the screen an operation started from
  kDescriptionSlot = 3,      // the screen before the description editor
  kAcknowledgementsSlot = 5, // the screen before the acknowledgements
};

struct ProgramState {
  Settings settings;
  std::string CurrentPacker;     // packer of the current operation, 5 characters
  std::string ProgramDir;        // DOS directory of the program, with trailing backslash
  // A shared install (a program directory the user may not write): the DOS
  // directories, with trailing backslash, of the user's ZORBEL.CFG and
  // ZORBEL.CMT and of the temporary files. Empty: ProgramDir serves.
  std::string UserSettingsDir;
  std::string UserTempDir;
  std::vector<std::string> ConfigLines;  // the reader's store

  // Main screen (recomputed at every pass of the main loop).
  std::string CurrentDir;
  int64_t DirSize = 0;           // 64 bits: trees of 2 GiB and more stay right
  std::string SizeText;
  bool SizeInterrupted = false;  // DirSize counts only part of the tree
  // What the last size walk found out about plain subdirectories of the
  // current directory (nullopt: it ended before it knew).
  std::optional<bool> WalkSawSubdir;
  // "1" or "0"; empty while the question is open (a walk cut short before
  // it knew: SettleSubdirFlag answers it where it is asked).
  std::string SubdirFlag = "0";

  // Menus.
  int MainChoice = 1;
  int PackSubmenuChoice = 1;     // kBackToMainMenu closes the submenu
  int MenuResult = 0;

  // Packing.
  std::string CommandPrefix;     // 20 characters, shared with the archive operations
  std::string ArchiveName;       // 8 characters
  int SubdirChoice = 0;          // 0 never asked, 1 without, 2 with subdirectories
  std::string MarkedFiles;       // 255 characters
  std::array<std::string, 5> DescriptionLines;

  // Archive operations.
  std::string ArchivePath;
  std::string ArchiveDirPart;
  std::string ArchiveNamePart;
  std::string ArchiveExtPart;
  std::string NewArchiveName;
  // The host file the archive choice picked (device, inode; 0 when it was
  // gone already): an action checks just before it acts that ArchivePath
  // still names it.
  uint64_t ArchiveDevice = 0;
  uint64_t ArchiveInode = 0;

  // Command runner: the console vector saved while the window is open, and
  // the memory marks passed to SetMemoryTop (0 heap top, 1 heap end), in order.
  uint32_t SavedConsoleVector = 0;
  // The lines run in the open packer window, each behind the prompt of its
  // directory as the window showed it ("C:\WORK>ARJ A ...").
  std::vector<std::string> LinesAsRun;
  std::vector<int> MemoryTopCalls;
  // The user answered the program's own replace question with Ja: the runs
  // of this extraction replace files without asking again (ZB_REPLACE=1 in
  // their environment, which the kit's unpackers take for their overwrite
  // switch).
  bool ReplaceConfirmed = false;
  // While KeepChildOutput is set, what a child writes on the screen is
  // also kept in ChildOutput (as it wrote it): the listing shows it when
  // the packer fails.
  bool KeepChildOutput = false;
  std::string ChildOutput;
  // What watches the packer runs (drive A: as a diskette drive); none when
  // null.
  RunWatch* Watch = nullptr;
  // The diskette whose files A:'s folder last took (a hash of its file
  // system area); 0 for none.
  size_t DisketteSeen = 0;
  // The files A:'s folder took from that diskette: host path and
  // modification time (ns) as written. They go when another diskette comes,
  // unless changed since.
  std::vector<std::pair<std::string, int64_t>> DisketteFiles;
};

// Where ZORBEL.CFG and ZORBEL.CMT live, and where temporary files go when
// TempDir is empty.
inline const std::string& SettingsDir(const ProgramState& s) {
  return s.UserSettingsDir.empty() ? s.ProgramDir : s.UserSettingsDir;
}
inline const std::string& ScratchDir(const ProgramState& s) {
  return s.UserTempDir.empty() ? s.ProgramDir : s.UserTempDir;
}

// Everything an operation works with: the state and the platform services.
struct Program {
  ProgramState& state;
  dos::Dos& dos;
  toolkit::Toolkit& tk;
  video::TextOutput& out;
  CommandRunner& runner;
  bios::Int13& disk;
};

}  // namespace zb
