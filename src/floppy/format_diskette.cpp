// The diskette formatter: a warning and a confirmation, then every track of
// the 1.44 MB diskette in drive A: through the disk BIOS, then the boot
// sector, both FATs and the root directory, with the progress and the
// outcome on the format screen. A: is one diskette: after the format its
// folder is empty too.
#include <cctype>
#include <string>

#include "floppy/drive_a.h"
#include "floppy/format_screen.h"
#include "floppy/floppy_texts.h"
#include "pack/notices.h"
#include "pack/runner.h"
#include "platform/bios/disk_bios.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/disk_layout.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

// The one drive the formatter knows.
constexpr char kDriveName[] = "A:";

uint8_t DriveNumber() {
  return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(kDriveName[0])) - 'A');
}

void DrawWarning(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  tk.DrawBox(5, 3, 76, 23, 127, 112, 1);
  tk.WriteMarked(10, 5, 116, 116, "~HINWEIS:~");
  tk.WriteMarked(10, 7, 127, 116, "~Durch Fehlern auf Disketten die nicht richtig formatiert sind,~");
  tk.WriteMarked(10, 8, 127, 112, "~kann auch das beste Backup versagen und es lassen sich die~");
  tk.WriteMarked(10, 9, 127, 112,
                 Cp("~Daten nicht mehr zurück sichern.Darum Investieren Sie vor jedem~"));
  tk.WriteMarked(10, 10, 127, 112, "~Backup die Zeit,die Disketten neu zu Formatieren.~");
  tk.WriteMarked(8, 11, 112, 116, DashLine());
  tk.WriteMarked(12, 12, 116, 112, Cp("~    ACHTUNG! Alle Daten auf Diskette werden gelöscht !!~"));
}

void DrawFormatScreen(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  tk.DrawBox(5, 3, 76, 23, 127, 112, 1);
  tk.WriteMarked(10, 5, 116, 116, "~DISKETTEN-FORMATIERUNG~");
  tk.WriteMarked(10, 8, 127, 116, "~Laufwerk A: wird formatiert   :~ 1.4 Megabyte 80 Spuren 2 Seiten~");
  tk.WriteMarked(10, 10, 127, 112, "~Status von Spuren und Seite   : ");
  tk.WriteMarked(42, 10, 116, 112, "~Spur :       Seite :");
  tk.WriteMarked(8, 11, 112, 116, DashLine());
  tk.WriteMarked(25, 13, 127, 116, "~Statusbericht der Formatierung~");
  tk.WriteMarked(32, 16, 116, 116, "~Bitte warten....~");
}

}  // namespace

void FormatDiskette(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  ProgramState& s = p.state;

  tk.SaveScreen(kOperationSlot);
  tk.HideCursor();
  DrawWarning(p);

  InstallHelp(p, kHelpFormat);
  const toolkit::ChoiceResult answer = tk.PromptChoice(18, 13, "Formatieren", "", "Ja|Nein", 1);
  if (answer.cancelled || answer.number == 2) {
    s.PackSubmenuChoice = kBackToMainMenu;
    return;
  }
  if (answer.number != 1) return;

  DrawFormatScreen(p);

  if (p.dos.DiskSize(kDriveName[0]) == -1) {
    NoticeNoDiskette(p);
    s.PackSubmenuChoice = kBackToMainMenu;
    tk.RestoreScreen(kOperationSlot);
    return;
  }

  // Refusals before SetMediaType leave the drive and the 1Eh vector alone,
  // and the submenu open.
  bios::DiskBios diskBios(p.disk, p.dos);
  const uint8_t drive = DriveNumber();
  const uint8_t driveType = diskBios.GetDriveType(drive);
  if (driveType == bios::kDriveNone) {
    tk.WriteMarked(31, 18, 116, 116, "~Kein Laufwerk A:~");
    return;
  }
  bios::DriveParams params;
  bios::FormatInfo info;
  if (!bios::SelectDiskFormat(driveType, params, info)) {
    tk.WriteMarked(31, 18, 116, 116, "~falsches Disk-Format~");
    return;
  }
  // A device the system has mounted is never written; nor is A:'s folder
  // emptied where it holds another drive or the program.
  if (p.disk.InUse()) {
    tk.WriteMarked(28, 18, 116, 116, Cp("~Diskette ist eingehängt !~"));
    return;
  }
  if (DriveFolderHoldsOthers(p.dos)) {
    tk.WriteMarked(20, 18, 116, 116, Cp("~Ordner von A: enthält andere Laufwerke !~"));
    return;
  }
  if (MountBelowDriveFolder(p.dos)) {
    tk.WriteMarked(16, 18, 116, 116, Cp("~Im Ordner von A: ist ein Datenträger eingehängt !~"));
    return;
  }

  ImageGrowth growth(p.dos);
  diskBios.SetMediaType(drive, params);
  diskBios.InstallParamTable(params);

  FormatProgressScreen screen(tk, p.out);
  bool ok = bios::FormatTracks(diskBios, drive, params, screen);
  if (ok) {
    tk.WriteMarked(26, 16, 116, 116, "~Bearbeite Bootsektor und FAT~");
    tk.Flush();
    ok = bios::WriteSystemArea(diskBios, drive, params, info);
  }
  // The medium is one diskette: what A: shows goes with the format. And
  // "OK" only once everything is on the medium.
  ok = ok && p.disk.Sync() && EmptyDriveFolder(p.dos);
  if (ok) {
    tk.WriteMarked(33, 18, 116, 116, "~Formatierung OK.~");
  } else {
    tk.WriteMarked(21, 18, 116, 116, "~Formatierung wegen Fehler abgebrochen!~");
    const std::string why = growth.Undo();
    if (!why.empty()) tk.WriteMarked((80 - static_cast<int>(toolkit::VisibleLength(why))) / 2 + 1, 20, 116, 116, why);
  }
  tk.WriteMarked(60, 22, 116, 112, "~[ESC]~/ENDE");
  s.PackSubmenuChoice = kBackToMainMenu;
  // The program's parameter table stays installed until the user has seen
  // the outcome.
  p.tk.WaitForEsc();
  diskBios.RestoreParamTable();
}

}  // namespace zb
