#include "kit/messages.h"

#include <ostream>

namespace zb::kit {

std::string SfxMadeLine(const SfxMade& made, const std::string& archive, const std::string& program) {
  const std::string who = "Selbstentpacker: ";
  switch (made.outcome) {
    case SfxMade::kMade: return program + " erstellt (" + std::to_string(made.entries) + " Einträge)";
    case SfxMade::kProgramExists: return who + program + " gibt es schon";
    case SfxMade::kArchiveUnreadable: return who + archive + " kann nicht gelesen werden: " + made.detail;
    case SfxMade::kArchiveFailsTest: return who + archive + " " + made.detail + " - kein Programm erstellt";
    case SfxMade::kProgramUnwritable: return who + program + " kann nicht geschrieben werden: " + made.detail;
  }
  return who + program;
}

int ReportSfxMade(const SfxMade& made, const std::string& archive, const std::string& program, std::ostream& out,
                  std::ostream& err) {
  const bool ok = made.outcome == SfxMade::kMade;
  (ok ? out : err) << SfxMadeLine(made, archive, program) << "\n";
  return ok ? kSfxOk : kSfxFailed;
}

}  // namespace zb::kit
