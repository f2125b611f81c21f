// The main screen's pass over a directory tree, as the main loop makes it
// with CountSubdirs on: drive C: bound to the tree, the tree's root as the
// current directory, SumDirTree (the walk that a key may end), the panel,
// DetectSubdirs. Prints the byte total; with --repeat N makes N passes.
//
//   sumtree [--repeat N] HOSTDIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "headless_program.h"
#include "platform/dos/dos.h"
#include "shell/main_screen.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int repeat = 1;
  if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) {
    repeat = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 2 || repeat < 1) {
    std::fprintf(stderr, "usage: sumtree [--repeat N] HOSTDIR\n");
    return 2;
  }
  std::error_code ec;
  const std::string root = fs::canonical(argv[1], ec).string();
  if (ec) {
    std::fprintf(stderr, "sumtree: %s: %s\n", argv[1], ec.message().c_str());
    return 2;
  }
  zb::dos::Dos dos({{'C', root, ""}}, (fs::path(root) / "zorbel").string());
  std::string error;
  if (!dos.SetStartDirectory(root, error)) {
    std::fprintf(stderr, "sumtree: %s\n", error.c_str());
    return 2;
  }
  zb::tools::HeadlessProgram program(dos);
  for (int i = 0; i < repeat; ++i) {
    zb::SumDirTree(program.p, zb::WalkEnd::kAtKey);
    zb::DrawDirPanel(program.p);
    zb::DetectSubdirs(program.p);
  }
  std::printf("%lld\n", static_cast<long long>(program.state.DirSize));
  return program.state.SizeInterrupted ? 1 : 0;
}
