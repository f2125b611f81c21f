// "Umwandeln in eine EXE-Datei": the chosen ARJ, LHA or RAR archive made
// into a self-extracting program by its own packer.
#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "pack/runner.h"
#include "platform/toolkit/toolkit.h"
#include "shell/operations.h"

namespace zb {

void ConvertToSfx(Program& p) {
  ProgramState& s = p.state;
  if (!ChooseArchive(p, kSfxMask, PackerTable::SfxOnly)) return;
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer || packer->sfx.empty()) {
    RefuseUnknownPacker(p);
    return;
  }
  s.CommandPrefix = packer->sfx;
  OpenPackerWindow(p, 1, 2, 80, 24);
  SetMemoryTop(p, MemoryMark::HeapTop);
  const int result = RunCommand(p, SfxCommand(s.CurrentPacker, s.CommandPrefix, s.ArchivePath));
  ClosePackerWindow(p);
  // The closing box comes before the tone here, unlike ShowEndMessage.
  p.tk.HideCursor();
  DrawEndBox(p, result == 0 ? 20 : 0, EndMessageText("Umpacken", result));
  p.tk.Tone(220, 200);
  WaitForEsc(p);
}

}  // namespace zb
