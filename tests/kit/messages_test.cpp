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

TEST(PackWords, ArchiveProblemsAndStoredEntries) {
  auto problem = [](PackProblem::Code code, std::string detail, bool oldKept) {
    PackProblem p;
    p.code = code;
    p.name = "T\x01.LZH";
    p.detail = std::move(detail);
    p.oldKept = oldKept;
    return PackProblemLine(p);
  };
  EXPECT_EQ(problem(PackProblem::kArchiveUnopened, "Permission denied", false), "LHA: T^A.LZH: Permission denied");
  EXPECT_EQ(problem(PackProblem::kNoArchiveFile, "", false), "LHA: T^A.LZH: keine Archivdatei");
  EXPECT_EQ(problem(PackProblem::kArchiveUnwritable, "Read-only file system", false),
            "LHA: T^A.LZH: kann nicht geschrieben werden: Read-only file system");
  EXPECT_EQ(problem(PackProblem::kWriteFailed, "No space left on device", true),
            "LHA: Schreibfehler: No space left on device, T^A.LZH bleibt unverändert");
  EXPECT_EQ(problem(PackProblem::kArchiveUnreplaced, "Busy", false),
            "LHA: T^A.LZH: kann nicht ersetzt werden: Busy, T^A.LZH nicht angelegt");

  EXPECT_EQ(PackedEntryLine({"SUB/", PackedEntry::kDirectory, 100}), "SUB/  Verzeichnis");
  EXPECT_EQ(PackedEntryLine({"A.TXT", PackedEntry::kStored, 100}), "A.TXT  gespeichert");
  EXPECT_EQ(PackedEntryLine({"B.TXT", PackedEntry::kPacked, 42}), "B.TXT  gepackt auf 42 %");
}

}  // namespace
}  // namespace zb::kit
