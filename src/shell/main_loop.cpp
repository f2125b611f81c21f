#include "shell/main_loop.h"

#include "config/config_file.h"
#include "floppy/diskette_drive.h"
#include "platform/dos/dos.h"
#include "core/format.h"
#include "core/help.h"
#include "shell/menus.h"
#include "shell/main_screen.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

void ClockHook(Program& p) {
  if (p.state.settings.ShowClock != "1") return;
  dos::DateTime now = p.dos.Now();
  std::string time = TimeText(now.hour, now.minute, now.second);
  // This is where DrawMainScreen puts the F1 hint, so the clock covers it.
  p.tk.WriteMarked(3, 25, 30, 31, "~~" + time);
  p.tk.WriteAt(3, 25, time);
}

void ChangeDirectory(Program& p) {
  p.tk.SetPickerHelp([&p] { ShowHelp(p, kHelpChangeDirectory); });
  // An empty result changes nothing. CurrentDir is not set here, as DrawDirPanel reads the
  // directory anew on the next pass.
  std::string chosen = p.tk.PickDirectory(p.dos, "", "");
  // A directory that cannot be entered leaves the current one as it is.
  if (!chosen.empty()) p.dos.ChangeDriveAndDir(chosen);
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
    FollowDiskette(p);
    LoadSettings(p);
    tk.RestoreScreen(kMainScreenSlot);
    // The menu shows while the walk runs: a key pressed then ends the walk
    // and goes to the menu already on the screen.
    tk.DrawMenu(menus.main, s.MainChoice);
    tk.Flush();
    if (s.settings.CountSubdirs == "1") {
      SumDirTree(p, WalkEnd::kAtKey);
    } else {
      SumDirFiles(p, WalkEnd::kAtKey);
    }
    DrawDirPanel(p);
    DetectSubdirs(p);
    tk.MenuChoose(menus.main, false, s.MainChoice, s.MenuResult);
    const MenuItem* item = MenuItemAt(MainMenuItems(), s.MainChoice);
    if (item && item->leaves) {
      tk.ResetVideoMode();
      tk.Flush();
      return 0;
    }
    if (item && item->action) item->action(p);
  }
}

}  // namespace zb
