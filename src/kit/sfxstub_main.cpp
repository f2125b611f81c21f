// sfxstub: the self-extractor of the packer kit.
//   sfxstub --make ARCHIVE PROGRAM   writes PROGRAM: this stub with the LHA,
//                                    RAR or ARJ archive ARCHIVE appended
//   PROGRAM                          (the stub with an archive) extracts the
//                                    archive into the current directory,
//                                    asking before it replaces a file
//   PROGRAM -d DIR                   extracts into DIR (made when missing)
//   PROGRAM -l | --list              lists the archive
//   PROGRAM -h | --help              prints how it is called
// Exit status 0, 1 when some entries were left out, 2 on an error.
// It is linked without shared libraries beyond the C library, so that it
// runs on any Linux of its processor where it is sent.
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "formats/archive_extract.h"
#include "kit/archive_listing.h"
#include "formats/sfx.h"
#include "kit/arj_source.h"
#include "kit/ask_replace.h"
#include "kit/messages.h"
#include "kit/metered_extract.h"

namespace {

void Usage(std::ostream& out, const std::string& name) {
  out << "Selbstentpacker: entpackt das Archiv, das er mitbringt.\n"
      << "Aufruf: " << name << "            entpackt in das aktuelle Verzeichnis\n"
      << "        " << name << " -d VERZ    entpackt in das Verzeichnis VERZ (wird angelegt)\n"
      << "        " << name << " -l         zeigt den Inhalt (auch --list)\n"
      << "        " << name << " -h         zeigt diese Hilfe (auch --help)\n"
      << "Vor dem Ersetzen einer Datei wird gefragt.\n";
}

// The program's own file: /proc/self/exe, or where there is no /proc (a
// bare root) the path it was started by.
int OpenSelf() {
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN)); path && *path)
    fd = open(path, O_RDONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::kit;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "sfx";
  const int self = OpenSelf();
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
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    Usage(std::cout, name);
    return kSfxOk;
  }
  if (trailer) {
    const ArchiveRange range{self, trailer->offset, trailer->size};
    // ARJ by our own decoder, LHA and RAR through libarchive.
    std::optional<ArjSource> arj;
    if (LooksLikeArj(range)) arj.emplace(range);
    if (args.size() == 1 && (args[0] == "-l" || args[0] == "--list")) {
      return arj ? ListEntries(*arj, name, std::cout, std::cerr)
                 : ListArchive(range, name, std::cout, std::cerr, kLhaFormat | kRarFormat);
    }
    std::string target = ".";
    if (args.size() == 2 && args[0] == "-d" && !args[1].empty()) {
      target = args[1];
      std::error_code ec;
      std::filesystem::create_directories(target, ec);
      if (ec) {
        std::cerr << "Selbstentpacker: Verzeichnis " << target << " kann nicht angelegt werden: " << ec.message()
                  << "\n";
        return kSfxFailed;
      }
    } else if (!args.empty()) {
      Usage(std::cerr, name);
      return kSfxFailed;
    }
    AskReplace ask;
    ExtractOptions options;
    options.ask = std::ref(ask);
    options.formats = kLhaFormat | kRarFormat;
    return MeteredExtract(options, [&](const ExtractOptions& o, std::ostream& out, std::ostream& err) {
      const ExtractNotes say = ExtractNotesTo(out, err);
      return arj ? ExtractEntries(*arj, target, o, say) : ExtractArchive(range, target, o, say);
    });
  }
  if (args.size() == 3 && args[0] == "--make") {
    auto test = [](const ArchiveRange& archive, size_t& entries, Damage& damage) {
      if (!LooksLikeArj(archive)) return TestArchive(archive, entries, damage);
      ArjSource source(archive);
      return TestEntries(source, entries, damage);
    };
    return ReportSfxMade(MakeSfx("/proc/self/exe", args[1], args[2], test), args[1], args[2], std::cout, std::cerr);
  }
  std::cerr << "Selbstentpacker: kein vollständiges Archiv angehängt (die Datei ist abgeschnitten"
               " oder kein Selbstentpacker)\n";
  return kSfxFailed;
}
