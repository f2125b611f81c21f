#include "pack/pack_prompts.h"

#include "core/messages.h"
#include "pack/notices.h"
#include "pack/pack_commands.h"
#include "pack/packer_job.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "core/format.h"
#include "core/help.h"
#include "core/texts.h"

namespace zb {

namespace {
// An archive name is a DOS name of 8 characters; the packer adds the
// extension.
constexpr size_t kArchiveNameChars = 8;
}  // namespace

bool AskArchiveName(Program& p) {
  ProgramState& s = p.state;
  InstallHelp(p, kHelpArchiveName);
  std::string answer;
  // The proposal whole, as it would be used (a directory name with an
  // extension is longer than a name may be, and is refused if accepted).
  const bool accepted = p.tk.PromptString(answer, 0, 5, 8, "Archivname: ", "", LastPathPart(s.CurrentDir), true);
  s.ArchiveName = answer;
  if (!accepted) return false;
  if (s.ArchiveName.empty()) {
    NoticeNoArchiveName(p);
    return false;
  }
  if (s.ArchiveName.size() > kArchiveNameChars) {
    ShowError(p, Cp("^Ungültiger Archivname: ") + EscapeMarks(s.ArchiveName) +
                     Cp("|^Ein Archivname hat höchstens 8 Zeichen."));
    return false;
  }
  return true;
}

bool AskTargetDirectory(Program& p) {
  std::string& target = p.state.settings.PackDir;
  if (target.empty()) target = p.state.CurrentDir;
  InstallHelp(p, kHelpPackTarget);
  std::string answer;
  const bool accepted = AskTargetPath(p, answer, "Verzeichnis: ", target);
  target = answer;
  if (!accepted) return false;
  if (target.empty()) {
    NoticeNoDirectory(p);
    return false;
  }
  return TargetUsable(p, target);
}

bool PrepareTargetDirectory(Program& p) {
  bool ready = false;
  p.state.settings.PackDir = MakeTargetDirectory(p.dos, p.state.settings.PackDir, &ready);
  return ready;
}

void RunPackJob(Program& p, const std::string& line, bool withComment, bool targetReady) {
  ProgramState& s = p.state;
  PackerJob job{.lines = {line}, .operation = "Packen", .column = 22};
  // The packer's own complaint follows; this line says why it fails.
  if (!targetReady) job.notice = Cp("Das Zielverzeichnis ") + s.settings.PackDir + Cp(" kann nicht angelegt werden.");
  const Packer* packer = FindPacker(s.CurrentPacker);
  // The comment goes into the archive the first line makes, so its command comes second. An
  // unknown packer gets none.
  if (withComment && FlagOn(s.settings.AddComment) && packer && packer->takesComment) {
    job.lines.push_back(CommentCommand(s.CurrentPacker, SettingsDir(s), s.settings.PackDir, s.ArchiveName));
  }
  RunInPackerWindow(p, job);
  // The marks are cleared and the submenu is left whatever the outcome of the job.
  s.MarkedFiles.clear();
  s.PackSubmenuChoice = kBackToMainMenu;
}

}  // namespace zb
