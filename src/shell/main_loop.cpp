#include "shell/main_loop.h"

#include "config/config_file.h"
#include "platform/dos/dos.h"
#include "core/format.h"
#include "core/help.h"
#include "shell/main_screen.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

// A menu as both of the program's menus are set up: one pick per line,
// hotkeys by first capital letter, style 5, five blank columns of margin.
toolkit::Menu MakeMenu(std::string title, std::vector<std::string> items, int left, int top,
                       bool escLeaves, toolkit::MenuKeyHook hook) {
  toolkit::Menu m;
  m.title = std::move(title);
  m.items = std::move(items);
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

}  // namespace

Menus BuildMenus(Program& p) {
  Menus m;
  m.main = MakeMenu(" Zorbel-Box V3.2 - Shell f\x81r Packer ",
                    {"Dateien/Verzeichnisse packen ", "Bearbeiten von einem Archiv",
                     "Umwandeln in eine EXE-Datei", "Archivinhalt betrachten", "Verzeichnis wechseln", "",
                     "Programm verlassen"},
                    0, 3, false, [&p](int& key, int item, int&) { MainMenuKeyHook(p, key, item); });
  m.pack = MakeMenu(Cp("Bitte auswählen"),
                    {"Verzeichnis packen", "Einzelne Dateien packen", "Backup auf Diskette(n)",
                     "Disketten formatieren", "Programm-Einstellungen", "", Cp("Zurück zum Hauptmenü")},
                    40, 9, true, [&p](int& key, int item, int&) { PackMenuKeyHook(p, key, item); });
  return m;
}

void ClockHook(Program& p) {
  if (p.state.settings.ShowClock != "1") return;
  dos::DateTime now = p.dos.Now();
  std::string time = TimeText(now.hour, now.minute, now.second);
  p.tk.WriteMarked(3, 25, 30, 31, "~~" + time);
  p.tk.WriteAt(3, 25, time);
}

void ChangeDirectory(Program& p) {
  p.tk.SetPickerHelp([&p] { ShowHelp(p, kHelpChangeDirectory); });
  std::string chosen = p.tk.PickDirectory(p.dos, "", "");
  // A directory that cannot be entered leaves the current one as it is.
  if (!chosen.empty()) p.dos.ChangeDriveAndDir(chosen);
}

namespace {

// The description step before packing: the editor, then the screen it found.
void DescriptionStep(Program& p) {
  if (p.state.settings.AskDescription != "1") return;
  EditDescription(p);
  p.tk.RestoreScreen(kDescriptionSlot);
}

}  // namespace

void PackSubmenu(Program& p, toolkit::Menu& packMenu) {
  ProgramState& s = p.state;
  for (;;) {
    p.tk.MenuChoose(packMenu, true, s.PackSubmenuChoice, s.MenuResult);
    if (s.MenuResult != 0) s.PackSubmenuChoice = kBackToMainMenu;
    switch (s.PackSubmenuChoice) {
      case 1:
        DescriptionStep(p);
        PackDirectory(p);
        break;
      case 2:
        DescriptionStep(p);
        PackSelectedFiles(p);
        break;
      case 3:
        BackupToDiskettes(p);
        break;
      case 4:
        FormatDiskette(p);
        break;
      case 5:
        EditSettings(p);
        break;
      default:
        break;
    }
    if (s.PackSubmenuChoice == kBackToMainMenu) return;
  }
}

int RunProgram(Program& p) {
  ProgramState& s = p.state;
  toolkit::Toolkit& tk = p.tk;
  tk.ResetVideoMode();
  if (!DrawMainScreen(p)) return 1;
  EnsureCommentFile(p);
  tk.ShowMouse();
  Menus menus = BuildMenus(p);
  tk.SaveScreen(kMainScreenSlot);
  s.MainChoice = 1;
  s.PackSubmenuChoice = 1;
  tk.SetIdleHook([&p] { ClockHook(p); });

  for (;;) {
    tk.SetFastTypematic();
    LoadSettings(p);
    tk.RestoreScreen(kMainScreenSlot);
    if (s.settings.CountSubdirs == "1") {
      SumDirTree(p, WalkEnd::kAtKey);
    } else {
      SumDirFiles(p, WalkEnd::kAtKey);
    }
    DrawDirPanel(p);
    DetectSubdirs(p);
    tk.MenuChoose(menus.main, false, s.MainChoice, s.MenuResult);
    switch (s.MainChoice) {
      case 1:
        PackSubmenu(p, menus.pack);
        break;
      case 2:
        ArchiveActions(p);
        break;
      case 3:
        ConvertToSfx(p);
        break;
      case 4:
        ListArchive(p);
        break;
      case 5:
        ChangeDirectory(p);
        break;
      case 7:
        tk.ResetVideoMode();
        tk.Flush();
        return 0;
      default:
        break;
    }
  }
}

}  // namespace zb
