#include "kit/drivers/zip.h"

#include <unistd.h>

namespace zb::kit {

int PackZip(DriverContext& ctx, const ListResult& list, std::vector<std::string> argv) {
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
  int status = RunPacker(ctx, argv, fd);
  close(fd);
  return ListedOutcome(ctx, list, status, leftOut);
}

}  // namespace zb::kit
