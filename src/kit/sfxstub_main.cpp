// sfxstub: the self-extractor of the packer kit.
//   sfxstub --make ARCHIVE PROGRAM   writes PROGRAM: this stub with the LHA or
//                                    RAR archive ARCHIVE appended
//   PROGRAM                          (the stub with an archive) extracts the
//                                    archive into the current directory,
//                                    asking before it replaces a file
// Exit status 0, 1 when some entries were left out, 2 on an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "formats/archive_extract.h"
#include "formats/sfx.h"

namespace {

// Asks on the terminal (standard input) whether to replace a file; "alle"
// and "keine" hold for the rest of the run. No answer means no.
class Asker {
 public:
  bool operator()(const std::string& name) {
    if (all_ != 0) return all_ > 0;
    for (;;) {
      std::cout << name << " gibt es schon. Ersetzen? (J)a, (N)ein, (A)lle, (K)eine: " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) {
        std::cout << "\n";
        return false;
      }
      char c = line.empty() ? ' ' : static_cast<char>(line[0] | 0x20);
      if (c == 'j') return true;
      if (c == 'n') return false;
      if (c == 'a') return (all_ = 1) > 0;
      if (c == 'k') return (all_ = -1) > 0;
    }
  }

 private:
  int all_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::kit;
  int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (self < 0 || fstat(self, &st) != 0) {
    std::cerr << "Selbstentpacker: eigene Programmdatei nicht lesbar\n";
    return kSfxFailed;
  }
  std::string tail(kSfxTrailerSize, '\0');
  uint64_t size = static_cast<uint64_t>(st.st_size);
  bool haveTail = size >= kSfxTrailerSize &&
                  pread(self, tail.data(), tail.size(), static_cast<off_t>(size - kSfxTrailerSize)) ==
                      static_cast<ssize_t>(kSfxTrailerSize);
  auto trailer = haveTail ? DecodeSfxTrailer(tail, size) : std::nullopt;
  if (trailer) {
    Asker ask;
    ExtractOptions options;
    options.ask = std::ref(ask);
    return ExtractArchive({self, trailer->offset, trailer->size}, ".", options, std::cout, std::cerr);
  }
  if (argc == 4 && std::string(argv[1]) == "--make") {
    return MakeSfx("/proc/self/exe", argv[2], argv[3], std::cout, std::cerr);
  }
  std::cerr << "Selbstentpacker: kein vollständiges Archiv angehängt (die Datei ist abgeschnitten"
               " oder kein Selbstentpacker)\n";
  return kSfxFailed;
}
