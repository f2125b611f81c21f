// Messages of the program's own, shared by the packing and the archive
// operations: the packer field of the status line, refusals in a " Fehler "
// box and DOS error codes in words.
#pragma once

#include <string>

#include "core/state.h"

namespace zb {

// The packer field of the status line: "PACKER: " and CurrentPacker over
// its five columns (73 to 77), blank after the name's end so that no
// longer name drawn before shows through; a longer name is shortened.
void WritePackerStatus(Program& p);
// A refusal of the program's own: a message box titled " Fehler ".
void ShowError(Program& p, const std::string& text);
// A DOS error code in words (CP437), for those messages.
std::string DosErrorText(int code);
// The packer named by CurrentPacker is not in the operation's table: says
// so and nothing runs.
void RefuseUnknownPacker(Program& p);
// An action that archives of a kind that is only read cannot have (packing,
// a self-extractor): names the kind (`kind`, as in the status line) and
// what can, and nothing runs.
enum class ReadOnlyAction { kPack, kSfx };
void RefuseReadOnly(Program& p, const std::string& kind, ReadOnlyAction action);

}  // namespace zb
