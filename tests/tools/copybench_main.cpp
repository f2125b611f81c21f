// Copies one archive with the program's own copy (Kopieren in the archive
// actions) on the headless screen, for the copy benchmark.
//   copybench SOURCE-FILE TARGET-DIR   (both host paths on one tree)
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive_ops.h"
#include "headless_program.h"
#include "platform/dos/dos.h"
#include "platform/video/keys.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: copybench SOURCE-FILE TARGET-DIR\n");
    return 2;
  }
  fs::path source = fs::absolute(argv[1]);
  fs::path target = fs::absolute(argv[2]);
  zb::dos::Dos dos({{'C', "/", ""}}, (source.parent_path() / "zorbel").string());
  auto toDos = [&](const fs::path& host) { return dos.ToDos(host.string()).value_or(""); };
  zb::tools::HeadlessProgram program(dos);
  zb::Program& p = program.p;
  zb::video::HeadlessBackend& backend = program.backend;
  zb::TakeArchivePath(p, toDos(source), zb::PackerTable::Full);
  // The prompt offers the archive's path: clear it, type the target, Enter;
  // then Esc at the closing display.
  backend.PushKey(zb::video::kKeyEnd);
  for (int i = 0; i < 260; ++i) backend.PushKey(zb::video::kKeyBackspace);
  backend.PushText(toDos(target));
  backend.PushKeys({zb::video::kKeyEnter, zb::video::kKeyEsc});
  zb::CopyArchive(p);
  std::error_code ec;
  if (fs::file_size(target / source.filename(), ec) == fs::file_size(source)) return 0;
  // What the program showed instead.
  for (int y = 1; y <= 25; ++y) std::fprintf(stderr, "%s\n", backend.Shown().Text(y).c_str());
  return 1;
}
