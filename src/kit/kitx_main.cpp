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
//   kitx volumes ARCHIVE TARGET must|may PRIVATE PROGRAM ARG...
//                                  runs PROGRAM as confine does, arj on the
//                                  set of volumes ARCHIVE, and reads each
//                                  volume that comes into ARCHIVE's
//                                  directory meanwhile (off the next
//                                  diskette); when PROGRAM fails, names each
//                                  entry of them that would land outside
//                                  TARGET or whose way meets a link in it;
//                                  PROGRAM's exit status
// FORMAT is ZIP, LHA or RAR, or one of the formats only read: TAR (tar or
// cpio, plain or compressed), CPIO, 7Z, CAB, ISO. An existing file is
// replaced when ZB_REPLACE=1 (the program asked before), else the user is
// asked on the terminal.
// Exit status 0, 1 when some entries were left out, 2 on an error, 3 when
// a ZIP archive needs unzip (an old method such as implode), an LHA
// archive lhasa (a method such as lh1 or pm2) or a RAR archive unar (solid
// RAR 1.5 to 4, the methods of RAR 1.5 to 2.x): nothing done.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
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
#include "platform/paths/path_parts.h"
#include "platform/process/confine.h"

namespace {

using namespace zb::kit;

int Usage() {
  std::cerr << "Aufruf: kitx l FORMAT ARCHIV | kitx x|e FORMAT ARCHIV ZIEL | kitx private ZIEL PID |"
               " kitx move x|e PRIVAT ZIEL [LHA ARCHIV] | kitx confine must|may PRIVAT PROGRAMM ARGUMENT... |"
               " kitx volumes ARCHIV ZIEL must|may PRIVAT PROGRAMM ARGUMENT...\n";
  return kExtractFailed;
}

bool FormatsOf(const std::string& name, unsigned& formats) {
  EntryFormat f;
  if (!EntryFormatNamed(name, f)) return false;
  formats = ReaderFormats(f);
  return formats != 0;
}

// PROGRAM (program[0], on PATH) in place of this process, kept to `dir`;
// with `need` "must" not at all where the kernel cannot keep it there.
int ExecConfined(const std::string& need, const char* dir, char** program) {
  std::string why;
  if (!zb::process::ConfineWritesBeneath(dir, why) && need == "must") {
    std::cerr << program[0] << " kann nicht auf das Verzeichnis " << dir << " beschränkt werden (" << why
              << ") - nichts ausgepackt\n";
    return kExtractFailed;
  }
  execvp(program[0], program);
  std::cerr << program[0] << ": " << std::strerror(errno) << "\n";
  return kExtractFailed;
}

bool NeedKnown(const std::string& need) { return need == "must" || need == "may"; }

// kitx confine: PROGRAM in place of kitx, kept to PRIVATE where it can be.
int Confine(int argc, char** argv) {
  if (argc < 5 || !NeedKnown(argv[2])) return Usage();
  return ExecConfined(argv[2], argv[3], argv + 4);
}

// Names each of `entries` that would land outside `target` or whose way
// meets a link in it, as the check before an extraction would have; status
// 1 when it named one.
int NameRefused(const std::vector<EntryFacts>& entries, const std::string& target, const ExtractNotes& say) {
  Damage damage;
  std::string records;
  if (!LookAt(entries, target, records, damage)) {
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

// kitx volumes: arj reads a set off diskettes volume by volume, each later
// one brought into the archive's directory at arj's prompt, after the check
// before the extraction read the first; it names an entry it cannot write
// only in its own words. Each volume is read here, every header CRC tested,
// as it comes (it stays there until arj has read it and asked for the
// next), and when arj fails, the entries of them all that were refused are
// named in the check's words.
int Volumes(int argc, char** argv, const ExtractNotes& say) {
  if (argc < 7 || !NeedKnown(argv[4])) return Usage();
  const std::string archive = argv[2], target = argv[3];
  const std::string dir(zb::paths::HostParent(archive));
  // Without inotify the volumes there at the end are read.
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0 && inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    close(watch);
    watch = -1;
  }
  std::vector<EntryFacts> entries;
  std::set<std::string> names;
  auto take = [&] {
    std::vector<EntryFacts> now;
    Damage damage;
    if (!ArjVolumesPresent(archive, now, damage)) return;  // one still being copied in
    for (EntryFacts& e : now) {
      if (names.insert(e.name).second) entries.push_back(std::move(e));
    }
  };
  take();
  const pid_t child = fork();
  if (child < 0) {
    std::cerr << argv[5] << ": " << std::strerror(errno) << "\n";
    return kExtractFailed;
  }
  if (child == 0) _exit(ExecConfined(argv[4], argv[5], argv + 6));
  // Ctrl+C and Ctrl+\ are arj's to answer; this waits for its end.
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  int wait = 0;
  for (;;) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, watch >= 0 ? 1 : 0, 100) > 0) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) {
      }
      take();
    }
    const pid_t done = waitpid(child, &wait, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) break;
  }
  if (watch >= 0) close(watch);
  take();
  const int status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
  if (status != 0) NameRefused(entries, target, say);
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
  if (command == "volumes") return Volumes(argc, argv, say);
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
  // An archive that cannot be read: named as the listing or the extraction
  // names it.
  auto unreadable = [&](const Damage& d) {
    if (!list) return nothing(d);
    std::cerr << title << " " << DamageText(d) << "\n";
    return kExtractFailed;
  };
  if ((options.formats & kRarFormat) && !volumes.Open(argv[3], archive, damage)) return unreadable(damage);
  if (options.formats == kLhaFormat) {
    // What libarchive does not read, lhasa does (the adapter runs it).
    std::vector<EntryFacts> entries;
    LhaRoute route;
    if (!LhaEntries(archive, entries, route, damage)) return unreadable(damage);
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
    return unreadable(damage);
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
