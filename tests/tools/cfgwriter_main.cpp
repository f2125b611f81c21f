// Rewrites line 3 of ZORBEL.CFG in DIR again and again through the
// program's own writer, alternating two texts, for fault tests that kill it
// at random moments.   cfgwriter DIR COUNT
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "headless_program.h"
#include "platform/dos/dos.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string dir = argv[1];
  int count = std::atoi(argv[2]);
  zb::dos::Dos dos({{'C', dir, ""}}, dir + "/zorbel");
  zb::tools::HeadlessProgram program(dos);
  program.state.ProgramDir = "C:\\";
  for (int i = 0; i < count; ++i) {
    zb::SaveConfigLine(program.p, 3, i % 2 ? "C:\\NEUES\\ZIEL\\MIT\\LANGEM\\NAMEN" : "C:\\ALT");
  }
  return 0;
}
