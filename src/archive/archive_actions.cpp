// "Bearbeiten von einem Archiv": the archive choice, the action menu, and
// the extraction, rename and delete of the chosen archive. The copy lives
// in archive_copy.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "pack/notices.h"
#include "pack/packer_job.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/toolkit/host_names.h"
#include "platform/toolkit/toolkit.h"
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

// The names the archive holds, read by the kit's reader through the
// interpreter in the open packer window (so its line shows). False when
// they cannot be read (a format without a reader, a damaged archive): the
// packer then has its say.
bool ReadEntries(Program& p, EntryList& entries) {
  const std::string listDir = ListingDirectory(p.state.settings.TempDir, ScratchDir(p.state));
  const std::string listFile = listDir + kEntriesFile;
  // The interpreter writes only into a new file.
  p.dos.Delete(listFile);
  const int result = RunCommand(p, EntriesCommand(p.state.ArchivePath, listDir));
  std::string bytes;
  const bool read = result == 0 && p.dos.ReadFile(listFile, bytes) == dos::kOk;
  p.dos.Delete(listFile);
  if (read) entries = SplitEntryList(bytes);
  return read;
}

// The entries that would replace a file in the DOS directory `dir`.
std::vector<std::string> EntriesInTarget(const dos::Dos& dos, std::string dir, const std::vector<std::string>& names) {
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  std::vector<std::string> found;
  for (const std::string& name : names) {
    if (name.empty() || name.back() == '/' || name.back() == '\\') continue;  // a directory
    std::string path = name;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (dos.FileExists(dir + path)) found.push_back(name);
  }
  return found;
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

// The host files the replace question named whose names differ from their
// entries' only in letter case (in the same directory): the unpacker writes
// the stored name beside them, so after a successful run each goes once the
// new file is there.
struct CaseTwins {
  std::vector<std::pair<std::string, std::string>> oldAndNew;  // host paths

  void Note(const dos::Dos& dos, std::string dir, const std::vector<std::string>& found) {
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    const dos::Resolved base = dos.Resolve(dir);
    if (base.error != dos::kOk) return;
    std::string hostDir = base.host;
    if (hostDir.back() != '/') hostDir += '/';
    for (const std::string& name : found) {
      std::string path = name;
      std::replace(path.begin(), path.end(), '/', '\\');
      const dos::Resolved old = dos.Resolve(dir + path);
      std::string stored = name;
      std::replace(stored.begin(), stored.end(), '\\', '/');
      stored = hostDir + stored;
      const size_t slash = stored.rfind('/');
      if (old.error == dos::kOk && old.host != stored && old.host.compare(0, slash + 1, stored, 0, slash + 1) == 0 &&
          dos::EqualNoCase(old.host, stored))
        oldAndNew.emplace_back(old.host, stored);
    }
  }

  // Removes each old file once its new one is there, a file of its own.
  void Settle() const {
    for (const auto& [oldHost, newHost] : oldAndNew) {
      struct stat o {}, n {};
      if (lstat(newHost.c_str(), &n) != 0 || !S_ISREG(n.st_mode) || lstat(oldHost.c_str(), &o) != 0 ||
          !S_ISREG(o.st_mode) || (o.st_dev == n.st_dev && o.st_ino == n.st_ino))
        continue;
      unlink(oldHost.c_str());
    }
  }
};

}  // namespace

std::optional<LinkOnTheWay> FirstLinkOnTheWay(const dos::Dos& dos, std::string dir,
                                              const std::vector<std::string>& names) {
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  for (const std::string& name : names) {
    // Each part in turn, as the packer would make or open it; ".." takes
    // one back (the names are known to stay inside the target).
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
      if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
      const std::string part = name.substr(start, i - start);
      start = i + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(part);
      std::string path = dir;
      for (size_t k = 0; k < parts.size(); ++k) path += (k ? "\\" : "") + parts[k];
      if (dos.IsLink(path)) return LinkOnTheWay{name, path};
    }
  }
  return std::nullopt;
}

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
  // The archive's names first, in the window: none may land outside the
  // target, whatever the packer would do with it, the archive may make no
  // link, nothing may be written through a link standing in the target, and
  // with confirmations on a file there is replaced only after a Ja. Only
  // then is the target made. The packer is the only writer between this
  // look and its run, and with no link entry it makes no link.
  std::string refusal;
  CaseTwins twins;
  const std::string refused = "^Das Archiv " + EscapeMarks(s.ArchiveNamePart + s.ArchiveExtPart) +
                              Cp(" wird nicht entpackt: der Eintrag|^");
  const auto throughLink = [&](const std::vector<std::string>& names) {
    std::optional<LinkOnTheWay> link = FirstLinkOnTheWay(p.dos, target, names);
    if (link) {
      refusal = refused + EscapeMarks(FitPath(Cp(link->entry), 60)) + Cp("|^würde durch den symbolischen Link|^") +
                EscapeMarks(FitPath(link->link, 60)) + Cp(" geschrieben.");
    }
    return link.has_value();
  };
  const auto checked = [&](std::vector<std::string>& lines) {
    EntryList entries;
    if (ReadEntries(p, entries)) {
      const std::vector<std::string>& names = entries.names;
      std::optional<std::string> escaping = FirstEscapingEntry(names);
      if (!escaping) escaping = FirstEscapingEntry(entries.links);
      if (escaping) {
        refusal = refused + EscapeMarks(FitPath(Cp(*escaping), 60)) +
                  Cp("|^käme außerhalb des Zielverzeichnisses zu liegen.");
        return false;
      }
      if (!entries.links.empty()) {
        refusal = refused + EscapeMarks(FitPath(Cp(entries.links[0]), 60)) + Cp("|^ist ein Link.");
        return false;
      }
      if (throughLink(names)) return false;
      if (FlagOn(s.settings.ConfirmActions)) {
        const std::vector<std::string> found = EntriesInTarget(p.dos, target, names);
        // Nein, or the name stands for another file after the question;
        // the target is looked at again after the wait.
        if (!found.empty() && (!AskReplace(p, found) || !StillTheChosenArchive(p) || throughLink(names))) {
          return false;
        }
        // One question: the unpackers replace without asking again.
        s.ReplaceConfirmed = !found.empty();
        twins.Note(p.dos, target, found);
      }
    }
    target = MakeTargetDirectory(p.dos, target);
    s.CommandPrefix = packer->extract;
    if (s.Watch) s.CommandPrefix = s.Watch->ExtractPrefix(s.ArchivePath, s.CommandPrefix);
    lines.push_back(ExtractCommand(*packer, s.CommandPrefix, s.ArchivePath, target));
    return true;
  };
  const auto settled = [&](int result) {
    s.ReplaceConfirmed = false;
    if (result == 0) twins.Settle();
    return result;
  };
  RunInPackerWindow(p, {.prepare = checked, .finish = settled, .operation = "Entpacken", .column = 20});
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
