// Runs the backup of the current directory onto drive A: as the pack
// submenu does, with the real command runner (arj through zcmd on a
// pseudo-terminal) but on the headless screen: the proposed name and "Ja"
// are taken, and the run ends at the end message, which it prints. For the
// benchmark, which has no terminal and nobody to press keys; A: must hold
// no set of the name (nobody answers the question about it).
//
//   backuprun PROGDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "pack/pty_runner.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/headless.h"
#include "platform/video/keys.h"
#include "platform/video/text_output.h"
#include "core/operations.h"
#include "core/state.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  using namespace zb;
  if (argc != 2) {
    std::fprintf(stderr, "usage: backuprun PROGDIR\n");
    return 2;
  }
  std::error_code ec;
  const fs::path progDir = fs::absolute(argv[1], ec);
  dos::BindingsResult bindings = dos::LoadBindings(progDir.string());
  if (!bindings.error.empty()) {
    std::fprintf(stderr, "backuprun: %s\n", bindings.error.c_str());
    return 2;
  }
  dos::Dos dos(bindings.drives, (progDir / "zorbel").string());
  std::string error;
  if (!dos.SetStartDirectory(fs::current_path(ec).string(), error)) {
    std::fprintf(stderr, "backuprun: %s\n", error.c_str());
    return 2;
  }
  const dos::DriveBinding* a = dos.Drive('A');
  bios::SectorFileDisk disk(dos, a ? a->diskette : std::string());
  video::HeadlessBackend backend;
  backend.maxIdlePolls = 1 << 30;  // the runner polls the keyboard while arj works
  toolkit::Toolkit tk(backend);
  video::TextOutput out(tk.Screen(), backend);
  PtyRunner runner;
  ProgramState state;
  state.CurrentDir = dos.CurrentDirectory();
  Program p{state, dos, tk, out, runner, disk};
  backend.PushKeys({video::kKeyEnter, video::kKeyEnter});
  try {
    BackupToDiskettes(p);
  } catch (const video::ScriptExhausted&) {
    // waiting for Esc at the end message
  }
  std::printf("%s\n", backend.Shown().Text(21).c_str());
  return 0;
}
