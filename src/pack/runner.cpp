#include "pack/runner.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/toolkit/marked.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"
#include "platform/video/text_output.h"

namespace zb {

namespace {
constexpr uint8_t kConsoleOutputVector = 0x29;

// The packer window's inside, as every caller opens it (1, 2, 80, 24), and
// the rows of the end box drawn over it.
constexpr int kOutX1 = 2, kOutY1 = 3, kOutX2 = 79, kOutY2 = 23;
constexpr int kBoxY1 = 20, kBoxY2 = 22;
constexpr int kBoxX1 = 10, kBoxX2 = 70;

// The last row of the window with a character on it (0: none).
int LastWrittenRow(const video::ScreenBuffer& screen) {
  for (int y = kOutY2; y >= kOutY1; --y)
    for (int x = kOutX1; x <= kOutX2; ++x)
      if (screen.At(x, y).ch != ' ' && screen.At(x, y).ch != 0) return y;
  return 0;
}

// Whether the window's first rows still show the first line as run.
bool FirstLineShown(const video::ScreenBuffer& screen, const std::vector<std::string>& lines) {
  if (lines.empty()) return true;
  const size_t width = kOutX2 - kOutX1 + 1;
  const std::string& first = lines.front();
  const std::string head = first.substr(0, std::min(first.size(), width));
  return screen.Text(kOutY1, kOutX1, kOutX1 + static_cast<int>(head.size()) - 1) == head;
}

// Writes the lines as run from the window's first row, in white, each
// wrapped at the window's width, over what the output left there.
void WriteLinesAsRun(toolkit::Toolkit& tk, const std::vector<std::string>& lines) {
  const size_t width = kOutX2 - kOutX1 + 1;
  int y = kOutY1;
  for (const std::string& line : lines)
    for (size_t at = 0; at < line.size() && y < kBoxY1; at += width, ++y) {
      std::string row = line.substr(at, width);
      row.resize(width, ' ');
      tk.WriteAttr(kOutX1, y, 15, row);
    }
}

// Moves the window's content up by `shift` rows.
void MoveOutputUp(video::ScreenBuffer& screen, int shift) {
  for (int y = kOutY1; y <= kOutY2; ++y)
    for (int x = kOutX1; x <= kOutX2; ++x)
      screen.At(x, y) = y + shift <= kOutY2 ? screen.At(x, y + shift) : video::Cell{' ', 15};
}

}  // namespace

std::string EndMessageText(std::string_view operation, int result) {
  std::string what(operation);
  if (result == 0) {
    what += " beendet";
  } else if (result == CommandRunner::kNotRun) {
    what += " nicht gestartet";
  } else if (result > 128 && result <= 128 + 64) {
    what += " abgebrochen (Signal " + std::to_string(result - 128) + ")";
  } else {
    what += " mit Fehler beendet (Code " + std::to_string(result) + ")";
  }
  return "~" + what + ": ~ Weiter mit ESC-Taste";
}

std::string CommandTail(const std::string& commandLine) { return "/C " + commandLine; }

void OpenPackerWindow(Program& p, int x1, int y1, int x2, int y2) {
  p.out.SetAttr(14);
  p.state.SavedConsoleVector = p.dos.GetVector(kConsoleOutputVector);
  p.dos.SetVector(kConsoleOutputVector, kConsoleOutputHookVector);
  p.state.LinesAsRun.clear();
  p.tk.DrawWindow(x1, y1, x2, y2, 15, 0);
  p.out.SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  p.tk.Flush();
}

bool PackerWindowOpen(const Program& p) {
  return p.dos.GetVector(kConsoleOutputVector) == kConsoleOutputHookVector;
}

void ConsoleOutputHook(Program& p, uint8_t al) { ConsoleOutputHook(p, reinterpret_cast<const char*>(&al), 1); }

void ConsoleOutputHook(Program& p, const char* chars, size_t count) {
  if (p.state.KeepChildOutput) p.state.ChildOutput.append(chars, count);
  p.out.WriteBytes(chars, count);
}

void SetMemoryTop(Program& p, MemoryMark mark) {
  p.state.MemoryTopCalls.push_back(mark == MemoryMark::HeapTop ? 0 : 1);
}

int RunCommand(Program& p, const std::string& commandLine) {
  // In the packer window the line comes first, behind the prompt of the
  // directory it runs in, as typed at a DOS prompt: what runs is on the
  // screen, whole.
  if (PackerWindowOpen(p)) {
    const uint8_t attr = p.out.Attr();
    p.out.SetAttr(15);
    p.state.LinesAsRun.push_back(p.dos.CurrentDirectory() + ">" + commandLine);
    p.out.Write(p.state.LinesAsRun.back());
    p.out.WriteLn();
    p.out.SetAttr(attr);
  }
  return p.runner.Run(p, CommandTail(commandLine));
}

void ClosePackerWindow(Program& p) {
  SetMemoryTop(p, MemoryMark::HeapEnd);
  p.dos.SetVector(kConsoleOutputVector, p.state.SavedConsoleVector);
  p.out.ResetWindow();
  p.out.Normal();
}

EndBox DrawEndBox(Program& p, int column, const std::string& text) {
  toolkit::Toolkit& tk = p.tk;
  const toolkit::Toolkit::Region window = tk.SaveRegion(kOutX1, kOutY1, kOutX2, kOutY2);
  // The box keeps a blank column outside its frame and one inside; a text
  // wider than the usual box gets a wider one, centred like it.
  const int length = toolkit::VisibleLength(text);
  int x1 = kBoxX1, x2 = kBoxX2;
  if (length + 6 > x2 - x1 + 1) {
    x1 = std::max(1, (video::kCols - (length + 6)) / 2 + 1);
    x2 = std::min(video::kCols, x1 + length + 5);
  }
  if (column == 0 || column < x1 + 2 || column + length - 1 > x2 - 2)
    column = x1 + (x2 - x1 + 1 - length) / 2;
  // The packer's last lines (its error, its summary) move up above the
  // box; the picture over the first rows is kept for going back to them.
  // When the output has scrolled the line as run away, that picture shows
  // the lines as run at the top again.
  const int shift = LastWrittenRow(tk.Screen()) - (kBoxY1 - 1);
  const bool scrolledAway = !FirstLineShown(tk.Screen(), p.state.LinesAsRun);
  EndBox box;
  box.moved = shift > 0 || scrolledAway;
  const auto draw = [&] {
    tk.DrawBox(x1, kBoxY1, x2, kBoxY2, 31, 16, 1);
    tk.WriteMarked(column, 21, 31, 30, text);
    if (box.moved) tk.WriteAttr(x2 - 6, kBoxY2, 31, " \x18\x19 ");
  };
  if (scrolledAway) WriteLinesAsRun(tk, p.state.LinesAsRun);
  draw();
  box.first = tk.SaveRegion(kOutX1, kOutY1, kOutX2, kOutY2);
  if (box.moved) {
    tk.RestoreRegion(window);
    if (shift > 0) MoveOutputUp(tk.Screen(), shift);
    draw();
  }
  box.last = tk.SaveRegion(kOutX1, kOutY1, kOutX2, kOutY2);
  return box;
}

void WaitAtEndBox(Program& p, const EndBox& box) {
  toolkit::Toolkit& tk = p.tk;
  tk.Flush();
  for (int key = tk.ReadKeyDirect(); key != video::kKeyEsc; key = tk.ReadKeyDirect()) {
    if (!box.moved) continue;
    if (key == video::kKeyUp || key == video::kKeyPgUp) tk.RestoreRegion(box.first);
    if (key == video::kKeyDown || key == video::kKeyPgDn) tk.RestoreRegion(box.last);
  }
  tk.RestoreCursor();
}

void ShowEndMessage(Program& p, int column, const std::string& text) {
  p.tk.HideCursor();
  const EndBox box = DrawEndBox(p, column, text);
  p.tk.Tone(220, 200);
  WaitAtEndBox(p, box);
}

}  // namespace zb
