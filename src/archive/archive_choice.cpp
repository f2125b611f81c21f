#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "platform/toolkit/toolkit.h"
#include "shell/texts.h"

namespace zb {

void TakeArchivePath(Program& p, const std::string& path, PackerTable table) {
  ProgramState& s = p.state;
  s.ArchivePath = Cut(path, 255);
  ArchiveParts parts = SplitArchivePath(s.ArchivePath);
  s.ArchiveDirPart = parts.dir;
  s.ArchiveNamePart = parts.name;
  s.ArchiveExtPart = parts.ext;
  if (auto packer = PackerForExtension(s.ArchiveExtPart, table == PackerTable::SfxOnly)) {
    s.CurrentPacker = *packer;
  }
}

bool ChooseArchive(Program& p, std::string_view mask, PackerTable table) {
  // No entry for jumping to the root directory.
  p.tk.SetPickerRootLabel("");
  std::string chosen = Cut(p.tk.PickFile(p.dos, mask, ""), 255);
  p.state.ArchivePath = chosen;
  if (chosen.empty()) return false;
  TakeArchivePath(p, chosen, table);
  return true;
}

}  // namespace zb
