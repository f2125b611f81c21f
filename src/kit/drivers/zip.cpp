#include "kit/drivers/zip.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/io/owned_dirs.h"
#include "platform/paths/path_parts.h"

namespace zb::kit {

int PackZip(DriverContext& ctx, const ListResult& list, const std::string& archive, std::vector<std::string> argv) {
  bool leftOut = ReportLeftOut(ctx, list);
  if (list.entries.empty()) return NothingToPack(ctx, "PKZIP");
  std::string lines;
  for (const ListEntry& e : list.entries) {
    // zip -@ reads a line without its line break and a CR before it.
    if (e.path.find('\n') != std::string::npos || e.path.find('\r') != std::string::npos) {
      // As an argument a name must not read as a switch; zip stores it
      // without the "./".
      argv.push_back(e.path[0] == '-' ? "./" + e.path : e.path);
    } else {
      lines += e.path;
      lines += '\n';
    }
  }
  int fd = TempFileWith(lines);
  if (fd < 0) {
    ctx.say("PKZIP: Namensliste kann nicht angelegt werden");
    return 2;
  }
  // zip renames its new archive over the old one from where it wrote it
  // (one file system: beside the archive), and a run killed outright
  // leaves it there: in a directory of its own, which the next run clears.
  const std::string parent(paths::HostParent(archive));
  std::string error;
  const std::string work = io::MakeOwnedDirectory(parent, ".zbzip-", getpid(), error);
  if (work.empty()) {
    close(fd);
    ctx.say("PKZIP: Arbeitsverzeichnis kann nicht angelegt werden");
    return 2;
  }
  argv.insert(argv.begin() + 1, {"-b", work});
  int status = RunPacker(ctx, argv, fd);
  close(fd);
  io::RemoveOwnedDirectory(parent, work);
  return ListedOutcome(ctx, list, status, leftOut);
}

}  // namespace zb::kit
