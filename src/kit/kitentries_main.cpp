// kitentries: the names an archive holds, for the program to look at
// before it extracts.
//
//   kitentries ARCHIVE
//       writes every entry name as stored, each ended by a NUL byte, to
//       standard output; the name of a link entry (symbolic or hard) has
//       the byte 01h before it. Exit status 0; 2 when the archive cannot be read
//       (the reason on standard error).
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/archive_entries.h"
#include "platform/io/write_all.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    zb::io::SayError("Aufruf: kitentries ARCHIV\n");
    return 2;
  }
  std::vector<std::string> names, links;
  std::string error;
  if (!zb::kit::ReadArchiveEntries(argv[1], names, links, error)) {
    // The line above it in the window names the archive in its DOS form.
    zb::io::SayError("kitentries: Inhalt nicht lesbar (" + error + ")\n");
    return 2;
  }
  std::string out;
  for (const std::string& n : names) {
    out += n;
    out += '\0';
  }
  for (const std::string& n : links) {
    out += '\1';
    out += n;
    out += '\0';
  }
  return zb::io::WriteAll(STDOUT_FILENO, out) ? 0 : 2;
}
