/*
 * Defines the main menu and the pack submenu as constant tables and builds the toolkit's menus
 * from them. A line's position in its table, counted from 1, is the choice number that MenuChoose
 * yields and MenuItemAt turns back into the line with its action and help. The first main line
 * opens the submenu, which loops here until its last line is chosen, while the main loop runs the
 * main menu's actions. Key hooks show help for the line they are given.
 */
#include "shell/menus.h"

#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"
#include "platform/video/keys.h"
#include "shell/main_loop.h"

#include <string>

namespace zb {

namespace {

// A menu as both of the program's menus are set up: one pick per line,
// hotkeys by first capital letter, style 5, five blank columns of margin.
toolkit::Menu MakeMenu(std::string title, std::span<const MenuItem> items, int left, int top, bool escLeaves,
                       toolkit::MenuKeyHook hook) {
  toolkit::Menu m;
  m.title = std::move(title);
  // Blank lines are added too, so that the toolkit's item numbers stay equal to the table
  // positions MenuItemAt looks up.
  for (const MenuItem& item : items) m.items.push_back(Cp(item.text));
  m.picksPerLine = 1;
  m.prefixMode = 4;
  m.left = left;
  m.top = top;
  m.style = 5;
  m.margin = 5;
  m.escLeaves = escLeaves;
  m.keyHook = std::move(hook);
  return m;
}

// Declared ahead because PackMenuStep calls it, while its definition has to follow the table it
// reads.
toolkit::Menu PackMenu(Program& p);

// The description step before packing: the editor, then the screen it found.
void DescriptionStep(Program& p) {
  // Anything but "1" skips the editor, and the packing step follows directly.
  if (p.state.settings.AskDescription != "1") return;
  EditDescription(p);
  p.tk.RestoreScreen(kDescriptionSlot);
}

void PackDirectoryStep(Program& p) {
  DescriptionStep(p);
  PackDirectory(p);
}

void PackSelectedStep(Program& p) {
  DescriptionStep(p);
  PackSelectedFilesWith(p, PackMarkedOntoDiskettes);
}

void PackMenuStep(Program& p) {
  // The menu lives only for this visit; the line last chosen is remembered in the program state
  // instead.
  toolkit::Menu pack = PackMenu(p);
  PackSubmenu(p, pack);
}

// The order matters: MainMenuKeyHook ties F2 and F3 to item 1, the line whose help announces them.
// The blank line has neither action nor help but still takes a number, so the leaving line is 7,
// not 6.
constexpr MenuItem kMainMenu[] = {
    {"Dateien/Verzeichnisse packen ", PackMenuStep, false,
     "^~Dateien/Verzeichnisse packen~||Hier gelangen Sie in ein anderes|Menu,das mit weiteren "
     "Menu-Punkte.|~Weitere Tastenbelegung:~|~[F2]~ Programierer-Daten.|~[F3]~ Danksagungen."},
    {"Bearbeiten von einem Archiv", ArchiveActions, false,
     "^~Bearbeiten von einem Archiv~||Hiermit können Sie ein Archiv|entpacken (auch Multi-Volume "
     "von|Diskette(n),kopieren,umbenennen|und löschen."},
    {"Umwandeln in eine EXE-Datei", ConvertToSfx, false,
     "^~Umwandeln in eine EXE-Datei~||Hiermit packen Sie ein Archiv in|eine selbstentpackende "
     "EXE-Datei|um,die sich beim ersten Aufruf selber|entpackt.Das Originalarchiv bleibt|erhalten."},
    {"Archivinhalt betrachten", ListArchive, false,
     "^~Archivinhalt betrachten~||Sie bekommen alle Dateien die sich|in dem gewählten Archiv "
     "befinden|angezeigt."},
    {"Verzeichnis wechseln", ChangeDirectory, false,
     "^~Verzeichnis wechseln~||Hiermit können Sie in das zu|packende Verzeichnis wechseln."},
    {"", nullptr, false, nullptr},
    {"Programm verlassen", nullptr, true, "^~Programm verlassen~||Sie beenden das Programm|Zorbel-Box."},
};

// Adding or removing a line moves the last one, and kBackToMainMenu has to follow it. It is 7
// here, index 6, the one line marked as leaving.
constexpr MenuItem kPackMenu[] = {
    {"Verzeichnis packen", PackDirectoryStep, false,
     "^~Verzeichnis packen~||Hiermit packen Sie das aktuelle Verzeichnis|in dem Sie sich "
     "befinden.Es erfolgt eine |Abfrage ob mit oder ohne Unterverzeichnisse,|und wohin gepackt "
     "werden soll|Als Archivname wird der aktuelle Verzeichnis-|Name vorgeschlagen."},
    {"Einzelne Dateien packen", PackSelectedStep, false,
     "^~Einzelne Dateien packen~||Durch ein Auswahl-Menu können Sie|einzelne Dateien makieren "
     "und zu |einem Archiv zusammenpacken."},
    {"Backup auf Diskette(n)", BackupToDiskettes, false,
     "^~Backup auf Diskette(n)~||Mit diesem Menu-Punkt machen Sie ein|Backup vom aktuellen "
     "Verzeichnis |inklusive allen Unterverzeichnissen |auf Diskette(n)."},
    {"Disketten formatieren", FormatDiskette, false,
     "^~Disketten formatieren~||Hier werden Disketten formatiert um |einem Datenverlust bei "
     "Bachups wegen|defekten Disketten vorzubeugen."},
    {"Programm-Einstellungen", EditSettings, false,
     "^~Programm-Einstellungen~||Wenn Sie Fragen zu den Voreinstellungen|haben,lesen Sie bitte "
     "die LIESMICH.DOC|die im Programmpacket enthalten ist."},
    {"", nullptr, false, nullptr},
    {"Zurück zum Hauptmenü", nullptr, true, "^~Zurück zum Hauptmenu~||Sie kommen zurück zum|Hauptmenu."},
};

// An operation of the submenu that is done sets the choice to its last
// line, which leaves.
static_assert(kPackMenu[kBackToMainMenu - 1].leaves);

void ShowMenuHelp(Program& p, std::span<const MenuItem> items, int item) {
  const MenuItem* line = MenuItemAt(items, item);
  // A number outside the table and a line without help, such as the blank one, show nothing.
  if (line && line->help) p.tk.MessageBox(" Hilfe ", Cp(line->help));
}

toolkit::Menu PackMenu(Program& p) {
  // The hook holds the program by reference, so the program must outlive the menu. The key is
  // passed on by value and stays unchanged for the toolkit.
  return MakeMenu(Cp("Bitte auswählen"), kPackMenu, 40, 9, true,
                  [&p](int& key, int item, int&) { PackMenuKeyHook(p, key, item); });
}

}  // namespace

Menus BuildMenus(Program& p) {
  Menus m;
  // This title is passed without Cp, unlike the pack menu's: its ü is already written as the CP437
  // byte 0x81.
  m.main = MakeMenu(" Zorbel-Box V3.2 - Shell f\x81r Packer ", kMainMenu, 0, 3, false,
                    [&p](int& key, int item, int&) { MainMenuKeyHook(p, key, item); });
  m.pack = PackMenu(p);
  return m;
}

void PackSubmenu(Program& p, toolkit::Menu& packMenu) {
  ProgramState& s = p.state;
  for (;;) {
    p.tk.MenuChoose(packMenu, true, s.PackSubmenuChoice, s.MenuResult);
    if (s.MenuResult != 0) s.PackSubmenuChoice = kBackToMainMenu;
    const MenuItem* item = MenuItemAt(kPackMenu, s.PackSubmenuChoice);
    if (item && item->action) item->action(p);
    if (s.PackSubmenuChoice == kBackToMainMenu) return;
  }
}

std::span<const MenuItem> MainMenuItems() { return kMainMenu; }
std::span<const MenuItem> PackMenuItems() { return kPackMenu; }

const MenuItem* MenuItemAt(std::span<const MenuItem> items, int number) {
  // The lower bound is tested first, since 0 or a negative number would wrap to a huge index when
  // cast. With seven lines, 7 gives index 6, while 0 and 8 give null.
  return number >= 1 && static_cast<size_t>(number) <= items.size() ? &items[static_cast<size_t>(number) - 1]
                                                                      : nullptr;
}

// F2 and F3 do nothing on lines other than the first; F1 works on each line that has help.
void MainMenuKeyHook(Program& p, int key, int item) {
  if (key == video::kKeyF1) {
    ShowMenuHelp(p, kMainMenu, item);
  } else if (key == video::kKeyF2 && item == 1) {
    p.tk.MessageBox(" ADRESSE ", Cp(AddressText()));
  } else if (key == video::kKeyF3 && item == 1) {
    ShowAcknowledgements(p);
  }
}

void PackMenuKeyHook(Program& p, int key, int item) {
  if (key == video::kKeyF1) ShowMenuHelp(p, kPackMenu, item);
}

}  // namespace zb
