// "Bearbeiten von einem Archiv": the archive choice, the action menu, and
// the extraction, rename and delete of the chosen archive. The copy lives
// in archive_copy.cpp.
#include <algorithm>
#include <vector>

#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "archive/extraction_plan.h"
#include "pack/notices.h"
#include "pack/packer_job.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/toolkit/host_names.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {

// A name for the rename: no drive, no directory, no wildcard, no blank and
// nothing else DOS refuses in a name; the extension is the archive's own.
bool IsPlainName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (dos::IsRefusedNameChar(c) || c == '\\' || c == '/' || c == ' ' || c == '.') return false;
  return true;
}

// The closing display of rename and delete, then Esc.
void ShowDone(Program& p, const std::string& text) {
  toolkit::Toolkit& tk = p.tk;
  tk.DrawBox(5, 16, 76, 23, 31, 16, toolkit::kFrameSingle);
  tk.DrawBox(8, 17, 72, 19, 16, 31, toolkit::kFrameSingle);
  tk.WriteCentered(18, 30, text);
  tk.DrawBox(45, 20, 72, 22, 31, 16, toolkit::kFrameSingle);
  tk.WriteMarked(48, 21, 31, 16, "~Weiter mit ESC-Taste~");
  tk.Tone(220, 200);
  p.tk.WaitForEsc();
}

// The confirmation of rename and delete: true for Ok. Nein leaves the pack
// submenu's bar on its last item for the next time. With `help` set the
// dialog has a third button that shows that help text and asks again.
bool Confirm(Program& p, const std::string& title, const std::string& text, int help) {
  for (;;) {
    int button = p.tk.ButtonDialog(title, text, " ~O~k ", " ~N~ein ", help ? " ~H~ilfe " : "");
    if (button == 1) return true;
    if (button == 2) {
      p.state.PackSubmenuChoice = kBackToMainMenu;
      return false;
    }
    ShowHelp(p, help);
  }
}

// The reading before an extraction ends at once on Esc, as a packer run
// may; every other key and the output go to the watch that was there.
class EscEndsReading : public RunWatch {
 public:
  explicit EscEndsReading(RunWatch* inner) : inner_(inner) {}
  void Output(Program& p, std::string_view bytes) override {
    if (inner_) inner_->Output(p, bytes);
  }
  bool BeforeKey(Program& p, int key) override { return !inner_ || inner_->BeforeKey(p, key); }
  bool EndsRun(int key) override {
    if (key == video::kKeyEsc) stopped_ = true;
    return key == video::kKeyEsc;
  }
  bool stopped() const { return stopped_; }

 private:
  RunWatch* inner_;
  bool stopped_ = false;
};

// What extracting the archive into `target` would meet, read by the kit's
// reader through the interpreter in the open packer window (so its line
// shows). A run that fails, or a listing that cannot be read, makes an
// unreadable look: the archive is then refused, never extracted unchecked.
// Esc ends the reading, and the look says so.
EntryLook ReadEntryLook(Program& p, const Packer& packer, const std::string& target) {
  const std::string listDir = ListingDirectory(p.state.settings.TempDir, ScratchDir(p.state));
  const std::string listFile = listDir + kEntriesFile;
  // The interpreter writes only into a new file.
  p.dos.Delete(listFile);
  EscEndsReading esc(p.state.Watch);
  int result;
  {
    WatchDuring watching(p, &esc);
    result = RunCommand(p, EntriesCommand(packer.entriesFormat, p.state.ArchivePath, target, listDir));
  }
  std::string bytes;
  const bool read = p.dos.ReadFile(listFile, bytes) == dos::kOk;
  p.dos.Delete(listFile);
  EntryLook look = read ? ParseEntryLook(bytes) : EntryLook{};
  if (!read || result != 0) look.readable = false;
  look.stopped = esc.stopped();
  return look;
}

// Asks once before files are replaced: how many, the first three; true for Ja.
bool AskReplace(Program& p, const std::vector<std::string>& found) {
  std::string text(1, '^');
  text += std::to_string(found.size());
  text += Cp(found.size() == 1 ? " Datei im Ziel würde ersetzt:" : " Dateien im Ziel würden ersetzt:");
  for (size_t i = 0; i < found.size() && i < 3; ++i) text += "|^" + EscapeMarks(FitPath(Cp(found[i]), 60));
  if (found.size() > 3) text += "|^und " + std::to_string(found.size() - 3) + " weitere";
  text += "|^Ersetzen ?";
  return p.tk.ButtonDialog(" Entpacken ", text, " ~J~a ", " ~N~ein ", "") == 1;
}

// The refusal's text for the " Fehler " box.
std::string RefusalText(const ProgramState& s, const ExtractionPlan& plan) {
  const std::string archive = EscapeMarks(s.ArchiveNamePart + s.ArchiveExtPart);
  const std::string refused = "^Das Archiv " + archive + Cp(" wird nicht entpackt: der Eintrag|^");
  const std::string entry = EscapeMarks(FitPath(Cp(plan.entry), 60));
  switch (plan.refusal) {
    case ExtractionPlan::Refusal::kStopped:
      return "^Das Archiv " + archive + Cp(" wird nicht entpackt:|^die Prüfung wurde mit Esc abgebrochen.");
    case ExtractionPlan::Refusal::kUnreadable:
      return "^Das Archiv " + archive + Cp(" wird nicht entpackt:|^sein Inhalt ist nicht vollständig lesbar") +
             (plan.entry.empty() ? std::string(".") : ":|^" + entry);
    case ExtractionPlan::Refusal::kOutside:
      return refused + entry + Cp("|^käme außerhalb des Zielverzeichnisses zu liegen.");
    case ExtractionPlan::Refusal::kLinkEntry: return refused + entry + Cp("|^ist ein Link.");
    case ExtractionPlan::Refusal::kThroughLink:
      return refused + entry + Cp("|^würde durch den symbolischen Link|^") + EscapeMarks(FitPath(Cp(plan.where), 60)) +
             Cp(" geschrieben.");
    case ExtractionPlan::Refusal::kNone: break;
  }
  return {};
}

}  // namespace

void ExtractArchive(Program& p) {
  ProgramState& s = p.state;
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer) {
    RefuseUnknownPacker(p);
    return;
  }
  std::string& target = s.settings.UnpackDir;
  if (target.empty()) target = s.CurrentDir;
  InstallHelp(p, kHelpUnpackDir);
  std::string answer;
  if (!AskTargetPath(p, answer, "Verzeichnis: ", target)) return;
  target = answer;
  if (target.empty()) {
    NoticeNoDirectory(p);
    return;
  }
  if (!TargetUsable(p, target)) {
    target.clear();
    return;
  }
  // An existing directory or a missing parent shows in the packer's output.
  if (!StillTheChosenArchive(p)) {
    target.clear();
    return;
  }
  // First, in the window, what the extraction would meet, read by the kit's
  // reader with the rules the extraction itself follows: no entry may land
  // outside the target or go through a link standing in it, the archive may
  // make no link, and with confirmations on a file there is replaced only
  // after a Ja. Only then is the target made. The kit's extractor places
  // every file beneath the target itself, so nothing that changes in the
  // target meanwhile reaches outside it.
  std::string refusal;
  const auto checked = [&](std::vector<std::string>& lines) {
    if (!packer->entriesFormat.empty()) {
      std::string dir = target;
      if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
      const bool fromDiskette = s.Watch && s.Watch->BringsVolumes(s.ArchivePath);
      const ExtractionPlan plan = PlanExtraction(ReadEntryLook(p, *packer, dir), dir,
                                                 FlagOn(s.settings.ConfirmActions), fromDiskette);
      if (plan.step == ExtractionPlan::Step::kRefuse) {
        refusal = RefusalText(s, plan);
        return false;
      }
      if (plan.step == ExtractionPlan::Step::kAsk) {
        // Nein, or the name stands for another file after the question.
        if (!AskReplace(p, plan.replaced) || !StillTheChosenArchive(p)) return false;
        // One question: the extractor replaces without asking again.
        s.ReplaceConfirmed = true;
      }
    }
    target = MakeTargetDirectory(p.dos, target);
    s.CommandPrefix = packer->extract;
    if (s.Watch) s.CommandPrefix = s.Watch->ExtractPrefix(s.ArchivePath, s.CommandPrefix);
    lines.push_back(ExtractCommand(*packer, s.CommandPrefix, s.ArchivePath, target));
    return true;
  };
  RunInPackerWindow(p, {.prepare = checked, .operation = "Entpacken", .column = 20});
  s.ReplaceConfirmed = false;
  target.clear();
  if (!refusal.empty()) ShowError(p, refusal);
}

// When the chosen archive's name is an alias, its real name, centred on
// row 2 (the free row under the title), stays in sight while its rename or
// deletion is asked about.
void ShowChosenHostName(Program& p) {
  const std::string host = toolkit::HostNameBehind(p.dos, p.state.ArchivePath);
  if (host.empty()) return;
  std::string text = " Datei: ";
  text += toolkit::FitHostName(host, video::kCols - 12);
  text += ' ';
  p.tk.WriteAttr((video::kCols - static_cast<int>(text.size())) / 2 + 1, 2, 31, text);
}

void RenameArchive(Program& p) {
  ProgramState& s = p.state;
  p.tk.HideCursor();
  ShowChosenHostName(p);
  InstallHelp(p, kHelpNewName);
  // Esc gives back the initial text, which the same-name rule answers.
  std::string answer;
  p.tk.PromptString(answer, 0, 5, 8, "Neuer Name: ", "", s.ArchiveNamePart, true);
  s.NewArchiveName = answer;
  if (s.NewArchiveName == s.ArchiveNamePart) {
    NoticeSameName(p);
    return;
  }
  if (s.NewArchiveName.empty()) {
    NoticeNoName(p);
    return;
  }
  if (!IsPlainName(s.NewArchiveName)) {
    // The archive keeps its directory: no drive, no path, no wildcard.
    ShowError(p, Cp("^Ungültiger neuer Name: ") + EscapeMarks(s.NewArchiveName) +
                     Cp("|^Erlaubt ist nur ein Name ohne Laufwerk, Verzeichnis,|^Leerzeichen und Platzhalter."));
    return;
  }
  const std::string oldFile = s.ArchiveNamePart + s.ArchiveExtPart;
  const std::string newFile = s.NewArchiveName + s.ArchiveExtPart;
  if (FlagOn(s.settings.ConfirmActions) &&
      !Confirm(p, " Umbenennen ", "^Datei " + EscapeMarks(oldFile) + " in " + EscapeMarks(newFile) + " umbenennen ?", 0)) {
    return;
  }
  const std::string target = s.ArchiveDirPart + newFile;
  if (!StillTheChosenArchive(p)) return;
  if (int err = p.dos.Rename(s.ArchivePath, target); err != dos::kOk) {
    // Rename never replaces: the archive and the other file stay as they are.
    if (p.dos.Resolve(target).exists) {
      ShowError(p, Cp("^Eine Datei ") + EscapeMarks(newFile) + Cp(" gibt es dort schon.|^") + EscapeMarks(oldFile) +
                              Cp(" wurde nicht umbenannt."));
    } else {
      ShowError(p, Cp("^") + EscapeMarks(oldFile) + Cp(" wurde nicht umbenannt:|^") + DosErrorText(err));
    }
    return;
  }
  ShowDone(p, "Die Datei : " + oldFile + " wurde in " + newFile + " umbenannt.. ");
}

void DeleteArchive(Program& p) {
  ProgramState& s = p.state;
  p.tk.HideCursor();
  ShowChosenHostName(p);
  const std::string file = s.ArchiveNamePart + s.ArchiveExtPart;
  if (FlagOn(s.settings.ConfirmActions)) {
    InstallHelp(p, kHelpDelete);
    if (!Confirm(p, Cp(" Löschen "), "^Das Archiv " + EscapeMarks(file) + Cp(" wirklich löschen ?"),
                 kHelpDelete)) {
      return;
    }
  }
  dos::FileHandle handle = 0;
  if (!StillTheChosenArchive(p)) return;
  int err = p.dos.Open(s.ArchivePath, dos::kOpenRead, handle);
  if (err == dos::kOk) {
    p.dos.Close(handle);
    err = p.dos.Delete(s.ArchivePath);
  }
  if (err != dos::kOk) {
    ShowError(p, Cp("^") + EscapeMarks(file) + Cp(" wurde nicht gelöscht:|^") + DosErrorText(err));
    return;
  }
  ShowDone(p, "Die Datei : " + file + Cp(" wurde gelöscht.. "));
}

void ArchiveActions(Program& p) {
  if (!ChooseArchive(p, kActionMask, PackerTable::Full)) return;
  WritePackerStatus(p);
  p.tk.SaveScreen(kOperationSlot);
  InstallHelp(p, kHelpActionMenu);
  toolkit::ChoiceResult choice =
      p.tk.PromptChoice(0, 5, " Archiv", "", Cp("Entpacken|Kopieren|Umbenennen|Löschen"), 1);
  if (choice.cancelled) return;
  switch (choice.number) {
    case 1: ExtractArchive(p); break;
    case 2: CopyArchive(p); break;
    case 3: RenameArchive(p); break;
    case 4: DeleteArchive(p); break;
    default: break;
  }
}

}  // namespace zb
