// The program's help texts, in UTF-8; they are turned into CP437 when shown.
#include "core/help.h"

namespace zb {

const char* HelpText(int number) {
  static const char* const kTexts[13] = {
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
  };
  return number >= 1 && number <= 13 ? kTexts[number - 1] : "";
}

const char* MainMenuHelp(int item) {
  switch (item) {
    case 1:
      return "^~Dateien/Verzeichnisse packen~||Hier gelangen Sie in ein anderes|Menu,das mit weiteren "
             "Menu-Punkte.|~Weitere Tastenbelegung:~|~[F2]~ Programierer-Daten.|~[F3]~ Danksagungen.";
    case 2:
      return "^~Bearbeiten von einem Archiv~||Hiermit können Sie ein Archiv|entpacken (auch Multi-Volume "
             "von|Diskette(n),kopieren,umbenennen|und löschen.";
    case 3:
      return "^~Umwandeln in eine EXE-Datei~||Hiermit packen Sie ein Archiv in|eine selbstentpackende "
             "EXE-Datei|um,die sich beim ersten Aufruf selber|entpackt.Das Originalarchiv bleibt|erhalten.";
    case 4:
      return "^~Archivinhalt betrachten~||Sie bekommen alle Dateien die sich|in dem gewählten Archiv "
             "befinden|angezeigt.";
    case 5:
      return "^~Verzeichnis wechseln~||Hiermit können Sie in das zu|packende Verzeichnis wechseln.";
    case 7:
      return "^~Programm verlassen~||Sie beenden das Programm|Zorbel-Box.";
    default:
      return nullptr;
  }
}

const char* PackMenuHelp(int item) {
  switch (item) {
    case 1:
      return "^~Verzeichnis packen~||Hiermit packen Sie das aktuelle Verzeichnis|in dem Sie sich "
             "befinden.Es erfolgt eine |Abfrage ob mit oder ohne Unterverzeichnisse,|und wohin gepackt "
             "werden soll|Als Archivname wird der aktuelle Verzeichnis-|Name vorgeschlagen.";
    case 2:
      return "^~Einzelne Dateien packen~||Durch ein Auswahl-Menu können Sie|einzelne Dateien makieren "
             "und zu |einem Archiv zusammenpacken.";
    case 3:
      return "^~Backup auf Diskette(n)~||Mit diesem Menu-Punkt machen Sie ein|Backup vom aktuellen "
             "Verzeichnis |inklusive allen Unterverzeichnissen |auf Diskette(n).";
    case 4:
      return "^~Disketten formatieren~||Hier werden Disketten formatiert um |einem Datenverlust bei "
             "Bachups wegen|defekten Disketten vorzubeugen.";
    case 5:
      return "^~Programm-Einstellungen~||Wenn Sie Fragen zu den Voreinstellungen|haben,lesen Sie bitte "
             "die LIESMICH.DOC|die im Programmpacket enthalten ist.";
    case 7:
      return "^~Zurück zum Hauptmenu~||Sie kommen zurück zum|Hauptmenu.";
    default:
      return nullptr;
  }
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
