// The safety rules of an extraction, decided before anything is written on
// what the kit's reader says the extraction would meet (kitentries: the
// same reader and the same rules for where an entry lands that the
// extraction then uses): refuse the archive, ask before files are
// replaced, or extract.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

// kitentries' records, one tag byte, a text and NUL each (W and B carry a
// second text, the place, and E the reason the archive cannot be read).
struct EntryLook {
  std::vector<std::string> entries;   // F files and D directories
  std::vector<std::string> links;     // L link entries
  std::vector<std::string> outside;   // X names that leave the target
  std::vector<std::string> replaced;  // R files in the target that would be replaced
  std::vector<std::pair<std::string, std::string>> throughLink;  // W entry, the link on its way
  std::string missingVolume;          // V: a later volume that is not there
  bool readable = true;               // false: the reader could not read it all
  std::string error;                  // E: why
  bool stopped = false;               // the user ended the reading (Esc)
};
EntryLook ParseEntryLook(std::string_view records);

struct ExtractionPlan {
  enum class Step { kRefuse, kAsk, kExtract };
  enum class Refusal { kNone, kStopped, kUnreadable, kOutside, kLinkEntry, kThroughLink };
  Step step = Step::kExtract;
  Refusal refusal = Refusal::kNone;
  std::string entry;  // the entry the refusal names (or the reader's reason)
  std::string where;  // the link on its way, a DOS path
  std::vector<std::string> replaced;  // what the question names, all of it
};

// The plan for extracting into the DOS directory `target` (ending in a
// backslash or not) with confirmations on (`confirm`) or off. The first
// rule that holds decides: a reading the user ended, an unreadable
// archive, a name outside the
// target, a link entry, an entry whose way meets a link are refused; with
// confirmations on, files to replace are asked about first.
// A later volume that is not there refuses the archive too, unless it
// comes from the diskette drive (`fromDiskette`): the volumes there come
// in one by one at arj's prompt, arj can write only into a private
// directory, and the kit's extractor places what it made, never through a
// link. Nobody knows beforehand which files the later volumes replace, so
// the program asks nothing: the extractor asks about each file as it
// places it.
ExtractionPlan PlanExtraction(const EntryLook& look, const std::string& target, bool confirm,
                              bool fromDiskette = false);

}  // namespace zb
