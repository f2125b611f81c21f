#include "pack/runner.h"

#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"
#include "platform/video/text_output.h"

namespace zb {

namespace {
constexpr uint8_t kConsoleOutputVector = 0x29;
}

std::string CommandTail(const std::string& commandLine) { return "/C " + commandLine; }

void OpenPackerWindow(Program& p, int x1, int y1, int x2, int y2) {
  p.out.SetAttr(14);
  p.state.SavedConsoleVector = p.dos.GetVector(kConsoleOutputVector);
  p.dos.SetVector(kConsoleOutputVector, kConsoleOutputHookVector);
  p.tk.DrawWindow(x1, y1, x2, y2, 15, 0);
  p.out.SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  p.tk.Flush();
  p.tk.Delay(50);
}

void ConsoleOutputHook(Program& p, uint8_t al) { p.out.WriteByte(al); }

void ConsoleOutputHook(Program& p, const char* chars, size_t count) { p.out.WriteBytes(chars, count); }

void SetMemoryTop(Program& p, MemoryMark mark) {
  p.state.MemoryTopCalls.push_back(mark == MemoryMark::HeapTop ? 0 : 1);
}

int RunCommand(Program& p, const std::string& commandLine) { return p.runner.Run(p, CommandTail(commandLine)); }

void ClosePackerWindow(Program& p) {
  SetMemoryTop(p, MemoryMark::HeapEnd);
  p.dos.SetVector(kConsoleOutputVector, p.state.SavedConsoleVector);
  p.out.ResetWindow();
  p.out.Normal();
}

void ShowEndMessage(Program& p, int column, const std::string& text) {
  p.tk.Tone(220, 200);
  p.tk.HideCursor();
  p.tk.DrawBox(10, 20, 70, 22, 31, 16, 1);
  p.tk.WriteMarked(column, 21, 31, 30, text);
  WaitForEsc(p);
}

void WaitForEsc(Program& p) {
  p.tk.Flush();
  while (p.tk.ReadKeyDirect() != video::kKeyEsc) {
  }
  p.tk.RestoreCursor();
}

}  // namespace zb
