// ZORBEL.CMT, made at start-up when it is missing, and the FILE_ID.DIZ
// editor that runs before packing when the settings ask for it.
#include "pack/description.h"

#include "core/messages.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/toolkit.h"
#include "core/operations.h"

namespace zb {

namespace {
// A description line: its field holds at most this many characters.
constexpr size_t kDescriptionChars = 50;
const std::string kCrLf = "\r\n";
}  // namespace

std::string CommentFileBytes() {
  const std::string indent(10, ' ');
  const std::string rule(49, '\xC4');
  return " " + kCrLf +
         indent + "\xDA" + rule + "\xBF" + kCrLf +
         indent + "\xB3  Programm wurde mit Zorbel-Box V3.2 archiviert  \xB3" + kCrLf +
         indent + "\xC0" + rule + "\xD9" + kCrLf +
         " " + kCrLf +
         " " + kCrLf;
}

std::string DescriptionFileBytes(const std::array<std::string, 5>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + kCrLf;
  return bytes;
}

void EnsureCommentFile(Program& p) {
  // ProgramDir was set from the program's own path when the configuration
  // was located, which happens first at start-up; a shared install keeps
  // the file in the user's directory.
  const std::string& dir = SettingsDir(p.state);
  if (p.dos.FileExists(dir + "ZORBEL.CMT")) return;
  // Written whole or not at all, so a failed start leaves no half comment
  // that later starts would keep. A program directory that cannot be written
  // is no reason to stop: the comment command then finds no file.
  p.dos.ReplaceFile(dir + "zorbel.cmt", CommentFileBytes());
}

void EditDescription(Program& p) {
  ProgramState& s = p.state;
  toolkit::Toolkit& tk = p.tk;
  tk.SaveScreen(kDescriptionSlot);
  if (p.dos.FileExists("file_id.diz")) return;  // the existing description is packed as it is
  for (std::string& line : s.DescriptionLines) line.clear();

  tk.ClearBox(1, 1, 80, 25, 15);
  tk.DrawBox(1, 1, 80, 24, 127, 112, toolkit::kFrameSingle);
  tk.DrawBox(26, 2, 55, 4, 112, 127, toolkit::kFrameSingle);
  tk.WriteCentered(3, 112, " PROGRAMM-BESCHREIBUNG ");
  toolkit::InputForm form;
  for (int i = 0; i < 5; ++i) {
    const std::string label = "Zeile~" + std::to_string(i + 1) + "~: ";
    form.AddText(17, 6 + i, static_cast<int>(kDescriptionChars), label, "");
  }
  tk.DrawBox(17, 12, 67, 16, 112, 127, toolkit::kFrameSingle);
  tk.WriteMarked(20, 13, 127, 112, "~~Geben Sie hier die Programmbeschreibung des ~~");
  tk.WriteMarked(20, 14, 127, 112, "~~zu packenden Programms ein.Diese wird unter ~~");
  tk.WriteMarked(20, 15, 127, 112, "~~dem Namen ~FILE_ID.DIZ~ mit eingepackt. ~~");
  tk.DrawBox(46, 21, 77, 23, 112, 127, toolkit::kFrameSingle);
  tk.WriteMarked(49, 22, 127, 112, "~~[TAB]~ Zeile >~ [ESC]~ Weiter~");

  form.Run(tk, 1);
  for (int i = 0; i < 5; ++i) s.DescriptionLines[static_cast<size_t>(i)] = form.Text(i + 1);

  const int answer = tk.ButtonDialog(" Speichern ", "^FILE_ID.DIZ  Abspeichern?", " ~O~k ", " ~N~ein ", "");
  if (answer == 1) {
    if (s.DescriptionLines[0].empty()) return;
    // Written whole or not at all: a half file would be packed from now on,
    // since the editor leaves an existing description alone.
    if (int err = p.dos.ReplaceFile("FILE_ID.DIZ", DescriptionFileBytes(s.DescriptionLines)); err != dos::kOk) {
      ShowError(p, "^FILE_ID.DIZ wurde nicht geschrieben:|^" + DosErrorText(err));
    }
  }
  s.PackSubmenuChoice = kBackToMainMenu;
}

}  // namespace zb
