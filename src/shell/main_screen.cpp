#include "shell/main_screen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "config/config_file.h"
#include "core/dir_size.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/texts.h"

namespace zb {

namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The size box holds 18 characters: the figure and its unit (SizeWithUnit),
// " Byte" shortened to " B" where the figure is too wide for it. A size that counts
// only part of the tree has "≥" in front of its figure, taking the figure's
// leading blanks where it has them.
std::string SizeBoxText(const SizeParts& size, bool interrupted) {
  constexpr size_t kBox = 18;
  const std::string& sizeText = size.number;
  std::string figure = sizeText;
  if (interrupted) {
    const size_t blanks = std::min(sizeText.find_first_not_of(' '), sizeText.size());
    const std::string mark = blanks >= 2 ? "\xF2 " : "\xF2";
    figure = sizeText.substr(0, blanks - std::min(blanks, mark.size())) + mark + sizeText.substr(blanks);
  }
  return figure + (figure.size() + size.unit.size() <= kBox ? size.unit : std::string(" B"));
}

// A target directory on rows 20 and 22: the current directory in full when
// the target is empty (shortened only when it would run past the panel),
// else the target itself, shortened beyond 20 characters.
std::string TargetText(const std::string& target, const std::string& currentDir) {
  if (target.empty()) return currentDir.size() <= 42 ? currentDir : ShortenPath(currentDir);
  return PanelPath(target);
}

// Row 11 of the missing-file box: from column 25 to the frame in column 74.
constexpr size_t kCfgPathColumns = 49;

}  // namespace

bool LocateConfig(Program& p) {
  ProgramState& s = p.state;
  // Never cut: the path is what the file is looked for under.
  s.ProgramDir = DirectoryOf(p.dos.ProgramPath());
  // A shared install reads the user's copy (seeded from the program's).
  if (FindConfigFile(p.dos, SettingsDir(s), p.dos.GetEnv("PATH"))) {
    // What a settings save that was killed midway left beside the file.
    p.dos.RemoveStaleReplacements(ConfigPath(SettingsDir(s)));
    return true;
  }

  toolkit::Toolkit& tk = p.tk;
  tk.FillScreen(15, 178);
  tk.DrawBox(5, 4, 75, 15, 127, 112, 1);
  tk.WriteMarked(33, 5, 127, 112, "~*~ CFG-FEHLER ~*~");
  tk.WriteMarked(10, 7, 127, 112, "~~Die Datei ZORBEL.CFG wurde vom Programm nicht gefunden!");
  tk.WriteMarked(10, 9, 127, 112, "~~Diese Datei muss im selben Verzeichnis sein,wie das");
  // A long path is shortened for the display only, so that it ends inside
  // the box's frame.
  const std::string shown = FitPath(ConfigPath(s.ProgramDir), kCfgPathColumns);
  tk.WriteMarked(10, 11, 127, 112, "~~Hauptprogramm: " + EscapeMarks(shown));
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
  WritePackerStatus(p);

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
  // The box holds 18 characters; larger sizes take a shorter unit.
  const SizeParts size = SizeWithUnit(s.DirSize);
  s.SizeText = size.number;
  tk.MoveCursor(55, 18);
  out.Write(SizeBoxText(size, s.SizeInterrupted));
  tk.MoveCursor(33, 18);
  out.Write(PanelPath(s.CurrentDir));
  tk.MoveCursor(33, 20);
  out.Write(TargetText(s.settings.PackDir, s.CurrentDir));
  tk.MoveCursor(33, 22);
  out.Write(TargetText(s.settings.UnpackDir, s.CurrentDir));
  WritePackerStatus(p);
}

namespace {

// The running figure of a long walk, shown in the panel at once.
void ShowRunningSize(Program& p) {
  DrawDirPanel(p);
  p.tk.Flush();
}

}  // namespace

void SumDirFiles(Program& p, WalkEnd mode) {
  SumCurrentDir(p, false, mode, [&p] { ShowRunningSize(p); });
}

void SumDirTree(Program& p, WalkEnd mode) {
  SumCurrentDir(p, true, mode, [&p] { ShowRunningSize(p); });
}

void DetectSubdirs(Program& p) {
  // The walk that sized the directory has mostly answered already. A walk
  // cut short by a key before it knew leaves the question open, so that the
  // menu comes at once (a look through a large directory would hold it
  // up): it is answered when a pack asks it.
  std::optional<bool> seen = std::exchange(p.state.WalkSawSubdir, std::nullopt);
  if (seen) {
    p.state.SubdirFlag = std::string(*seen ? "1" : "0");
  } else {
    p.state.SubdirFlag.clear();
    if (!p.state.SizeInterrupted) SettleSubdirFlag(p);
  }
}

}  // namespace zb
