// The archive operations' shared steps: choosing an archive and taking its
// packer from the extension, the actions on a chosen archive, the listing
// viewer's parts and the messages for what DOS refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/toolkit/string_list.h"
#include "core/messages.h"
#include "core/packers.h"
#include "core/state.h"

namespace zb {

// Which packers the extension may select: all, or those that make
// self-extracting programs.
enum class PackerTable { Full, SfxOnly };

// The picker (no root-directory entry, empty title) over `mask`. Stores the
// answer in ArchivePath; false when the user left it with Esc. Otherwise the
// path is split and CurrentPacker taken from `table`, as TakeArchivePath.
bool ChooseArchive(Program& p, std::string_view mask, PackerTable table);
// ArchivePath and its parts from `path` (with the "WORK" and ".PAS"
// replacements); CurrentPacker from the extension, unchanged when the
// extension is not in `table`.
void TakeArchivePath(Program& p, const std::string& path, PackerTable table);

// Whether ArchivePath still names the host file the choice picked (or,
// with `opened`, whether that open file is it). If another file has taken
// the name since, a " Fehler " box names it and the answer is false: the
// action does nothing. A name that names nothing now passes, so that the
// action's own DOS error tells.
bool StillTheChosenArchive(Program& p, const dos::FileId* opened = nullptr);

// The four actions on the chosen archive (ArchivePath and its parts set).
void ExtractArchive(Program& p);
void CopyArchive(Program& p);
// The copy's size line ("Kopiere N bytes...", from column 27 of row 18)
// and the column of "fertig!" behind it: 50, or one blank after a line
// that reaches that far.
std::string CopySizeLine(uint64_t size);
int DoneColumn(const std::string& sizeLine);
void RenameArchive(Program& p);
void DeleteArchive(Program& p);

// The listing viewer: ShowListFile names the listing file in ArchivePath and
// runs BrowseListFile, which loads, tags and shows it.
void ShowListFile(Program& p);
void BrowseListFile(Program& p);
// Tags (status bit kTagBit) every item containing `text`; without
// `caseSensitive` both sides are compared in capitals.
void TagLinesContaining(toolkit::StringList& list, std::string_view text, bool caseSensitive);

}  // namespace zb
