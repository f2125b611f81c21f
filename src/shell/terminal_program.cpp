#include "shell/terminal_program.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "floppy/diskette_drive.h"
#include "pack/pty_runner.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/dos/user_places.h"
#include "platform/pty/pty.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/terminal.h"
#include "platform/video/text_output.h"

namespace zb {

namespace fs = std::filesystem;

int RunOnTerminal(const std::string& programHostPath, const char* name,
                  const std::function<int(Program&)>& body) {
  const std::string programHostDir = fs::path(programHostPath).parent_path().string();
  const dos::UserEnv userEnv = dos::HostUserEnv(programHostDir);
  dos::BindingsResult bindings = dos::LoadUserBindings(programHostDir, userEnv);
  if (!bindings.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name, bindings.error.c_str());
    return 2;
  }
  dos::Dos dos(bindings.drives, programHostPath);
  std::error_code ec;
  std::string error;
  if (!dos.SetStartDirectory(fs::current_path(ec).string(), error)) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return 2;
  }
  // A program directory the user may not write: the user's own files
  // live elsewhere.
  const dos::UserPlaces places = dos::PrepareUserPlaces(dos, programHostDir, userEnv);
  const dos::DriveBinding* a = dos.Drive('A');
  bios::SectorFileDisk disk(dos, a ? a->diskette : std::string());

  // A write beyond a file-size limit (ulimit -f) fails with EFBIG and the
  // writing operation says so; the signal would end the program. Children
  // get the default action back.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    video::TerminalBackend terminal;
    // No child outlives the program, whatever signal ends it.
    video::TerminalBackend::SetFatalSignalHook(&pty::EndAllFromSignal);
    toolkit::Toolkit tk(terminal);
    video::TextOutput out(tk.Screen(), terminal);
    PtyRunner runner;
    ProgramState state;
    state.UserSettingsDir = places.settingsDir;
    state.UserTempDir = places.tempDir;
    // A diskette drive as A:: what arj reads from A: comes off the diskettes.
    VolumesFromDiskettes diskettes;
    if (DriveAIsDevice(dos)) state.Watch = &diskettes;
    Program program{state, dos, tk, out, runner, disk};
    int code = body(program);
    terminal.Restore();
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  }
}

}  // namespace zb
