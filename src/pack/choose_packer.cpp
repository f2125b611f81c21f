#include "pack/choose_packer.h"

#include <array>

#include "pack/messages.h"
#include "pack/pack_commands.h"
#include "platform/toolkit/toolkit.h"
#include "shell/help.h"
#include "shell/texts.h"

namespace zb {

namespace {
// The dialog's items in order, and the packer each stands for.
constexpr std::array<const char*, 6> kChoiceNames = {"ARJ", "LHA", "RAR", "PKZIP", "PKARC", "LIMIT"};
}  // namespace

void ChoosePacker(Program& p) {
  InstallHelp(p, kHelpPackerChoice);
  toolkit::ChoiceResult choice =
      p.tk.PromptChoice(0, 5, Cp(" Bitte Packer auswählen"), "",
                        "ARJ-Packer|LHA-Packer|RAR-Packer|PKZIP-Packer|PKARC-Packer|Limit-Packer", 1);
  if (choice.cancelled || choice.number < 1 || choice.number > static_cast<int>(kChoiceNames.size())) {
    return;
  }
  p.state.CurrentPacker = kChoiceNames[static_cast<size_t>(choice.number - 1)];
  WritePackerStatus(p);
}

bool PackerChosen(Program& p) {
  if (NoPackerSet(p.state.CurrentPacker)) ChoosePacker(p);
  return !NoPackerSet(p.state.CurrentPacker);
}

}  // namespace zb
