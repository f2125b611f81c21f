/*
 * Builds the program's own notices: the packer field is written straight to the status line, while
 * the refusals assemble a text and pass it to one shared error box.
 */
#include "core/messages.h"

#include <string>

#include "platform/toolkit/toolkit.h"
#include "core/texts.h"

namespace zb {

void WritePackerStatus(Program& p) {
  constexpr size_t kNameColumns = 5;
  std::string name = FitText(p.state.CurrentPacker, kNameColumns);
  // Pads short names, so "RAR" gets two blanks while "LIMIT" fills the field. Escaping comes
  // afterwards, so that cutting and padding count the name's own characters.
  name.resize(kNameColumns, ' ');
  p.tk.WriteMarked(65, 25, 30, 31, "~PACKER: ~" + EscapeMarks(name));
}

void ShowError(Program& p, const std::string& text) { p.tk.MessageBox(" Fehler ", text); }

std::string DosErrorText(int code) {
  switch (code) {
    case 2: return Cp("Datei nicht gefunden");
    case 3: return Cp("Verzeichnis nicht gefunden");
    case 4: return Cp("zu viele offene Dateien");
    case 5: return Cp("Zugriff verweigert");
    case 15: return Cp("ungültiges Laufwerk");
    case 17: return Cp("anderes Laufwerk");
    case 19: return Cp("Datenträger schreibgeschützt");
    case 21: return Cp("Laufwerk nicht bereit");
    case 29: return Cp("Schreibfehler");
    case 30: return Cp("Lesefehler");
    case 39: return Cp("Datenträger voll");
    case 80: return Cp("Datei existiert bereits");
    // A code without words of its own still shows its number, as in "DOS-Fehler 99".
    default: return Cp("DOS-Fehler ") + std::to_string(code);
  }
}

void RefuseUnknownPacker(Program& p) {
  ShowError(p, Cp("^Unbekannter Packer: ") + EscapeMarks(p.state.CurrentPacker));
}

void RefuseReadOnly(Program& p, const std::string& kind, ReadOnlyAction action) {
  const std::string what = action == ReadOnlyAction::kPack
                               ? "^Gepackt wird mit ARJ, LHA, RAR, PKZIP, PKARC oder LIMIT."
                               : "^Selbstentpackend werden nur ARJ-, LHA- und RAR-Archive.";
  // Appended piece by piece: gcc 12 misjudges a chain of + on a literal.
  std::string text = "^";
  // Only the inserted kind is escaped; the fixed pieces keep their "^" and "|" as layout marks.
  text += EscapeMarks(kind);
  text += Cp("-Archive werden nur aufgelistet und entpackt.|");
  text += Cp(what);
  text += Cp("|^Es wurde nichts ausgeführt.");
  ShowError(p, text);
}

}  // namespace zb
