// "Kopieren": the chosen archive copied byte for byte into another
// directory under its own name.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "archive/archive_ops.h"
#include "pack/notices.h"
#include "pack/packer_job.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"
#include "core/help.h"
#include "core/texts.h"

namespace zb {

namespace {


// Whether two DOS paths name one file: the same host path after resolution
// (letter case and aliases resolved, two drives bound to one directory), or
// one file reached through a link.
bool SameFile(const dos::Dos& dos, const std::string& a, const std::string& b) {
  dos::Resolved ra = dos.Resolve(a);
  dos::Resolved rb = dos.Resolve(b);
  if (ra.error != dos::kOk || rb.error != dos::kOk || !ra.exists || !rb.exists) return false;
  if (ra.host == rb.host) return true;
  std::error_code ec;
  return std::filesystem::equivalent(ra.host, rb.host, ec);
}

constexpr int kSizeLineColumn = 27;

// The archive's whole size: its directory entry knows it beyond the 4 GB
// that DOS's file size call can tell.
uint64_t ArchiveSize(Program& p, dos::FileHandle source) {
  dos::FindState found;
  if (p.dos.FindFirst(p.state.ArchivePath, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, found) == dos::kOk)
    return found.entry.size64;
  uint32_t size = 0;
  p.dos.FileSize(source, size);
  return size;
}

}  // namespace

std::string CopySizeLine(uint64_t size) { return "Kopiere " + std::to_string(size) + " bytes..."; }

int DoneColumn(const std::string& sizeLine) {
  return std::max(50, kSizeLineColumn + static_cast<int>(sizeLine.size()) + 1);
}

void CopyArchive(Program& p) {
  ProgramState& s = p.state;
  toolkit::Toolkit& tk = p.tk;
  const std::string file = s.ArchiveNamePart + s.ArchiveExtPart;
  tk.HideCursor();
  dos::FileHandle source = 0;
  if (int err = p.dos.Open(s.ArchivePath, dos::kOpenRead, source); err != dos::kOk) {
    ShowError(p, "^Das Archiv " + EscapeMarks(file) + Cp(" kann nicht gelesen werden:|^") + DosErrorText(err));
    return;
  }
  // What is read from here on is the open file, whatever the name does.
  dos::FileId opened;
  if (p.dos.Identify(source, opened) != dos::kOk || !StillTheChosenArchive(p, &opened)) {
    p.dos.Close(source);
    return;
  }
  std::string targetDir;
  InstallHelp(p, kHelpCopyTarget);
  const bool accepted = AskTargetPath(p, targetDir, "Kopieren nach: ", s.ArchivePath);
  if (!accepted) {
    p.dos.Close(source);
    return;
  }
  if (targetDir.empty()) {
    p.dos.Close(source);
    NoticeNoCopyTarget(p);
    return;
  }
  if (!TargetUsable(p, targetDir)) {
    p.dos.Close(source);
    return;
  }
  targetDir = MakeTargetDirectory(p.dos, targetDir);
  const std::string target = targetDir + file;

  // Creating the target would empty the archive itself.
  if (SameFile(p.dos, s.ArchivePath, target)) {
    p.dos.Close(source);
    ShowError(p, "^Das Archiv " + EscapeMarks(file) + Cp(" liegt schon dort:|^Ziel und Quelle sind dieselbe Datei."));
    return;
  }
  dos::FileHandle dest = 0;
  if (int err = p.dos.Create(target, dest); err != dos::kOk) {
    p.dos.Close(source);
    ShowError(p, Cp("^Die Kopie kann nicht angelegt werden:|^") + EscapeMarks(FitPath(target, 70)) + "|^" +
                            DosErrorText(err));
    return;
  }

  tk.DrawBox(5, 16, 76, 23, 31, 16, toolkit::kFrameSingle);
  tk.DrawBox(8, 17, 72, 19, 31, 16, toolkit::kFrameSingle);
  tk.MoveCursor(kSizeLineColumn, 18);
  p.out.SetForeground(14);
  p.out.SetBackground(1);
  const std::string sizeLine = CopySizeLine(ArchiveSize(p, source));
  p.out.WriteLn(sizeLine);
  p.out.Normal();

  // Done only when every byte is on the medium and the file closed: the
  // medium may report a full disk or a write error as late as that.
  // The copy goes at the speed of a plain file copy (the classic 2048-byte
  // blocks took three times as long); a short write means a full medium.
  // The bytes copied so far, in a row of their own below the size line: a
  // long copy shows that it moves.
  const auto showCopied = [&](uint64_t copied) {
    tk.WriteAttr(8, 21, 30, "Kopiert: " + std::to_string(copied) + " bytes");
    tk.Flush();
  };
  showCopied(0);
  int err = p.dos.CopyData(source, dest, showCopied);
  if (err == dos::kOk) err = p.dos.Commit(dest);
  p.dos.Close(source);
  if (int closed = p.dos.Close(dest); err == dos::kOk) err = closed;
  if (err != dos::kOk) {
    // No half copy is left behind to pass for the archive.
    const bool removed = p.dos.Delete(target) == dos::kOk || !p.dos.FileExists(target);
    ShowError(p, Cp("^Fehler beim Kopieren: ") + DosErrorText(err) +
                     (removed ? Cp("|^Die unvollständige Kopie wurde gelöscht.")
                              : Cp("|^Die unvollständige Kopie ") + EscapeMarks(FitPath(target, kShownPathChars - 5)) +
                                    Cp("|^konnte nicht gelöscht werden.")));
    return;
  }
  tk.DrawBox(45, 20, 72, 22, 31, 16, toolkit::kFrameSingle);
  tk.WriteMarked(DoneColumn(sizeLine), 18, 31, 16, "~fertig!~");
  tk.WriteMarked(48, 21, 31, 16, "~Weiter mit ESC-Taste~");
  tk.Tone(220, 200);
  p.tk.WaitForEsc();
}

}  // namespace zb
