// Zorbel-Box: wires the platform back ends to the program and runs it.
// Arguments are ignored.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "pack/pty_runner.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/pty/pty.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/terminal.h"
#include "platform/video/text_output.h"
#include "shell/main_loop.h"
#include "shell/state.h"

namespace fs = std::filesystem;

int main(int, char**) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "zorbel: cannot find the program file: %s\n", ec.message().c_str());
    return 2;
  }
  zb::dos::BindingsResult bindings = zb::dos::LoadBindings(exe.parent_path().string());
  if (!bindings.error.empty()) {
    std::fprintf(stderr, "zorbel: %s\n", bindings.error.c_str());
    return 2;
  }
  zb::dos::Dos dos(bindings.drives, exe.string());
  std::string error;
  if (!dos.SetStartDirectory(fs::current_path(ec).string(), error)) {
    std::fprintf(stderr, "zorbel: %s\n", error.c_str());
    return 2;
  }
  const zb::dos::DriveBinding* a = dos.Drive('A');
  zb::bios::SectorFileDisk disk(dos, a ? a->diskette : std::string());

  try {
    zb::video::TerminalBackend terminal;
    // A child that ignores the hang-up still ends with the program.
    zb::video::TerminalBackend::SetFatalSignalHook(&zb::pty::KillAllFromSignal);
    zb::toolkit::Toolkit tk(terminal);
    zb::video::TextOutput out(tk.Screen(), terminal);
    zb::PtyRunner runner;
    zb::ProgramState state;
    zb::Program program{state, dos, tk, out, runner, disk};
    int code = zb::RunProgram(program);
    terminal.Restore();
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorbel: %s\n", e.what());
    return 2;
  }
}
