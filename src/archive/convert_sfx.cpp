// "Umwandeln in eine EXE-Datei": the chosen ARJ, LHA or RAR archive made
// into a self-extracting program by its own packer.
#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "pack/packer_job.h"
#include "core/operations.h"

namespace zb {

void ConvertToSfx(Program& p) {
  ProgramState& s = p.state;
  if (!ChooseArchive(p, kSfxMask, PackerTable::SfxOnly)) return;
  // The picker offers the archives that are only read, to say so here.
  if (const Packer* kind = PackerForExtension(s.ArchiveExtPart); kind && kind->readOnly) {
    RefuseReadOnly(p, std::string(kind->name), ReadOnlyAction::kSfx);
    return;
  }
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer || packer->sfx.empty()) {
    RefuseUnknownPacker(p);
    return;
  }
  s.CommandPrefix = packer->sfx;
  RunInPackerWindow(p, {.lines = {SfxCommand(s.CurrentPacker, s.CommandPrefix, s.ArchivePath)},
                        .operation = "Umpacken",
                        .column = 20});
}

}  // namespace zb
