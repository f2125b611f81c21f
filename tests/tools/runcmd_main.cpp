// Runs one command line through the command runner as the program's
// operations do: a title row and a status row, the console window, the run,
// the close and the end message that waits for Esc.
//
//   runcmd [--no-end] PROGDIR COMMAND...
//
// PROGDIR is a program directory (ZORBEL.DRV, zcmd, packers/); its drive
// bindings are used and COMSPEC names its zcmd unless the environment sets
// one. The words of COMMAND are joined with blanks. --no-end leaves out the
// end message (for benchmarks, which have nobody to press Esc).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "pack/runner.h"
#include "platform/toolkit/toolkit.h"
#include "core/state.h"
#include "shell/terminal_program.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int arg = 1;
  bool endMessage = true;
  if (arg < argc && std::strcmp(argv[arg], "--no-end") == 0) {
    endMessage = false;
    ++arg;
  }
  if (argc - arg < 2) {
    std::fprintf(stderr, "usage: runcmd [--no-end] PROGDIR COMMAND...\n");
    return 2;
  }
  std::error_code ec;
  const fs::path progDir = fs::absolute(argv[arg++], ec);
  std::string command;
  for (; arg < argc; ++arg) {
    if (!command.empty()) command += ' ';
    command += argv[arg];
  }

  return zb::RunOnTerminal((progDir / "zorbel").string(), "runcmd", [&](zb::Program& p) {
    zb::toolkit::Toolkit& tk = p.tk;
    tk.FillScreen(0x17, ' ');
    tk.PaintRow(1, 0x70);
    tk.WriteAt(3, 1, "RUNCMD TITELZEILE");
    tk.PaintRow(25, 0x1E);
    tk.WriteAt(3, 25, "RUNCMD STATUSZEILE");
    zb::OpenPackerWindow(p, 1, 2, 80, 24);
    zb::SetMemoryTop(p, zb::MemoryMark::HeapTop);
    zb::RunCommand(p, command);
    zb::ClosePackerWindow(p);
    if (endMessage) zb::ShowEndMessage(p, 22, "~Packen beendet: ~ Weiter mit ESC-Taste");
    return 0;
  });
}
