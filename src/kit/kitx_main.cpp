// kitx: the kit's checked extractor. It reads ZIP, LHA and RAR archives
// (RAR 1.5 to 5) with the same reader the program's check before an
// extraction uses, and it places every file of an extraction, its own or an
// external packer's, beneath the target and never through a link.
//   kitx l FORMAT ARCHIVE          lists the entries: size, date and time,
//                                  name (UTF-8), a total and the comment
//   kitx x|e FORMAT ARCHIVE TARGET extracts into the directory TARGET, with
//                                  the archive's directories (x) or every
//                                  file straight into TARGET (e)
//   kitx private TARGET OWNER      makes a private directory in TARGET for
//                                  an external packer, owned by the process
//                                  OWNER (the adapter), and prints its path
//   kitx move x|e PRIVATE TARGET   puts what a packer extracted into
//                                  PRIVATE into TARGET and removes PRIVATE
//   kitx move x|e PRIVATE TARGET LHA|RAR ARCHIVE
//                                  the same for what lhasa or unar
//                                  extracted from ARCHIVE: each entry under
//                                  the kit's name for it (the name unar's
//                                  lister gives), nothing else
//   kitx confine must|may PRIVATE PROGRAM ARG...
//                                  runs PROGRAM (looked up on PATH) so that
//                                  it can write only beneath PRIVATE; with
//                                  "may" unconfined where the kernel cannot
//                                  confine it, with "must" then not at all
//   kitx look ARJ ARCHIVE TARGET   after arj failed on the set of volumes
//                                  ARCHIVE: names each entry of the
//                                  volumes there now (the last diskette)
//                                  that would land outside TARGET or whose
//                                  way meets a link in it; status 1 when it
//                                  named one, 0 when none
// FORMAT is ZIP, LHA or RAR, or one of the formats only read: TAR (tar or
// cpio, plain or compressed), CPIO, 7Z, CAB, ISO. An existing file is
// replaced when ZB_REPLACE=1 (the program asked before), else the user is
// asked on the terminal.
// Exit status 0, 1 when some entries were left out, 2 on an error, 3 when
// a ZIP archive needs unzip (an old method such as implode), an LHA
// archive lhasa (a method such as lh1 or pm2) or a RAR archive unar (solid
// RAR 1.5 to 4, the methods of RAR 1.5 to 2.x): nothing done.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "formats/archive_entries.h"
#include "kit/messages.h"
#include "formats/archive_extract.h"
#include "formats/entry_path.h"
#include "formats/rar/rar_volumes.h"
#include "kit/archive_listing.h"
#include "kit/archive_file.h"
#include "kit/ask_password.h"
#include "kit/ask_replace.h"
#include "kit/metered_extract.h"
#include "kit/unar_listing.h"
#include "platform/process/confine.h"

namespace {

using namespace zb::kit;

int Usage() {
  std::cerr << "Aufruf: kitx l FORMAT ARCHIV | kitx x|e FORMAT ARCHIV ZIEL | kitx private ZIEL PID |"
               " kitx move x|e PRIVAT ZIEL [LHA ARCHIV] | kitx confine must|may PRIVAT PROGRAMM ARGUMENT... |"
               " kitx look ARJ ARCHIV ZIEL\n";
  return kExtractFailed;
}

bool FormatsOf(const std::string& name, unsigned& formats) {
  EntryFormat f;
  if (!EntryFormatNamed(name, f)) return false;
  formats = ReaderFormats(f);
  return formats != 0;
}

// kitx confine: PROGRAM in place of kitx, kept to PRIVATE where it can be.
int Confine(int argc, char** argv) {
  const std::string need = argv[2];
  if (argc < 5 || (need != "must" && need != "may")) return Usage();
  std::string why;
  if (!zb::process::ConfineWritesBeneath(argv[3], why) && need == "must") {
    std::cerr << argv[4] << " kann nicht auf das Verzeichnis " << argv[3] << " beschränkt werden (" << why
              << ") - nichts ausgepackt\n";
    return kExtractFailed;
  }
  execvp(argv[4], argv + 4);
  std::cerr << argv[4] << ": " << std::strerror(errno) << "\n";
  return kExtractFailed;
}

// kitx look: arj, which reads a set off diskettes volume by volume, names
// an entry it cannot write only in its own words; this says which entries
// of the volumes still there were refused, as the check before an
// extraction would have.
int Look(const std::string& archive, const std::string& target, const ExtractNotes& say) {
  std::vector<EntryFacts> entries;
  std::vector<std::string> volumes;
  Damage damage;
  std::string records;
  if (!ArjVolumesPresent(archive, entries, volumes, damage) || !LookAt(entries, target, records, damage)) {
    ExtractNote note{ExtractNote::kDamaged};
    note.damage = damage;
    say(note);
    return kExtractFailed;
  }
  int status = kExtractOk;
  // Records: a tag byte and a text ended by NUL; W has the link's place as
  // one more text.
  for (size_t at = 0; at < records.size();) {
    const char tag = records[at];
    const size_t end = records.find('\0', at);
    const std::string name = records.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag == 'X') {
      ExtractNote note{ExtractNote::kNothingExtracted};
      note.damage = Damage(Damage::kUnsafeName, Printable(name));
      say(note);
      status = kExtractPartly;
    } else if (tag == 'W' || tag == 'B') {
      const size_t next = records.find('\0', at);
      const std::string where = records.substr(at, next - at);
      at = next + 1;
      if (tag == 'B') continue;  // kept out of the way on placing, not refused
      ExtractNote note{ExtractNote::kInTheWay};
      note.name = Printable(name);
      note.meets = TargetTree::Meets::kLink;
      note.where = Printable(where);
      say(note);
      status = kExtractPartly;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "confine") return Confine(argc, argv);
  EnableZipReader();
  EnableReadOnlyFormats();
  const std::string command = argc > 1 ? argv[1] : "";
  AskReplace ask;
  ExtractOptions options;
  const char* replace = std::getenv("ZB_REPLACE");
  if (!(replace && std::string(replace) == "1")) options.ask = std::ref(ask);
  if (command == "private" && argc == 4) {
    std::string error;
    const std::string dir = MakePrivateDirectory(argv[2], static_cast<pid_t>(std::atol(argv[3])), error);
    if (dir.empty()) {
      std::cerr << "Zielverzeichnis " << argv[2] << ": " << error << "\n";
      return kExtractFailed;
    }
    std::cout << dir << "\n";
    return kExtractOk;
  }
  const ExtractNotes say = ExtractNotesTo(std::cout, std::cerr);
  auto nothing = [&say](const Damage& damage) {
    ExtractNote note{ExtractNote::kNothingExtracted};
    note.damage = damage;
    say(note);
    return kExtractFailed;
  };
  if (command == "look" && argc == 5 && std::string(argv[2]) == "ARJ") return Look(argv[3], argv[4], say);
  if (command == "move" && argc == 5) {
    options.keepPaths = std::string(argv[2]) != "e";
    return MoveExtracted(argv[3], argv[4], options, say);
  }
  if (command == "move" && argc == 7 && FormatsOf(argv[5], options.formats) && options.formats == kRarFormat) {
    // What unar unpacked: each file its lister named, which the check
    // before the extraction saw, and nothing else.
    options.keepPaths = std::string(argv[2]) != "e";
    std::vector<EntryFacts> entries;
    Damage damage;
    if (!UnarListing(argv[6], entries, damage)) return nothing(damage);
    // The directories on the way of each are named too: unar makes them,
    // whether or not the archive holds them.
    PlacedNames places;
    for (const EntryFacts& e : entries) {
      for (size_t n = 1; n <= e.parts.size(); ++n) {
        const std::vector<std::string> way(e.parts.begin(), e.parts.begin() + static_cast<std::ptrdiff_t>(n));
        places.emplace(JoinParts(way), way);
      }
    }
    return MoveExtracted(argv[3], argv[4], options, say, &places);
  }
  if (command == "move" && argc == 7 && FormatsOf(argv[5], options.formats) && options.formats == kLhaFormat) {
    options.keepPaths = std::string(argv[2]) != "e";
    const ArchiveFile file(argv[6], argv[5], std::cerr);
    std::vector<EntryFacts> entries;
    LhasaPlaces places;
    LhaRoute route;
    Damage damage;
    if (!file.ok()) return kExtractFailed;
    if (!LhaEntries(file.range(), entries, route, damage, &places)) return nothing(damage);
    // The archive changed since the first look: libarchive reads it now.
    if (route != LhaRoute::kLhasa) return nothing(Damage::kHeadersDisagree);
    return MoveExtracted(argv[3], argv[4], options, say, &places);
  }
  const bool list = command == "l" && argc == 4;
  if (!list && !((command == "x" || command == "e") && argc == 5)) return Usage();
  if (!FormatsOf(argv[2], options.formats)) return Usage();
  const ArchiveFile file(argv[3], argv[2], std::cerr);
  if (!file.ok()) return kExtractFailed;
  const std::string& title = file.title();
  // A RAR set is read from its first part through all its volumes.
  ArchiveRange archive = file.range();
  zb::kit::rar::VolumeSet volumes;
  Damage damage;
  if ((options.formats & kRarFormat) && !volumes.Open(argv[3], archive, damage)) {
    if (list) {
      std::cerr << title << " " << DamageText(damage) << "\n";
    } else {
      ExtractNote note{ExtractNote::kNothingExtracted};
      note.damage = damage;
      ExtractNotesTo(std::cout, std::cerr)(note);
    }
    return kExtractFailed;
  }
  if (options.formats == kLhaFormat) {
    // What libarchive does not read, lhasa does (the adapter runs it).
    std::vector<EntryFacts> entries;
    LhaRoute route;
    if (!LhaEntries(archive, entries, route, damage)) {
      if (!list) return nothing(damage);
      std::cerr << title << " " << DamageText(damage) << "\n";
      return kExtractFailed;
    }
    if (route == LhaRoute::kLhasa && list) return ListFacts(entries, title, std::cout);
    if (route == LhaRoute::kLhasa) {
      // lhasa makes the links it reads, and would write through them.
      for (const EntryFacts& e : entries) {
        if (!e.parts.empty() && e.kind != EntryFacts::kLink) continue;
        return nothing(Damage(e.parts.empty() ? Damage::kUnsafeName : Damage::kLinkEntry, Printable(e.name)));
      }
      return kExtractOldMethod;
    }
  }
  // One that libarchive cannot decode (a solid RAR 1.5 to 4, the methods
  // of RAR 1.5 to 2.x) is listed by unar's lister and unpacked by unar
  // (the adapter runs it). An encrypted entry refuses it, as the kit's own
  // reader does.
  if ((options.formats & kRarFormat) && UnarUnpacks(archive)) {
    std::vector<EntryFacts> entries;
    std::string comment;
    const bool read = UnarEntries(argv[3], 1 + archive.next.size(), entries, damage, &comment);
    if (list && read) return ListFacts(entries, title, std::cout, comment);
    for (const EntryFacts& e : entries) {
      if (e.encrypted && damage.ok()) damage = Damage::kEncrypted;
    }
    if (damage.ok()) return kExtractOtherDecoder;
    if (!list) return nothing(damage);
    std::cerr << title << " " << DamageText(damage) << "\n";
    return kExtractFailed;
  }
  int status;
  if (list) {
    status = ListArchive(archive, title, std::cout, std::cerr, options.formats);
  } else {
    options.keepPaths = command == "x";
    // An archive libarchive decrypts (ZIP) asks for its password here, in
    // the packer's window.
    options.password = [&title] { return AskPassword(title); };
    status = MeteredExtract(options, [&](const ExtractOptions& o, std::ostream& out, std::ostream& err) {
      return ExtractArchive(archive, argv[4], o, ExtractNotesTo(out, err));
    });
  }
  return status;
}
