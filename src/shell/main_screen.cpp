#include "shell/main_screen.h"

#include "config/config_file.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"
#include "shell/format.h"
#include "shell/texts.h"

namespace zb {

namespace {

constexpr uint8_t kAllEntries = 0x3F;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The size of every entry of the current directory; with `recurse`, plain
// subdirectories (attribute exactly 10h) are entered instead of counted.
// A subdirectory that cannot be entered is skipped.
void Walk(dos::Dos& dos, bool recurse, int64_t& total) {
  dos::FindState search;
  for (int rc = dos.FindFirst("*.*", kAllEntries, search); rc == dos::kOk; rc = dos.FindNext(search)) {
    const dos::FindEntry& e = search.entry;
    if (e.name == "." || e.name == "..") continue;
    if (recurse && e.attr == dos::kAttrDirectory) {
      if (dos.ChangeDir(e.name) != dos::kOk) continue;
      Walk(dos, recurse, total);
      dos.ChangeDir("..");
      continue;
    }
    if (!(e.attr & dos::kAttrDirectory)) total += static_cast<int64_t>(e.size64);
  }
}

// A target directory on rows 20 and 22: the current directory in full when
// the target is empty (shortened only when it would run past the panel),
// else the target itself, shortened beyond 20 characters.
std::string TargetText(const std::string& target, const std::string& currentDir) {
  if (target.empty()) return currentDir.size() <= 42 ? currentDir : ShortenPath(currentDir);
  return PanelPath(target);
}

}  // namespace

bool LocateConfig(Program& p) {
  ProgramState& s = p.state;
  s.ProgramDir = Cut(DirectoryOf(p.dos.ProgramPath()), 67);
  if (FindConfigFile(p.dos, s.ProgramDir, p.dos.GetEnv("PATH"))) return true;

  toolkit::Toolkit& tk = p.tk;
  tk.FillScreen(15, 178);
  tk.DrawBox(5, 4, 75, 15, 127, 112, 1);
  tk.WriteMarked(33, 5, 127, 112, "~*~ CFG-FEHLER ~*~");
  tk.WriteMarked(10, 7, 127, 112, "~~Die Datei ZORBEL.CFG wurde vom Programm nicht gefunden!");
  tk.WriteMarked(10, 9, 127, 112, "~~Diese Datei muss im selben Verzeichnis sein,wie das");
  // The path must stay readable: a long one moves left so that it ends in
  // column 80 at the latest.
  std::string where = "~~Hauptprogramm: " + s.ProgramDir + "ZORBEL.CFG";
  int visible = static_cast<int>(where.size()) - 2;
  int column = visible <= 71 ? 10 : std::max(1, 81 - visible);
  tk.WriteMarked(column, 11, 127, 112, where);
  tk.WriteMarked(20, 13, 127, 112, Cp("~Taste drücken~ um das Programm zu beenden."));
  tk.DrawShadow(5, 4, 75, 15);
  tk.Flush();
  tk.Tone(220, 200);
  while (!tk.Terminal().KeyWaiting()) tk.Delay(50);
  tk.ResetVideoMode();
  tk.Flush();
  return false;
}

bool DrawMainScreen(Program& p) {
  if (!LocateConfig(p)) return false;
  LoadSettings(p);
  ProgramState& s = p.state;
  if (s.CurrentPacker.empty()) s.CurrentPacker = "***";
  toolkit::Toolkit& tk = p.tk;
  tk.FillScreen(15, 178);
  tk.PaintRow(1, 31);
  tk.DrawBox(5, 16, 76, 23, 31, 16, 1);
  tk.WriteMarked(10, 18, 31, 31, "~Aktuelles Verzeichnis: ~");
  tk.WriteMarked(10, 20, 31, 16, "~Wohin Packen         :~");
  tk.WriteMarked(10, 22, 31, 16, "~Wohin Entpacken      :~");
  tk.WriteCentered(1, 31, "Zorbel-Box V3.2");
  tk.PaintRow(25, 30);
  tk.WriteAt(16, 25, "\xB3");
  tk.WriteMarked(3, 25, 30, 31, "~[F1]~ HILFE ");
  tk.WriteMarked(65, 25, 30, 31, "~PACKER: ~" + s.CurrentPacker);

  video::TextOutput& out = p.out;
  out.SetForeground(14);
  out.SetBackground(1);
  dos::DateTime now = p.dos.Now();
  tk.MoveCursor(59, 1);
  out.Write(DayNames[now.dayOfWeek % 7]);
  out.Write(", ");
  out.WriteInt(now.day);
  out.Write(".");
  out.WriteInt(now.month);
  out.Write(".");
  out.WriteInt(now.year);
  out.WriteLn();
  tk.MoveCursor(3, 1);
  out.Write("Speicher : ");
  out.WriteInt(FreeMemoryKB(p.dos.LargestFreeParagraphs(), p.dos.ProgramBlockParagraphs()));
  out.Write(" KByte ");
  out.WriteLn();
  return true;
}

void DrawDirPanel(Program& p) {
  ProgramState& s = p.state;
  s.CurrentDir = p.dos.CurrentDirectory();
  if (s.CurrentPacker.empty()) s.CurrentPacker = "***";
  video::TextOutput& out = p.out;
  out.SetForeground(14);
  out.SetBackground(1);
  toolkit::Toolkit& tk = p.tk;
  tk.DrawBox(53, 17, 74, 19, 31, 16, 1);
  s.SizeText = FormatSize(s.DirSize);
  // The box holds 18 characters; sizes beyond the classic 13-character form
  // shorten the unit so that the text stays inside the frame.
  std::string sizeLine = s.SizeText + (s.SizeText.size() <= 13 ? " Byte" : " B");
  tk.MoveCursor(55, 18);
  out.Write(sizeLine);
  tk.MoveCursor(33, 18);
  out.Write(PanelPath(s.CurrentDir));
  tk.MoveCursor(33, 20);
  out.Write(TargetText(s.settings.PackDir, s.CurrentDir));
  tk.MoveCursor(33, 22);
  out.Write(TargetText(s.settings.UnpackDir, s.CurrentDir));
  std::string name = s.CurrentPacker;
  name.resize(5, ' ');
  tk.WriteMarked(65, 25, 30, 31, "~PACKER: ~" + name);
}

void SumDirFiles(Program& p) {
  p.state.DirSize = 0;
  Walk(p.dos, false, p.state.DirSize);
}

void SumDirTree(Program& p) {
  const std::string start = p.dos.CurrentDirectory();
  p.state.DirSize = 0;
  Walk(p.dos, true, p.state.DirSize);
  p.dos.ChangeDir(start);
}

void DetectSubdirs(Program& p) {
  p.state.SubdirFlag = "0";
  dos::FindState search;
  for (int rc = p.dos.FindFirst("*.*", kAllEntries, search); rc == dos::kOk; rc = p.dos.FindNext(search)) {
    const dos::FindEntry& e = search.entry;
    if (e.name == "." || e.name == "..") continue;
    if (e.attr == dos::kAttrDirectory) {
      p.state.SubdirFlag = "1";
      return;
    }
  }
}

}  // namespace zb
