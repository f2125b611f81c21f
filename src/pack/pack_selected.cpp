// "Einzelne Dateien packen": files marked in a list, packed into one
// archive, or onto diskettes with ARJ for a target on drive A:.
#include "pack/pack_selected.h"

#include <algorithm>
#include <new>

#include "core/messages.h"
#include "pack/choose_packer.h"
#include "pack/notices.h"
#include "pack/pack_commands.h"
#include "pack/pack_prompts.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/host_names.h"
#include "platform/toolkit/toolkit.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {

bool BuildFileList(Program& p, std::vector<toolkit::ListItem>& list) {
  p.state.MarkedFiles.clear();
  list.clear();
  try {
    dos::FindState find;
    // Normal files always match; read-only and archive files by the mask;
    // hidden and system files stay out.
    for (int err = p.dos.FindFirst("*.*", dos::kAttrReadOnly | dos::kAttrArchive, find); err == dos::kOk;
         err = p.dos.FindNext(find)) {
      if (find.entry.attr & dos::kAttrDirectory) continue;
      list.push_back({find.entry.name + " ", false});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::sort(list.begin(), list.end(),
            [](const toolkit::ListItem& a, const toolkit::ListItem& b) { return a.text < b.text; });
  return true;
}

// Row 17 of the box beside the list, from column 35 to its frame.
constexpr size_t kHostRoom = 38;

void MarkFiles(Program& p) {
  toolkit::Toolkit& tk = p.tk;
  std::vector<toolkit::ListItem> list;
  if (!BuildFileList(p, list)) {
    tk.MessageBox(" Error ", "Unable to build the list");
    return;
  }
  toolkit::ListWindow window;
  window.x1 = 5;
  window.y1 = 3;
  window.x2 = 24;
  window.y2 = 18;
  window.frameStyle = toolkit::kFrameSingle;
  window.itemWidth = 17;
  window.marking = true;
  // The real name of an aliased file under the bar, on the free row at the
  // foot of the box beside the list.
  window.onCurrent = [&](int current) {
    std::string host;
    if (current >= 1) {
      std::string name = list[static_cast<size_t>(current - 1)].text;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      host = toolkit::HostNameBehind(p.dos, name);
    }
    std::string row;
    if (!host.empty()) {
      row = "Name: ";
      row += toolkit::FitHostName(host, kHostRoom - 6);
    }
    row.resize(kHostRoom, ' ');
    tk.WriteAttr(35, 17, 112, row);
  };

  tk.RestoreScreen(kMainScreenSlot);
  tk.DrawBox(31, 3, 75, 18, 127, 112, toolkit::kFrameSingle);
  tk.DrawShadow(31, 3, 75, 18);
  tk.WriteMarked(35, 4, 112, 112, "ZORBEL-BOX");
  tk.WriteAt(35, 5, "----------");
  tk.WriteAt(35, 7, Cp("Mit der Space-Taste können Sie die"));
  tk.WriteAt(35, 8, "Dateien die Sie packen wollen");
  tk.WriteAt(35, 9, "Makieren bzw. Demakieren.");
  tk.WriteAt(35, 10, Cp("Es können zur Zeit 8 Dateien gleich-"));
  tk.WriteAt(35, 11, "zeitig makiert und gepackt werden.");
  tk.WriteMarked(35, 13, 112, 112, "STRG-T : Alles Makieren");
  tk.WriteMarked(35, 14, 112, 112, "STRG-U : Alles Demakieren");
  tk.WriteMarked(35, 15, 112, 112, "SPACE  : Einzelne Dateien Makieren");
  tk.WriteMarked(35, 16, 112, 112, "ESC    : Abrechen");
  WritePackerStatus(p);
  tk.HideCursor();

  int current = 1;
  tk.RunList(window, list, current);  // Enter and Esc both keep the marks
  std::string marked;
  for (const toolkit::ListItem& item : list) {
    if (item.marked) marked += item.text;
  }
  // Every marked name, however many: a cut list would leave files out.
  p.state.MarkedFiles = marked;
}

void PackSelectedFiles(Program& p) { PackSelectedFilesWith(p, nullptr); }

void PackSelectedFilesWith(Program& p, void (*ontoDiskettes)(Program& p)) {
  ProgramState& s = p.state;
  toolkit::Toolkit& tk = p.tk;
  tk.SaveScreen(kOperationSlot);
  if (!PackerChosen(p)) return;
  MarkFiles(p);
  if (s.MarkedFiles.empty()) {
    tk.RestoreScreen(kOperationSlot);
    NoticeNoFilesMarked(p);
    return;
  }
  tk.RestoreScreen(kOperationSlot);
  if (!AskArchiveName(p) || !AskTargetDirectory(p)) {
    tk.RestoreScreen(kOperationSlot);
    return;
  }
  if (IsDisketteTarget(s.settings.PackDir)) {
    // Onto diskettes: always ARJ, whatever packer is set; nothing to prepare.
    if (ontoDiskettes) {
      ontoDiskettes(p);
    } else {
      RunPackJob(p, DisketteMarkedCommand(s.ArchiveName, s.MarkedFiles), false, true);
    }
    return;
  }
  const Packer* packer = FindPacker(s.CurrentPacker);
  if (!packer) {
    RefuseUnknownPacker(p);
    tk.RestoreScreen(kOperationSlot);
    return;
  }
  if (packer->readOnly) {
    RefuseReadOnly(p, s.CurrentPacker, ReadOnlyAction::kPack);
    tk.RestoreScreen(kOperationSlot);
    return;
  }
  const bool ready = PrepareTargetDirectory(p);
  s.CommandPrefix = std::string(packer->packMarked);
  RunPackJob(p, PackMarkedCommand(s.CurrentPacker, s.CommandPrefix, s.settings.PackDir, s.ArchiveName,
                                  s.MarkedFiles),
             true, ready);
}

}  // namespace zb
