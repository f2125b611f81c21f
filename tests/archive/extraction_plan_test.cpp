// The extraction's safety rules as a table: what the kit's reader said the
// extraction would meet, and what the program does about it.
#include "archive/extraction_plan.h"

#include <gtest/gtest.h>

#include "archive/fixture.h"

namespace zb {
namespace {

using testing::Records;
using Step = ExtractionPlan::Step;
using Refusal = ExtractionPlan::Refusal;

TEST(ExtractionPlan, TheFirstRuleThatHoldsDecides) {
  const std::string wayThroughLink = std::string("Wlnk/x\0lnk", 10);
  const struct {
    std::vector<std::string> records;
    bool confirm;
    Step step;
    Refusal refusal;
    std::string entry, where;
    std::vector<std::string> replaced;
  } cases[] = {
      {{"FA.TXT", "DSUB/"}, true, Step::kExtract, Refusal::kNone, "", "", {}},
      {{"FA.TXT", "RA.TXT", "Fb", "Rsub/B"}, true, Step::kAsk, Refusal::kNone, "", "", {"A.TXT", "sub/B"}},
      {{"FA.TXT", "RA.TXT"}, false, Step::kExtract, Refusal::kNone, "", "", {"A.TXT"}},
      {{"FA.TXT", "X../B", "Lc"}, true, Step::kRefuse, Refusal::kOutside, "../B", "", {}},
      {{"FA.TXT", "Lc", wayThroughLink}, false, Step::kRefuse, Refusal::kLinkEntry, "c", "", {}},
      {{"Flnk/x", "RA.TXT", wayThroughLink}, true, Step::kRefuse, Refusal::kThroughLink, "lnk/x", "C:\\ZIEL\\lnk", {}},
      // A file in a directory's way is left to the extractor, which names it.
      {{"Fa/x", std::string("Ba/x\0a", 6)}, true, Step::kExtract, Refusal::kNone, "", "", {}},
      {{"FA.TXT", "Eist beschädigt"}, true, Step::kRefuse, Refusal::kUnreadable, "ist beschädigt", "", {}},
      {{"FA.TXT", "?neu"}, true, Step::kRefuse, Refusal::kUnreadable, "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records.back());
    const ExtractionPlan plan = PlanExtraction(ParseEntryLook(Records(c.records)), "C:\\ZIEL", c.confirm);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.refusal, c.refusal);
    EXPECT_EQ(plan.entry, c.entry);
    EXPECT_EQ(plan.where, c.where);
    EXPECT_EQ(plan.replaced, c.replaced);
  }
}

TEST(ExtractionPlan, AVolumeNotThereIsRefusedButOnTheDiskette) {
  const EntryLook look = ParseEntryLook(Records({"FA.TXT", "VWORK.A01"}));
  const ExtractionPlan here = PlanExtraction(look, "C:\\ZIEL", true);
  EXPECT_EQ(here.refusal, Refusal::kUnreadable);
  EXPECT_EQ(here.entry, "der Folgeband WORK.A01 fehlt");
  EXPECT_EQ(PlanExtraction(look, "C:\\ZIEL", true, true).step, Step::kExtract);
  // What the later volumes replace is not known: no question for the part
  // that is; the extractor asks about each file as it places it.
  const EntryLook replacing = ParseEntryLook(Records({"FA.TXT", "RA.TXT", "VWORK.A01"}));
  EXPECT_EQ(PlanExtraction(replacing, "C:\\ZIEL", true, true).step, Step::kExtract);
  // The other rules still hold for what was read.
  const EntryLook outside = ParseEntryLook(Records({"X../A", "VWORK.A01"}));
  EXPECT_EQ(PlanExtraction(outside, "C:\\ZIEL", true, true).refusal, Refusal::kOutside);
}

TEST(ExtractionPlan, AnUnreadLookIsRefused) {
  EntryLook look;
  look.readable = false;
  EXPECT_EQ(PlanExtraction(look, "C:\\", true).refusal, Refusal::kUnreadable);
  EXPECT_EQ(PlanExtraction(ParseEntryLook(""), "C:\\", true).step, Step::kExtract);  // an empty archive
  // Esc ended the reading: that is what the refusal says, whatever was read.
  look.stopped = true;
  EXPECT_EQ(PlanExtraction(look, "C:\\", true).refusal, Refusal::kStopped);
}

}  // namespace
}  // namespace zb
