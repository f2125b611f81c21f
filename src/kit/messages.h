// The kit's words for what the format code did: the format functions hand
// up an outcome code with its facts (names, numbers, the system's reason),
// and these functions turn them into the lines the kit's programs print.
#pragma once

#include <iosfwd>
#include <string>

#include "formats/archive_extract.h"
#include "formats/damage.h"
#include "formats/lha/lha_pack.h"
#include "formats/rar/rar_writer.h"
#include "formats/sfx.h"

namespace zb::kit {

// What a reader found, in words: most as the rest of a line "Das Archiv
// ..." ("ist beschädigt: ...", "ist kein ZIP-Archiv"); those of the ARJ and
// ARC entry lists stand alone ("ARJ-Archiv beschädigt").
std::string DamageText(const Damage& damage);

// The line for a self-extractor `program` made (or not) from `archive`.
std::string SfxMadeLine(const SfxMade& made, const std::string& archive, const std::string& program);

// Prints SfxMadeLine on `out` when the program was written, on `err`
// otherwise; gives the exit status (kSfxOk or kSfxFailed).
int ReportSfxMade(const SfxMade& made, const std::string& archive, const std::string& program, std::ostream& out,
                  std::ostream& err);

// The LHA packer's line for an entry it stored, and for a problem (names
// shown with control characters as ^X, so that each stays one line).
std::string PackedEntryLine(const PackedEntry& entry);
std::string PackProblemLine(const PackProblem& problem);

// The RAR writer's line for a note, and whether it is progress (standard
// output) or a problem (standard error).
std::string RarNoteLine(const RarNote& note);
bool IsRarProgress(const RarNote& note);
// Notes worded onto `out` (progress) and `err` (problems), one line each.
RarNotes RarNotesTo(std::ostream& out, std::ostream& err);

// An extraction's line for a note, and whether it is progress (standard
// output) or a problem (standard error).
std::string ExtractNoteLine(const ExtractNote& note);
bool IsExtractProgress(const ExtractNote& note);
// Notes worded onto `out` (progress) and `err` (problems), one line each.
ExtractNotes ExtractNotesTo(std::ostream& out, std::ostream& err);

}  // namespace zb::kit
