// The backup of the current directory tree onto diskettes: one ARJ archive
// on A: in volumes of 1440 KB, written by ARJ in the packer window.
#include <string>

#include "floppy/floppy_texts.h"
#include "pack/notices.h"
#include "pack/pack_commands.h"
#include "pack/pack_prompts.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "shell/format.h"
#include "shell/help.h"
#include "shell/main_screen.h"
#include "shell/operations.h"
#include "shell/texts.h"

namespace zb {

void BackupToDiskettes(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  ProgramState& s = p.state;

  tk.SaveScreen(2);
  s.CurrentPacker = "ARJ";  // whatever the standard packer; the dialog shows it
  s.ArchiveName.clear();
  if (!AskArchiveName(p)) return;

  tk.DrawBox(5, 3, 76, 23, 127, 112, 1);
  tk.WriteMarked(10, 5, 116, 116, "~HINWEIS:~");
  tk.WriteMarked(10, 7, 127, 116, "~Sie machen ein Backup von:~ " + s.CurrentDir);
  // The whole tree, whatever the panel counts.
  SumDirTree(p);
  s.SizeText = FormatSize(s.DirSize);
  tk.WriteMarked(10, 8, 127, 116,
                 "~mit dem Packer~ " + s.CurrentPacker + Cp("~ .Die Backupgröße beträgt~") +
                     s.SizeText + "~ Byte~");
  tk.WriteMarked(8, 10, 112, 116, DashLine());
  tk.WriteMarked(10, 11, 116, 112, "~    ACHTUNG! Nur neu formatierte Disketten verwenden !!~");

  InstallHelp(p, kHelpBackupStart);
  const toolkit::ChoiceResult answer = tk.PromptChoice(0, 13, " Starten ? ", "", "Ja|Nein", 1);
  if (answer.cancelled || answer.number == 2) {
    s.PackSubmenuChoice = 7;
    tk.RestoreScreen(2);
    return;
  }

  if (p.dos.DiskSize('A') == -1) {
    NoticeNoDiskette(p);
    s.PackSubmenuChoice = 7;
    tk.RestoreScreen(2);
    return;
  }

  // ARJ writes the volumes and talks to the user itself; its result is not
  // looked at.
  SetMemoryTop(p, MemoryMark::HeapTop);
  OpenPackerWindow(p, 1, 2, 80, 24);
  RunCommand(p, BackupCommand(s.settings.TempDir, s.ArchiveName));
  ClosePackerWindow(p);
  ShowEndMessage(p, 22, "~Backup beendet: ~ Weiter mit ESC-Taste");
  s.PackSubmenuChoice = 7;
}

}  // namespace zb
