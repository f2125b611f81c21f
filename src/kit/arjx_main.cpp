// arjx: the kit's reader of ARJ archives, with our own decoder (methods 0
// to 4) and every CRC tested.
//   arjx l ARCHIVE          writes a table of the entries: size, date and
//                           time, name, and a total
//   arjx t ARCHIVE          reads every header and decodes all data,
//                           testing every CRC
//   arjx x ARCHIVE TARGET   extracts into the directory TARGET, keeping the
//                           archive's directories, with dates and modes
//   arjx e ARCHIVE TARGET   extracts every file straight into TARGET
//   arjx d ARCHIVE          exit status 0 when arjx unpacks the archive
//                           (it is no piece of a set of volumes), 1 when
//                           arj must (a set of volumes, or no ARJ archive
//                           at all), 2 when it is damaged
// An existing file is replaced (the program has asked before it runs the
// extraction), never written through; every header is read first, and a
// run that meets damaged data takes back all it placed, so a damaged
// archive or an unsafe name extracts nothing. A piece of a set
// of volumes is refused: arj unpacks those.
// Exit status 0, 1 when some entries were left out, 2 on an error.
#include <iostream>
#include <string>

#include "kit/archive_file.h"
#include "kit/messages.h"
#include "kit/archive_listing.h"
#include "kit/arj_source.h"
#include "kit/metered_extract.h"

namespace {

// Whether arjx unpacks the archive (0): one sound ARJ archive; arj unpacks
// a piece of a set of volumes and what is no ARJ archive at all (1).
int NeedsArjx(zb::kit::ArjSource& source, const std::string& title) {
  const zb::arj::Status s = source.Read();
  // What is no ARJ archive at all is arj's to answer.
  if (s == zb::arj::Status::kNotArj) return 1;
  if (s != zb::arj::Status::kOk) {
    std::cerr << "ARJ: Das Archiv " << title << " " << zb::kit::DamageText(zb::arj::DamageOf(s)) << "\n";
    return zb::kit::kExtractFailed;
  }
  return source.archive().main.multiVolume() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::kit;
  const std::string command = argc > 1 ? argv[1] : "";
  const bool one = (command == "l" || command == "t" || command == "d") && argc == 3;
  if (!one && !((command == "x" || command == "e") && argc == 4)) {
    std::cerr << "Aufruf: arjx l|t|d ARCHIV | arjx x|e ARCHIV ZIEL\n";
    return kExtractFailed;
  }
  const ArchiveFile file(argv[2], "ARJ", std::cerr);
  if (!file.ok()) return kExtractFailed;
  const std::string& title = file.title();
  ArjSource source(file.range());
  int status;
  if (command == "d") {
    status = NeedsArjx(source, title);
  } else if (command == "l") {
    status = ListEntries(source, title, std::cout, std::cerr);
  } else if (command == "t") {
    size_t entries = 0;
    Damage damage;
    if (TestEntries(source, entries, damage)) {
      std::cout << title << ": " << entries << (entries == 1 ? " Eintrag" : " Einträge") << " geprüft, in Ordnung\n";
      status = kExtractOk;
    } else {
      std::cerr << "Das Archiv " << title << " " << DamageText(damage) << "\n";
      status = kExtractFailed;
    }
  } else {
    ExtractOptions options;
    options.keepPaths = command == "x";
    options.undoOnStop = true;
    status = MeteredExtract(options, [&](const ExtractOptions& o, std::ostream& out, std::ostream& err) {
      return ExtractEntries(source, argv[3], o, ExtractNotesTo(out, err));
    });
  }
  return status;
}
