// RAR archives that libarchive cannot decode (solid RAR 1.5 to 4, the
// methods of RAR 1.5 to 2.x) are unpacked by unar into a private directory
// and placed by the kit's extractor. What the check before the extraction
// and the listing see is what unar's own lister (lsar) names: the names
// exactly as unar writes them, read by the same library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/damage.h"

namespace zb::kit {

// Whether the RAR archive (with the volumes after it) is one that unar
// unpacks.
bool UnarUnpacks(const ArchiveRange& archive);

// The entries of lsar's JSON listing `json` of an archive of `volumes`
// volumes. False with `damage` set when lsar could not read it all, reads
// another number of volumes, or names an entry with an empty, "." or ".."
// part (unar's rule for those is its own: such an archive is refused).
// `comment`, when given, gets the archive's comment.
bool ParseUnarListing(std::string_view json, size_t volumes, std::vector<EntryFacts>& entries, Damage& damage,
                      std::string* comment = nullptr);

// The entries of the archive `path` (the first part of a set of `volumes`)
// as lsar, found on PATH, lists them.
bool UnarEntries(const std::string& path, size_t volumes, std::vector<EntryFacts>& entries, Damage& damage,
                 std::string* comment = nullptr);

// The same for the archive `path` with the volumes found beside it.
bool UnarListing(const std::string& path, std::vector<EntryFacts>& entries, Damage& damage);

}  // namespace zb::kit
