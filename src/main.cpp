// Zorbel-Box: the program on the real terminal. "--version" and "--help"
// print a line or the short usage and end; every other argument is ignored.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "shell/main_loop.h"
#include "shell/terminal_program.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: zorbel [--help | --version]\n"
    "Zorbel-Box, die Oberfläche für Packprogramme, im Vollbild (mindestens 80x25 Zeichen).\n"
    "Es arbeitet im Verzeichnis, in dem es gestartet wird; weitere Argumente gelten nicht.\n"
    "Mehr dazu: man zorbel\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Zorbel-Box %s\n", ZB_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "zorbel: die eigene Programmdatei ist nicht zu finden: %s\n", ec.message().c_str());
    return 2;
  }
  return zb::RunOnTerminal(exe.string(), "zorbel", zb::RunProgram);
}
