#include "pack/pack_prompts.h"

#include "pack/messages.h"
#include "pack/notices.h"
#include "pack/pack_commands.h"
#include "pack/packer_job.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "shell/format.h"
#include "shell/help.h"
#include "shell/texts.h"

namespace zb {

namespace {
constexpr size_t kArchiveNameChars = 8;
constexpr size_t kPackDirChars = 60;
}  // namespace

bool AskArchiveName(Program& p) {
  ProgramState& s = p.state;
  InstallHelp(p, kHelpArchiveName);
  std::string answer;
  // The proposal as it will be used: a longer one shows cut, not scrolled
  // to its end.
  const bool accepted = p.tk.PromptString(answer, 0, 5, 8, "Archivname: ", "",
                                          Cut(LastPathPart(s.CurrentDir), kArchiveNameChars), true);
  s.ArchiveName = Cut(answer, kArchiveNameChars);
  if (!accepted) return false;
  if (s.ArchiveName.empty()) {
    NoticeNoArchiveName(p);
    return false;
  }
  return true;
}

bool AskTargetDirectory(Program& p) {
  std::string& target = p.state.settings.PackDir;
  if (target.empty()) target = Cut(p.state.CurrentDir, kPackDirChars);
  InstallHelp(p, kHelpPackTarget);
  std::string answer;
  const bool accepted = p.tk.PromptString(answer, 0, 5, 30, "Verzeichnis: ", "", target, true);
  target = Cut(answer, kPackDirChars);
  if (!accepted) return false;
  if (target.empty()) {
    NoticeNoDirectory(p);
    return false;
  }
  return TargetUsable(p, target);
}

bool TargetUsable(Program& p, const std::string& dir) {
  int err = dos::kOk;
  std::string reason;
  if (dir.find(' ') != std::string::npos) {
    reason = Cp("Ein Leerzeichen ist in DOS-Namen nicht erlaubt.");
  } else if (dir.size() >= 2 && dir[1] == ':' && !p.dos.Drive(dir[0])) {
    err = dos::kErrInvalidDrive;
  } else {
    err = dos::PathFormError(dir);
  }
  if (err != dos::kOk) reason = DosErrorText(err);
  if (reason.empty()) return true;
  ShowError(p, Cp("^Ungültiges Ziel: ") + EscapeMarks(dir) + "|^" + reason);
  return false;
}

std::string MakeTargetDirectory(dos::Dos& dos, std::string dir, size_t limit, bool* made) {
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  dos.MkDir(dir);  // only the last level; an existing directory is the usual case
  if (made) {
    dos::Resolved there = dos.Resolve(dir.empty() ? "." : dir);
    *made = there.error == dos::kOk && there.exists && !dos.FileExists(dir);
  }
  return Cut(dir + "\\", limit);
}

bool PrepareTargetDirectory(Program& p) {
  bool ready = false;
  p.state.settings.PackDir = MakeTargetDirectory(p.dos, p.state.settings.PackDir, kPackDirChars, &ready);
  return ready;
}

void RunPackJob(Program& p, const std::string& line, bool withComment, bool targetReady) {
  ProgramState& s = p.state;
  PackerJob job{.lines = {line}, .operation = "Packen", .column = 22};
  // The packer's own complaint follows; this line says why it fails.
  if (!targetReady) job.notice = Cp("Das Zielverzeichnis ") + s.settings.PackDir + Cp(" kann nicht angelegt werden.");
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (withComment && FlagOn(s.settings.AddComment) && packer && packer->takesComment) {
    job.lines.push_back(CommentCommand(s.CurrentPacker, SettingsDir(s), s.settings.PackDir, s.ArchiveName));
  }
  RunInPackerWindow(p, job);
  s.MarkedFiles.clear();
  s.PackSubmenuChoice = kBackToMainMenu;
}

}  // namespace zb
