#include "kit/messages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zb::kit {
namespace {

TEST(SfxMadeWords, EachOutcomeHasItsLineOnItsStream) {
  struct Case {
    SfxMade made;
    const char* line;
  } cases[] = {
      {{SfxMade::kMade, "", 3}, "T.EXE erstellt (3 Einträge)"},
      {{SfxMade::kProgramExists, "", 0}, "Selbstentpacker: T.EXE gibt es schon"},
      {{SfxMade::kArchiveUnreadable, "No such file or directory", 0},
       "Selbstentpacker: T.RAR kann nicht gelesen werden: No such file or directory"},
      {{SfxMade::kArchiveFailsTest, "ist beschädigt (abgeschnitten)", 0},
       "Selbstentpacker: T.RAR ist beschädigt (abgeschnitten) - kein Programm erstellt"},
      {{SfxMade::kProgramUnwritable, "No space left on device", 0},
       "Selbstentpacker: T.EXE kann nicht geschrieben werden: No space left on device"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    const bool made = c.made.outcome == SfxMade::kMade;
    EXPECT_EQ(ReportSfxMade(c.made, "T.RAR", "T.EXE", out, err), made ? kSfxOk : kSfxFailed) << c.line;
    EXPECT_EQ((made ? out : err).str(), std::string(c.line) + "\n");
    EXPECT_EQ((made ? err : out).str(), "");
  }
}

}  // namespace
}  // namespace zb::kit
