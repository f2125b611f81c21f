/*
 * Makes the picked file the chosen archive and later tells whether its name still stands for that
 * file. The choice fills the path parts, packer, device and inode in the program state; actions
 * compare that identity again before they touch the archive.
 */
#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "core/messages.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "core/texts.h"

namespace zb {

void TakeArchivePath(Program& p, const std::string& path, PackerTable table) {
  ProgramState& s = p.state;
  s.ArchivePath = path;
  ArchiveParts parts = SplitArchivePath(s.ArchivePath);
  s.ArchiveDirPart = parts.dir;
  s.ArchiveNamePart = parts.name;
  s.ArchiveExtPart = parts.ext;
  if (const Packer* packer = PackerForExtension(s.ArchiveExtPart, table == PackerTable::SfxOnly)) {
    s.CurrentPacker = packer->name;
  }
  dos::FileId id;
  // After a failed call an empty identity is stored, not whatever the call left in id.
  if (p.dos.Identify(s.ArchivePath, id) != dos::kOk) id = {};
  s.ArchiveDevice = id.device;
  s.ArchiveInode = id.inode;
}

bool StillTheChosenArchive(Program& p, const dos::FileId* opened) {
  ProgramState& s = p.state;
  dos::FileId now;
  // A caller that already holds the file open passes its identity, so the name isn't looked up
  // again.
  if (opened) {
    now = *opened;
  } else if (p.dos.Identify(s.ArchivePath, now) != dos::kOk) {
    return true;  // gone: the action's own DOS error says so
  }
  if (now == dos::FileId{s.ArchiveDevice, s.ArchiveInode}) return true;
  ShowError(p, Cp("^") + EscapeMarks(s.ArchiveNamePart + s.ArchiveExtPart) +
                   Cp(" ist nicht mehr die ausgewählte Datei:|^der Name steht seit der Auswahl für eine andere.|^Es wurde nichts ausgeführt."));
  return false;
}

bool ChooseArchive(Program& p, std::string_view mask, PackerTable table) {
  // No entry for jumping to the root directory.
  p.tk.SetPickerRootLabel("");
  std::string chosen = p.tk.PickFile(p.dos, mask, "");
  // An empty pick clears ArchivePath, but the parts, packer and identity keep their earlier
  // values.
  p.state.ArchivePath = chosen;
  if (chosen.empty()) return false;
  TakeArchivePath(p, chosen, table);
  return true;
}

}  // namespace zb
