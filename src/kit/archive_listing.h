// The kit's listing of an archive: a table of the entries (size, date and
// time, name in UTF-8), a total line and the archive's comment, headed by
// the archive's title; what the reader could not read goes to `err`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "formats/archive_extract.h"

namespace zb::kit {

int ListArchive(const ArchiveRange& archive, const std::string& title, std::ostream& out, std::ostream& err,
                unsigned formats = kAnyFormat);
// The same for entries read by the kit's own header reader (LHA archives
// that lhasa extracts).
int ListFacts(const std::vector<EntryFacts>& entries, const std::string& title, std::ostream& out,
              const std::string& comment = "");
// The same for a source read by the kit (ARJ).
int ListEntries(EntrySource& source, const std::string& title, std::ostream& out, std::ostream& err);

}  // namespace zb::kit
