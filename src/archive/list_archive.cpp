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

// Runs the listing command. Its standard output goes into the listing file;
// whatever else the packer or the interpreter writes (error messages) shows
// on the lower rows of the waiting box rather than over the whole screen.
void RunListing(Program& p, const std::string& line) {
  p.out.SetWindow(7, 21, 74, 22);
  p.out.SetAttr(31);
  RunCommand(p, line);
  p.out.ResetWindow();
  p.out.Normal();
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
  RunListing(p, ListCommand(s.CommandPrefix, s.ArchivePath, listDir));
  SetMemoryTop(p, MemoryMark::HeapEnd);
  ShowListFile(p);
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
