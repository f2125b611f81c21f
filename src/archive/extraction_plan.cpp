/*
 * Sorts the tagged records of an archive reader into lists, then picks one outcome from those
 * lists. ParseEntryLook builds the EntryLook and PlanExtraction judges it without touching a disk.
 * The parser leaves `stopped` alone, so it must be set in the look before the planning.
 */
#include "archive/extraction_plan.h"

#include <algorithm>

namespace zb {

EntryLook ParseEntryLook(std::string_view records) {
  EntryLook look;
  // Takes the text up to the next NUL off the front of `records`. A last text without its NUL
  // counts whole, and an exhausted input gives an empty text.
  auto next = [&records]() {
    const size_t end = std::min(records.find('\0'), records.size());
    std::string text(records.substr(0, end));
    records.remove_prefix(std::min(records.size(), end + 1));
    return text;
  };
  while (!records.empty()) {
    std::string record = next();
    if (record.empty()) continue;
    const char tag = record[0];
    record.erase(0, 1);
    switch (tag) {
      case 'F':
      case 'D': look.entries.push_back(std::move(record)); break;
      case 'L': look.links.push_back(std::move(record)); break;
      case 'X': look.outside.push_back(std::move(record)); break;
      case 'R': look.replaced.push_back(std::move(record)); break;
      case 'W': look.throughLink.emplace_back(std::move(record), next()); break;
      // The second text must be taken off too, or its first byte would be read as a tag.
      case 'B': next(); break;  // a file in a directory's way: the extractor names it
      case 'V': look.missingVolume = std::move(record); break;
      case 'E':
        look.readable = false;
        look.error = std::move(record);
        break;
      default:
        // A record this program does not know: not read completely.
        look.readable = false;
        break;
    }
  }
  return look;
}

ExtractionPlan PlanExtraction(const EntryLook& look, const std::string& target, bool confirm, bool fromDiskette) {
  ExtractionPlan plan;
  plan.step = ExtractionPlan::Step::kRefuse;
  if (look.stopped) {
    plan.refusal = ExtractionPlan::Refusal::kStopped;
  } else if (!look.readable) {
    plan.refusal = ExtractionPlan::Refusal::kUnreadable;
    plan.entry = look.error;
  } else if (!look.missingVolume.empty() && !fromDiskette) {
    // Shares the refusal of an unreadable archive; only the text in `entry` tells the two apart.
    plan.refusal = ExtractionPlan::Refusal::kUnreadable;
    plan.entry = "der Folgeband " + look.missingVolume + " fehlt";
  } else if (!look.outside.empty()) {
    plan.refusal = ExtractionPlan::Refusal::kOutside;
    plan.entry = look.outside[0];
  } else if (!look.links.empty()) {
    plan.refusal = ExtractionPlan::Refusal::kLinkEntry;
    plan.entry = look.links[0];
  } else if (!look.throughLink.empty()) {
    plan.refusal = ExtractionPlan::Refusal::kThroughLink;
    plan.entry = look.throughLink[0].first;
    std::string where = look.throughLink[0].second;
    // Target "C:\OUT" and link "a/b" give "C:\OUT\a\b".
    std::replace(where.begin(), where.end(), '/', '\\');
    plan.where = target;
    if (!plan.where.empty() && plan.where.back() != '\\') plan.where += '\\';
    plan.where += where;
  } else {
    plan.replaced = look.replaced;
    // A missing volume gets this far only with `fromDiskette`; `replaced` is filled even then, but
    // the step is kExtract.
    const bool askFirst = confirm && !plan.replaced.empty() && look.missingVolume.empty();
    plan.step = askFirst ? ExtractionPlan::Step::kAsk : ExtractionPlan::Step::kExtract;
  }
  return plan;
}

}  // namespace zb
