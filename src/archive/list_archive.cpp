// "Archivinhalt betrachten": the archive's packer writes its table of
// contents into the listing file ZORBEL.TMP, the viewer shows it, and the
// file is deleted again.
#include "archive/archive_commands.h"
#include "archive/archive_ops.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

namespace {


std::string ListDir(const ProgramState& s) { return ListingDirectory(s.settings.TempDir, ScratchDir(s)); }

void ShowWaiting(Program& p) {
  p.tk.DrawBox(5, 16, 76, 23, 31, 16, toolkit::kFrameSingle);
  p.tk.WriteMarked(27, 18, 30, 31, "~E r s t e l l e  L i s t e ! ~");
  p.tk.WriteMarked(34, 20, 31, 31, "~Bitte warten... ~");
}

// Runs the listing command and gives its result. Its standard output goes
// into the listing file; whatever else the packer or the interpreter
// writes (error messages) shows on the lower rows of the waiting box rather
// than over the whole screen, and is kept in ChildOutput.
int RunListing(Program& p, const std::string& line) {
  p.out.SetWindow(7, 21, 74, 22);
  p.out.SetAttr(31);
  p.state.ChildOutput.clear();
  p.state.KeepChildOutput = true;
  const int result = RunCommand(p, line);
  p.state.KeepChildOutput = false;
  p.out.ResetWindow();
  p.out.Normal();
  return result;
}

// A listing that failed: the viewer shows what the packer said, its
// standard output (the listing file, when there is one) and then what it
// wrote on the screen, below a header row that says how it ended.
void ShowFailedListing(Program& p, int result, const std::string& listFile) {
  toolkit::StringList list;
  toolkit::LoadTextList(p.dos, &list, listFile, true);
  std::string line;
  codepage::Utf8ToCp437 decoder(codepage::Utf8ToCp437::kForDisplay);
  const auto keep = [&](uint8_t b) {
    if (b == '\n') {
      list.Add(line);
      line.clear();
    } else if (b != '\r') {
      line += static_cast<char>(b);
    }
  };
  for (char c : p.state.ChildOutput) decoder.Feed(static_cast<uint8_t>(c), keep);
  decoder.Finish(keep);
  if (!line.empty()) list.Add(line);
  p.state.ChildOutput.clear();
  toolkit::BrowseWindow window;
  window.headers = {"", toolkit::StripMarks(EndMessageText("Auflisten", result))};
  window.footers = {""};
  p.tk.BrowseList(list, window);
}

}  // namespace

void TagLinesContaining(toolkit::StringList& list, std::string_view text, bool caseSensitive) {
  const std::string wanted = caseSensitive ? std::string(text) : dos::UpperDos(text);
  for (size_t i = 0; i < list.Count(); ++i) {
    const std::string& line = list.items[i].text;
    bool found = (caseSensitive ? line : dos::UpperDos(line)).find(wanted) != std::string::npos;
    if (found) toolkit::TagItem(list, static_cast<int>(i) + 1, toolkit::kTagBit, true);
  }
}

void BrowseListFile(Program& p) {
  toolkit::StringList list;
  // The packer writes UTF-8 names, as it does in the packer window.
  if (toolkit::LoadTextList(p.dos, &list, p.state.ArchivePath, true) != toolkit::kLoadOk) {
    p.tk.MessageBox(" Fehler ", "Keine Listdatei gefunden");
  } else {
    TagLinesContaining(list, "{", true);
    toolkit::BrowseWindow window;
    window.x1 = 1;
    window.y1 = 2;
    window.x2 = 80;
    window.y2 = 24;
    window.tagColours = true;
    window.headers = {"", ""};
    window.footers = {""};
    p.tk.BrowseList(list, window);
  }
  list.Clear();
}

void ShowListFile(Program& p) {
  p.tk.HideCursor();
  p.state.ArchivePath = ListDir(p.state) + "ZORBEL.TMP ";
  p.tk.SetKeepBottomRow(true);
  p.tk.ShowMouse();
  p.tk.SetFastTypematic();
  BrowseListFile(p);
}

void ListArchive(Program& p) {
  ProgramState& s = p.state;
  InstallHelp(p, kHelpListPicker);
  if (!ChooseArchive(p, kListMask, PackerTable::Full)) return;
  WritePackerStatus(p);
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer) {
    RefuseUnknownPacker(p);
    return;
  }
  s.CommandPrefix = packer->list;
  SetMemoryTop(p, MemoryMark::HeapTop);
  ShowWaiting(p);
  const std::string listDir = ListDir(s);
  const std::string listFile = listDir + kListingFile;
  // The interpreter writes the listing only into a new file (never through
  // a link, never over what stands there): a listing left by an earlier run,
  // or a link planted under its name, goes first, and a file that cannot be
  // removed stops the run with the interpreter's message.
  p.dos.Delete(listFile);
  const int result = RunListing(p, ListCommand(s.CommandPrefix, s.ArchivePath, listDir));
  SetMemoryTop(p, MemoryMark::HeapEnd);
  if (result == 0) {
    ShowListFile(p);
  } else {
    p.tk.HideCursor();
    ShowFailedListing(p, result, listFile);
  }
  // A listing file that never came (a missing listing directory) is no
  // news to the user: the viewer has said so already.
  dos::FileHandle handle = 0;
  if (p.dos.Open(listFile, dos::kOpenRead, handle) == dos::kOk) {
    p.dos.Close(handle);
    p.dos.Delete(listFile);
  }
  p.tk.RestoreCursor();
}

}  // namespace zb
