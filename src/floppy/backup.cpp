// The backup of the current directory tree onto diskettes: one ARJ archive
// on A: in volumes of 1440 KB, written by ARJ in the packer window, then
// tested whole by ARJ and, where A: is an image file, each volume written
// into a diskette image of its own.
#include <functional>
#include <string>
#include <vector>

#include "floppy/backup_commands.h"
#include "floppy/diskette_drive.h"
#include "floppy/drive_a.h"
#include "floppy/floppy_texts.h"
#include "floppy/set_images.h"
#include "pack/notices.h"
#include "pack/pack_commands.h"
#include "pack/pack_prompts.h"
#include "pack/packer_job.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "core/dir_size.h"
#include "core/format.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

// A set of the same name already on A: would be updated, not replaced, and
// files deleted since would come back on restore; its images would be
// overwritten. The user decides: Ja deletes it, Nein (or Esc) runs nothing.
// False when the backup must not run.
bool OldSetCleared(Program& p, const std::string& name) {
  const std::string set = SetFileStem(name);
  const size_t volumes = VolumeSet(p.dos, set).size(), images = SetImages(p.dos, set).size();
  if (volumes == 0 && images == 0) return true;
  toolkit::Toolkit& tk = p.tk;
  tk.WriteMarked(10, 21, 127, 116,
                 "~Backup~ " + EscapeMarks(name) + " ~gibt es schon:~ " + std::to_string(volumes) + " ~Datei(en) auf A:,~ " +
                     std::to_string(images) + " ~Abbild(er)~");
  InstallHelp(p, kHelpOldSet);
  const toolkit::ChoiceResult answer =
      tk.PromptChoice(0, 13, Cp(" Altes Backup löschen ? "), "", "Ja|Nein", 2);
  if (answer.cancelled || answer.number != 1) {
    tk.MessageBox(" Hinweis ", Cp("Nichts gesichert: das alte Backup auf A: bleibt, wie es ist."));
    return false;
  }
  if (DeleteVolumeSet(p.dos, set)) return true;
  tk.MessageBox(" Fehler ", Cp("Altes Backup auf A: nicht gelöscht"));
  return false;
}

// The packer's result when it wrote the set but left something out, each
// named in the window (the kit's arj, or arj's own warning).
constexpr int kLeftOut = 1;

// The end message of `operation` ("Backup", "Packen") says whether the set
// can be restored, and that it is not all where something was left out.
std::string EndText(const std::string& operation, int packer, bool tested, bool images) {
  if (packer != 0 && (packer != kLeftOut || !tested)) return EndMessageText(operation, packer);
  if (!tested) return "~" + operation + " nicht in Ordnung: ~ Weiter mit ESC-Taste";
  if (packer == kLeftOut)
    return images ? "~" + operation + Cp(" beendet, nicht alles gepackt: ~ Prüfung OK. Weiter mit ESC-Taste")
                  : "~Nicht alles gepackt, Abbilder fehlerhaft: ~ Weiter mit ESC-Taste";
  if (!images) return "~" + operation + " OK, Abbilder fehlerhaft: ~ Weiter mit ESC-Taste";
  return "~" + operation + Cp(" beendet: ~ Prüfung OK. Weiter mit ESC-Taste");
}

// A set onto A: with ARJ's volumes, guarded: the old set of the name goes
// only on Ja; the set written is tested whole and imaged (or, on a
// diskette drive, put on the diskettes); the end message says what came of
// it, for `operation`. `line` gives the arj line for the set's file name.
// False when nothing ran.
bool PackSetOntoA(Program& p, const std::string& operation, const std::string& name,
                  const std::function<std::string(const std::string& set)>& line) {
  toolkit::Toolkit& tk = p.tk;
  if (!OldSetCleared(p, name)) return false;
  // The set's files on A: by the name given, whatever it holds.
  const std::string set = SetFileStem(name);
  // ARJ writes the volumes and talks to the user itself; then it tests the
  // whole set while the images are made from the volumes; they stay only
  // when the test passes. A diskette drive as A: gets each volume on the
  // diskette in it before arj asks for the next one; no images are made.
  bool tested = false, images = false;
  SetOntoDiskettes ontoDiskettes(set);
  const bool diskettes = DriveAIsDevice(p.dos);
  WatchDuring watch(p, diskettes ? &ontoDiskettes : p.state.Watch);
  const auto testAndImages = [&](int packer) {
    if (packer != 0 && packer != kLeftOut) return packer;
    const std::vector<std::string> volumes = VolumeSet(p.dos, set);
    const bool onDiskettes = !diskettes || ontoDiskettes.Finish(p);
    if (!volumes.empty()) {
      SetImageWriter writer(p, set, volumes);
      tested = RunCommand(p, BackupTestCommand(set)) == 0 && onDiskettes;
      if (tested) {
        images = writer.Finish(p);
      } else {
        writer.Discard();
      }
    }
    tk.Flush();
    return packer;
  };
  const auto end = [&](int packer) {
    std::string text = EndText(operation, packer, tested, images);
    return EndMessage{(80 - static_cast<int>(toolkit::VisibleLength(text))) / 2 + 1, text};
  };
  RunInPackerWindow(p, {.lines = {line(set)},
                        .finish = testAndImages,
                        .end = end,
                        .markBeforeWindow = true});
  return true;
}

}  // namespace

void BackupToDiskettes(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  ProgramState& s = p.state;

  tk.SaveScreen(kOperationSlot);
  s.CurrentPacker = "ARJ";  // whatever the standard packer; the dialog shows it
  s.ArchiveName.clear();
  if (!AskArchiveName(p)) return;

  tk.DrawBox(5, 3, 76, 23, 127, 112, 1);
  tk.WriteMarked(10, 5, 116, 116, "~HINWEIS:~");
  // The path ends inside the frame (column 74): shortened for the display.
  constexpr size_t kBackupPathColumns = 38;
  tk.WriteMarked(10, 7, 127, 116,
                 "~Sie machen ein Backup von:~ " + EscapeMarks(FitPath(s.CurrentDir, kBackupPathColumns)));
  // The whole tree, whatever the panel counts.
  SumCurrentDir(p, true, WalkEnd::kWhole);
  const SizeParts size = SizeWithUnit(s.DirSize);
  s.SizeText = size.number;
  tk.WriteMarked(10, 8, 127, 116,
                 "~mit dem Packer~ " + EscapeMarks(s.CurrentPacker) + Cp("~ .Die Backupgröße beträgt~") +
                     EscapeMarks(s.SizeText) + "~" + size.unit + "~");
  tk.WriteMarked(8, 10, 112, 116, DashLine());
  tk.WriteMarked(10, 11, 116, 112, "~    ACHTUNG! Nur neu formatierte Disketten verwenden !!~");

  InstallHelp(p, kHelpBackupStart);
  const toolkit::ChoiceResult answer = tk.PromptChoice(0, 13, " Starten ? ", "", "Ja|Nein", 1);
  if (answer.cancelled || answer.number == 2) {
    s.PackSubmenuChoice = kBackToMainMenu;
    tk.RestoreScreen(kOperationSlot);
    return;
  }

  if (p.dos.DiskSize('A') == -1) {
    NoticeNoDiskette(p);
    s.PackSubmenuChoice = kBackToMainMenu;
    tk.RestoreScreen(kOperationSlot);
    return;
  }
  if (!PackSetOntoA(p, "Backup", s.ArchiveName,
                    [&](const std::string& set) { return BackupCommand(s.settings.TempDir, set); })) {
    s.PackSubmenuChoice = kBackToMainMenu;
    tk.RestoreScreen(kOperationSlot);
    return;
  }
  s.PackSubmenuChoice = kBackToMainMenu;
}

void PackMarkedOntoDiskettes(Program& p) {
  ProgramState& s = p.state;
  s.PackSubmenuChoice = kBackToMainMenu;
  if (p.dos.DiskSize('A') == -1) {
    NoticeNoDiskette(p);
    return;
  }
  if (!PackSetOntoA(p, "Packen", s.ArchiveName,
                    [&](const std::string& set) { return DisketteMarkedCommand(set, s.MarkedFiles); }))
    p.tk.RestoreScreen(kOperationSlot);
  s.PackSubmenuChoice = kBackToMainMenu;
}

}  // namespace zb
