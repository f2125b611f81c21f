// Sums a directory tree as the main screen does with CountSubdirs on:
// drive C: bound to the tree, the tree's root as the current directory,
// SumDirTree through the DOS services. Prints the byte total.
//
//   sumtree HOSTDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "headless_program.h"
#include "platform/dos/dos.h"
#include "shell/main_screen.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sumtree HOSTDIR\n");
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
  zb::SumDirTree(program.p);
  std::printf("%lld\n", static_cast<long long>(program.state.DirSize));
  return 0;
}
