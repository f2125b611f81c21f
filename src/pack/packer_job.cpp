/*
 * Vets and creates target directories, and runs a job's command lines in the packer window.
 * TargetUsable belongs before MakeTargetDirectory, which ignores errors. A run carries one result
 * from the lines through the optional finish hook into both the end message and the return value.
 */
#include "pack/packer_job.h"

#include "core/messages.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"
#include "core/texts.h"

namespace zb {

bool TargetUsable(Program& p, const std::string& dir) {
  int err = dos::kOk;
  std::string reason;
  // The first test that fails decides the message. An empty reason at the end means the target is
  // usable, so each refusal must set either reason or err.
  if (dir.size() > dos::kMaxPathChars) {
    reason = Cp("Der Pfad ist länger als ") + std::to_string(dos::kMaxPathChars) + " Zeichen (" +
             std::to_string(dir.size()) + ").";
  } else if (dir.find(' ') != std::string::npos) {
    reason = Cp("Ein Leerzeichen ist in DOS-Namen nicht erlaubt.");
  } else if (dir.size() >= 2 && dir[1] == ':' && !p.dos.Drive(dir[0])) {
    err = dos::kErrInvalidDrive;
  } else {
    err = dos::PathFormError(dir);
  }
  if (err != dos::kOk) {
    reason = DosErrorText(err);
  } else if (reason.empty() && p.dos.LeavesDrives(dir)) {
    // A directory that is a link out of the drives: what is written there
    // would land where no drive reaches.
    reason = Cp("Das Verzeichnis liegt außerhalb aller Laufwerke.");
  }
  if (reason.empty()) return true;
  ShowError(p, Cp("^Ungültiges Ziel: ") + EscapeMarks(FitPath(dir, kShownPathChars)) + "|^" + reason);
  return false;
}

bool AskTargetPath(Program& p, std::string& answer, std::string_view label, const std::string& proposal) {
  return p.tk.PromptString(answer, 0, 5, 30, label, "", proposal, true, static_cast<int>(dos::kMaxPathChars));
}

std::string MakeTargetDirectory(dos::Dos& dos, std::string dir, bool* made) {
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  dos.MkDir(dir);  // only the last level; an existing directory is the usual case
  if (made) {
    // A plain file of the same name also resolves as existing, so FileExists rules it out.
    dos::Resolved there = dos.Resolve(dir.empty() ? "." : dir);
    *made = there.error == dos::kOk && there.exists && !dos.FileExists(dir);
  }
  return dir + "\\";
}

std::optional<int> RunInPackerWindow(Program& p, const PackerJob& job) {
  if (job.markBeforeWindow) SetMemoryTop(p, MemoryMark::HeapTop);
  OpenPackerWindow(p, 1, 2, 80, 24);
  if (!job.markBeforeWindow) SetMemoryTop(p, MemoryMark::HeapTop);
  if (!job.notice.empty()) p.out.WriteLn(job.notice);
  // The job is const, so prepare extends this copy and the caller's lines stay unchanged.
  std::vector<std::string> lines = job.lines;
  if (job.prepare && !job.prepare(lines)) {
    ClosePackerWindow(p);
    return std::nullopt;
  }
  int result = 0;
  // A failure does not stop the loop: results 0, 2, 1 run all three lines and give 2.
  for (const std::string& line : lines) result = FirstFailure(result, RunCommand(p, line));
  // The hook's return value replaces the result, so it must pass an earlier failure on for the end
  // message to report it.
  if (job.finish) result = job.finish(result);
  ClosePackerWindow(p);

  const EndMessage end =
      job.end ? job.end(result) : EndMessage{result == 0 ? job.column : 0, EndMessageText(job.operation, result)};
  ShowEndMessage(p, end.column, end.text);
  return result;
}

}  // namespace zb
