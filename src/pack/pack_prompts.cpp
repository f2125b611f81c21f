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
