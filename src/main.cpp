// Zorbel-Box: the program on the real terminal. Arguments are ignored.
#include <cstdio>
#include <filesystem>

#include "shell/main_loop.h"
#include "shell/terminal_program.h"

int main(int, char**) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "zorbel: cannot find the program file: %s\n", ec.message().c_str());
    return 2;
  }
  return zb::RunOnTerminal(exe.string(), "zorbel", zb::RunProgram);
}
