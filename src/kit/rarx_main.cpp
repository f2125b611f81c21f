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
#include <iostream>
#include <string>

#include "formats/archive_extract.h"
#include "kit/archive_file.h"

int main(int argc, char** argv) {
  using namespace zb::kit;
  const std::string command = argc > 1 ? argv[1] : "";
  const bool list = command == "l" && argc == 3;
  if (!list && !((command == "x" || command == "e") && argc == 4)) {
    std::cerr << "Aufruf: rarx l ARCHIV | rarx x|e ARCHIV ZIEL\n";
    return kExtractFailed;
  }
  const ArchiveFile file(argv[2], "RAR", std::cerr);
  if (!file.ok()) return kExtractFailed;
  if (list) return ListArchive(file.range(), file.title(), std::cout, std::cerr);
  ExtractOptions options;
  options.keepPaths = command == "x";
  options.testFirst = true;
  return ExtractArchive(file.range(), argv[3], options, std::cout, std::cerr);
}
