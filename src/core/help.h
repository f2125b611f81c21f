// The help texts of the dialogs, the maker's address box and the
// acknowledgements screen. Texts are written here in UTF-8 and shown in CP437.
#pragma once

#include <string>

#include "core/state.h"

namespace zb {

// The dialog help texts by number, named by the dialog that shows them.
enum HelpTextNumber : int {
  kHelpSubdirQuestion = 1,
  kHelpArchiveName = 2,
  kHelpUnpackDir = 3,
  kHelpPackTarget = 4,
  kHelpPackerChoice = 5,
  kHelpActionMenu = 6,
  kHelpCopyTarget = 7,
  kHelpNewName = 8,
  kHelpBackupStart = 9,
  kHelpDelete = 10,
  kHelpListPicker = 11,
  kHelpFormat = 12,
  kHelpChangeDirectory = 13,
  kHelpOldSet = 14,
};
const char* HelpText(int number);
// A procedure that shows dialog help text `number` in a message box titled
// " Hilfe ", for SetHelpHook and SetPickerHelp.
void ShowHelp(Program& p, int number);
// Installs dialog help text `number` as the prompts' help procedure.
void InstallHelp(Program& p, int number);

// The maker's address box (F2 in the main menu).
const char* AddressText();

void ShowAcknowledgements(Program& p);

}  // namespace zb
