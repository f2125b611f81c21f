// The program's help texts, in UTF-8; they are turned into CP437 when shown.
#include "core/help.h"

namespace zb {

const char* HelpText(int number) {
  static const char* const kTexts[14] = {
      "Das Programm hat Unterverzeichnisse entdeckt und will nun wissen|ob diese mitgepackt werden sollen.",
      "Sie müssen dem zu packenden Archiv einen Namen geben.",
      "Geben das Verzeichnis an wohin die Dateien |entpackt werden sollen. Zum Beispiel C:\\TEST",
      "Geben das Laufwerk und Verzeichnis an|wohin Sie die Dateien Packen wollen|Beispiel: C:\\TEST",
      "Wählen Sie den gewünschten Packer aus, |mit dem Sie die Dateien Packen wollen",
      "Was wollen Sie tun? ~ENTPACKEN,KOPIEREN,|~UMBENENNEN~ oder ~LÖSCHEN.~",
      "Wählen Sie das Laufwerk aus wohin Sie das Archiv ~KOPIEREN~ sichern\" wollen",
      "Sie müssen dem Archiv einen neuen Namen geben.",
      "Wollen Sie das Backup starten...?",
      "Wenn Sie bestätigen, löschen Sie das ausgewählte Archiv",
      "Wählen Sie ein Archiv,das Sie Auflisten möchten",
      "Wollen Sie die Diskette im Laufwerk A:\\ formatieren",
      "Wechseln Sie in das zu packende Verzeichnis und|gehen Sie mit der ~TAB~-Taste auf ~OK~",
      "Auf A: liegt schon ein Backup dieses Namens.|~Ja~ löscht es mit seinen Abbildern und sichert neu,|~Nein~ lässt es, wie es ist, und sichert nichts.",
  };
  return number >= 1 && number <= 14 ? kTexts[number - 1] : "";
}

// The project publishes no postal address, telephone or network address of
// a maker; each line says so rather than inventing one.
const char* AddressText() {
  return "^~Programierer-Daten~||Falls Sie Fragen oder Verbesserungsvorschläge haben,|wenden Sie sich "
         "bitte an folgende Adresse:||"
         "Die Entwickler von Zorbel-Box|"
         "Straße: keine Postanschrift veröffentlicht|"
         "Ort: keine Postanschrift veröffentlicht|"
         "Telefon: keine Telefonnummer veröffentlicht|"
         "Netz: die Fehlerliste des Projekts";
}

}  // namespace zb
