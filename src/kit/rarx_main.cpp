// rarx: the kit's reader of RAR archives, over libarchive with every CRC
// tested by the kit (libarchive does not test stored data).
//   rarx l ARCHIVE          writes a table of the entries: size, date and
//                           time, name as stored (UTF-8), and a total
//   rarx x ARCHIVE TARGET   extracts into the directory TARGET, keeping the
//                           archive's directories
//   rarx e ARCHIVE TARGET   extracts every file straight into TARGET
// An existing file is replaced (the program has asked before it runs the
// extraction), never written through; the whole archive is tested first,
// so a damaged archive or an unsafe name extracts nothing.
// Exit status 0, 1 when some entries were left out, 2 on an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "formats/archive_extract.h"

int main(int argc, char** argv) {
  using namespace zb::kit;
  const std::string command = argc > 1 ? argv[1] : "";
  const bool list = command == "l" && argc == 3;
  if (!list && !((command == "x" || command == "e") && argc == 4)) {
    std::cerr << "Aufruf: rarx l ARCHIV | rarx x|e ARCHIV ZIEL\n";
    return kExtractFailed;
  }
  const std::string path = argv[2];
  // Messages name the archive without its host directory: the window's line
  // above them names it in its DOS form.
  const std::string title = path.substr(path.rfind('/') + 1);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const char* why = fd < 0 || fstat(fd, &st) != 0 ? std::strerror(errno)
                    : !S_ISREG(st.st_mode)             ? "keine Datei"
                                                       : nullptr;
  if (why) {
    std::cerr << "RAR: " << title << " kann nicht gelesen werden: " << why << "\n";
    return kExtractFailed;
  }
  const ArchiveRange archive{fd, 0, static_cast<uint64_t>(st.st_size)};
  int status;
  if (list) {
    status = ListArchive(archive, title, std::cout, std::cerr);
  } else {
    ExtractOptions options;
    options.keepPaths = command == "x";
    options.testFirst = true;
    status = ExtractArchive(archive, argv[3], options, std::cout, std::cerr);
  }
  close(fd);
  return status;
}
