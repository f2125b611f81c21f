// "Verzeichnis packen": the current directory, with or without its
// subdirectories, into an archive in the target directory.
#include "core/dir_size.h"
#include "core/messages.h"
#include "pack/choose_packer.h"
#include "pack/pack_commands.h"
#include "pack/pack_prompts.h"
#include "platform/toolkit/toolkit.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

// The subdirectory question; false on a cancel. The answer stays in
// SubdirChoice for the runs that do not ask (the preselected item on a cancel).
bool AskSubdirectories(Program& p) {
  InstallHelp(p, kHelpSubdirQuestion);
  toolkit::ChoiceResult choice = p.tk.PromptChoice(0, 5, Cp(" Bitte Wählen"), " Wie packen ",
                                                   "Ohne Unterverzeichnisse|Mit Unterverzeichnisse", 1);
  p.state.SubdirChoice = choice.number;
  return !choice.cancelled;
}
}  // namespace

void PackDirectory(Program& p) {
  ProgramState& s = p.state;
  p.tk.SaveScreen(kOperationSlot);
  if (!PackerChosen(p)) return;
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer) {
    // A hand-edited ZORBEL.CFG can name any packer; without its switches
    // the line would be a guess, so nothing runs.
    RefuseUnknownPacker(p);
    return;
  }
  if (packer->readOnly) {
    RefuseReadOnly(p, s.CurrentPacker, ReadOnlyAction::kPack);
    return;
  }
  SettleSubdirFlag(p);
  if (s.SubdirFlag != "0" && !AskSubdirectories(p)) return;
  if (!AskArchiveName(p)) return;
  if (!AskTargetDirectory(p)) return;
  const bool ready = PrepareTargetDirectory(p);
  s.CommandPrefix = PackDirectoryPrefix(*packer, s.SubdirChoice);
  RunPackJob(p, PackDirectoryCommand(s.CurrentPacker, s.CommandPrefix, s.settings.PackDir, s.ArchiveName),
             true, ready);
}

}  // namespace zb
