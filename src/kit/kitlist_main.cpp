// kitlist: the kit's one walk over the directory to pack, and the way its
// names reach the Debian packers literally.
//
//   kitlist flat|tree ARCHIVE
//       writes the entries to store for the kit's writers, sorted bytewise,
//       directories with a trailing "/" (tree only), each with the stamp
//       of what the walk saw under it (listed_file.h), which is what the
//       writer must read.
//   kitlist names ARCHIVE NAME...
//       the same for the named entries NAME... (marked files).
//   kitlist zip flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... with the names one a line on its standard input
//       (zip -@), names holding a line break or CR appended as arguments.
//   kitlist arj flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... with a list of arj patterns that match exactly
//       the entries to store (arj takes every name as a wildcard).
//   kitlist arc flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... NAME... in a private directory of links named as
//       arc is to store the files: the host name where it fits 8.3, else its
//       DOS name. ARCHIVE among the ARGs must be an absolute path.
//   kitlist zip|arj|arc names PROGRAM [ARG...] ARCHIVE -- NAME...
//       the same for the named entries NAME... (marked files), listed by
//       the same rules, and checked after the run the same way.
//   kitlist arc unpack ARCHIVE
//       runs "arc x ARCHIVE" in the current directory and gives each file
//       arc unpacked the stored time in local time (arc's are off by an
//       hour or more outside UTC); arc's exit status.
//   kitlist archive PATH EXT
//       writes the archive PATH means, with EXT added when its last
//       component has none: the entry of its directory that the DOS view
//       gives that DOS name (work.zip for WORK.ZIP), else PATH as it is.
//
// Runs in the directory to pack. Every entry left out is named on standard
// error, one line each. After an external packer ran, every entry stored
// must still be what the walk saw (device, inode, size and times): one
// that changed or was swapped meanwhile is named and the run fails (2).
// Exit status: the packer's when it fails, else 1 when something was left
// out, else 0; 2 on an error of its own.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "formats/kit_list.h"
#include "formats/listed_file.h"
#include "kit/drivers/arc.h"
#include "kit/drivers/arj.h"
#include "kit/drivers/zip.h"
#include "kit/kit_drives.h"
#include "kit/left_out_line.h"
#include "platform/dos/dos.h"
#include "platform/io/write_all.h"

namespace {

using namespace zb;
using kit::ListMode;

void Say(const std::string& line) { io::SayError(line + "\n"); }

int Usage() {
  Say("Aufruf: kitlist flat|tree ARCHIV");
  Say("        kitlist zip|arj|arc flat|tree ARCHIV PROGRAMM [ARGUMENT...]");
  Say("        kitlist names ARCHIV NAME...");
  Say("        kitlist zip|arj|arc names PROGRAMM [ARGUMENT...] ARCHIV -- NAME...");
  Say("        kitlist arc unpack ARCHIV");
  Say("        kitlist archive PFAD ENDUNG");
  return 2;
}

// The entries of the current directory to store for `archive` (or, with
// `names`, those named), drive A:'s own files left out; false (named) on
// an error of the walk or the bindings.
bool List(ListMode mode, const std::string& archive, kit::ListResult& list,
          const std::vector<std::string>* names = nullptr) {
  std::string error;
  dos::DriveBinding a;
  a.letter = 0;
  std::optional<std::vector<std::string>> roots = kit::DriveRoots(error, &a);
  if (!roots) {
    Say(error);
    return false;
  }
  if (names) {
    list = kit::ListNames(*names, archive, *roots);
    return true;
  }
  list = kit::ListDirectory(".", mode, archive, *roots, kit::ListThreads());
  if (list.unreadable) {
    Say(kit::UnreadableDirectoryLine("."));
    return false;
  }
  if (a.letter == 'A') kit::LeaveOutDiskette(list, ".", a.hostDir, a.diskette);
  return true;
}

int Records(const std::string& archive, ListMode mode, const std::vector<std::string>* names = nullptr) {
  kit::ListResult list;
  if (!List(mode, archive, list, names)) return 2;
  std::string out;
  for (const kit::ListEntry& e : list.entries) out += kit::ListedRecord(e.path, e.stamp);
  if (!io::WriteAll(STDOUT_FILENO, out)) return 2;
  kit::DriverContext ctx;
  return kit::ReportLeftOut(ctx, list) ? 1 : 0;
}

int Archive(const std::string& path, const std::string& ext) {
  std::string error;
  std::string out = kit::ArchivePath(path, ext, error);
  if (!error.empty()) Say(error);
  return io::WriteAll(STDOUT_FILENO, out) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();

  const std::string form = args[0];
  if (form == "archive") return args.size() == 3 ? Archive(args[1], args[2]) : Usage();
  if (form == "flat" || form == "tree")
    return args.size() == 2 ? Records(args[1], form == "tree" ? ListMode::kTree : ListMode::kFlat) : Usage();
  if (form == "names") {
    if (args.size() < 2) return Usage();
    const std::vector<std::string> names(args.begin() + 2, args.end());
    return Records(args[1], ListMode::kFlat, &names);
  }
  if (form != "zip" && form != "arj" && form != "arc") return Usage();
  if (args.size() < 3) return Usage();

  // SIGTERM and SIGHUP wait until a run is over: arj's deleted entries come
  // back from their copy, arc's private directory goes, and no further run
  // starts (each packer run takes them as it runs).
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  kit::DriverContext ctx;
  if (form == "arc" && args[1] == "unpack") return args.size() == 3 ? kit::UnpackArc(ctx, args[2]) : Usage();
  if (args[1] == "names") {
    std::vector<std::string> program(args.begin() + 2, args.end());
    auto dashes = std::find(program.begin(), program.end(), "--");
    if (dashes == program.end() || dashes == program.begin()) return Usage();
    std::vector<std::string> names(dashes + 1, program.end());
    program.erase(dashes, program.end());
    // The archive is the program's last argument.
    kit::ListResult list;
    if (!List(ListMode::kFlat, program.back(), list, &names)) return 2;
    if (form == "arc") return kit::PackArcNames(ctx, list, program.back(), program);
    if (form == "arj") return kit::PackArjNames(ctx, list, program);
    return kit::PackZip(ctx, list, program.back(), program);
  }

  if (args[1] != "flat" && args[1] != "tree") return Usage();
  if (args.size() < 4) return Usage();
  ListMode mode = args[1] == "tree" ? ListMode::kTree : ListMode::kFlat;
  kit::ListResult list;
  if (!List(mode, args[2], list)) return 2;
  std::vector<std::string> program(args.begin() + 3, args.end());
  if (form == "zip") return kit::PackZip(ctx, list, args[2], program);
  if (form == "arj") return kit::PackArj(ctx, std::move(list), mode, args[2], program);
  return kit::PackArc(ctx, list, args[2], program);
}
