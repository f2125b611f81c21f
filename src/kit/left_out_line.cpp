/*
 * Words a skipped entry as one German line, path first and reason in parentheses, and an
 * unreadable directory as a line of another shape; both only build text and leave the printing to
 * the caller.
 */
#include "kit/left_out_line.h"

namespace zb::kit {

std::string LeftOutLine(const LeftOut& item) {
  const char* why = "";
  switch (item.reason) {
    case LeftOutReason::kLinkOutside: why = "Verknüpfung auf eine Datei außerhalb der Laufwerke"; break;
    case LeftOutReason::kLinkToDir: why = "Verknüpfung auf ein Verzeichnis"; break;
    case LeftOutReason::kLinkDangling: why = "Verknüpfung ohne Ziel"; break;
    case LeftOutReason::kSpecial: why = "weder Datei noch Verzeichnis"; break;
    case LeftOutReason::kUnreadable: why = "Verzeichnis nicht lesbar"; break;
    case LeftOutReason::kUnreadableFile: why = "Datei nicht lesbar"; break;
    case LeftOutReason::kArjVolumes: why = "arj kann Diskettenarchive mit einem Punkt am Namensanfang nicht entpacken"; break;
    case LeftOutReason::kDiskette: why = "Laufwerk A: selbst"; break;
    case LeftOutReason::kNotFound: why = "nicht gefunden"; break;
  }
  // With path A.TXT and kNotFound this gives "Nicht gepackt: A.TXT (nicht gefunden)".
  return "Nicht gepackt: " + OneLine(item.path) + " (" + why + ")";
}

std::string UnreadableDirectoryLine(const std::string& dir) { return dir + ": Verzeichnis kann nicht gelesen werden"; }

}  // namespace zb::kit
