// Rewrites line 3 of ZORBEL.CFG in DIR again and again through the
// program's own writer, alternating two texts, for fault tests that kill it
// at random moments.   cfgwriter DIR COUNT
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "pack/runner.h"
#include "platform/bios/fake_disk.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/headless.h"
#include "platform/video/text_output.h"
#include "shell/state.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string dir = argv[1];
  int count = std::atoi(argv[2]);
  zb::dos::Dos dos({{'C', dir, ""}}, dir + "/zorbel");
  zb::video::HeadlessBackend backend;
  zb::toolkit::Toolkit tk(backend);
  zb::video::TextOutput out(tk.Screen(), backend);
  zb::RecordingRunner runner;
  zb::bios::FakeDisk disk;
  zb::ProgramState state;
  state.ProgramDir = "C:\\";
  zb::Program p{state, dos, tk, out, runner, disk};
  for (int i = 0; i < count; ++i) {
    zb::SaveConfigLine(p, 3, i % 2 ? "C:\\NEUES\\ZIEL\\MIT\\LANGEM\\NAMEN" : "C:\\ALT");
  }
  return 0;
}
