/*
 * Asks for a packer when none is set; the labels shown and the name stored both come from one
 * ordered list, so an answer's position identifies its packer.
 */
#include "pack/choose_packer.h"

#include <array>

#include "core/messages.h"
#include "core/packers.h"
#include "platform/toolkit/toolkit.h"
#include "core/help.h"
#include "core/texts.h"

namespace zb {

namespace {
// The dialog's items in order.
constexpr std::array<std::string_view, 6> kChoiceOrder = {"ARJ", "LHA", "RAR", "PKZIP", "PKARC", "LIMIT"};
}  // namespace

void ChoosePacker(Program& p) {
  InstallHelp(p, kHelpPackerChoice);
  std::string items;
  for (std::string_view name : kChoiceOrder) {
    if (!items.empty()) items += '|';
    // FindPacker must know every name in kChoiceOrder, because its result is used without a null
    // check.
    items += FindPacker(name)->choiceLabel;
  }
  toolkit::ChoiceResult choice = p.tk.PromptChoice(0, 5, Cp(" Bitte Packer auswählen"), "", items, 1);
  if (choice.cancelled || choice.number < 1 || choice.number > static_cast<int>(kChoiceOrder.size())) {
    return;
  }
  // Answers count from 1: 3 becomes index 2, RAR.
  p.state.CurrentPacker = kChoiceOrder[static_cast<size_t>(choice.number - 1)];
  WritePackerStatus(p);
}

bool PackerChosen(Program& p) {
  if (NoPackerSet(p.state.CurrentPacker)) ChoosePacker(p);
  return !NoPackerSet(p.state.CurrentPacker);
}

}  // namespace zb
