// rarwrite: the RAR writer of the packer kit, called by its RAR adapter.
//   rarwrite a ARCHIVE            adds the names read from standard input
//                                 (the kit lister's records: each name, a
//                                 directory with a trailing "/", with what
//                                 the lister saw under it, which must be what
//                                 is read) to ARCHIVE
//   rarwrite c ARCHIVE COMMENT    gives ARCHIVE the file COMMENT as comment
// Exit status 0, 1 when something was left out, 2 on an error.
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/rar/rar_writer.h"
#include "kit/messages.h"
#include "kit/work_meter.h"

int main(int argc, char** argv) {
  using namespace zb::kit;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "a") {
    std::vector<ListedName> names;
    const std::string records(std::istreambuf_iterator<char>(std::cin), {});
    if (!ParseListed(records, names)) {
      std::cerr << "rarwrite: die Namensliste auf der Standardeingabe ist keine des Listers\n";
      return kRarFailed;
    }
    // A long run shows how far it has come; every other line clears that first.
    WorkMeter meter = WorkMeter::OnStandardOutput();
    ClearingBuffer outBuffer(std::cout.rdbuf(), meter), errBuffer(std::cerr.rdbuf(), meter);
    std::ostream out(&outBuffer), err(&errBuffer);
    const int status = AddToRar(args[1], names, RarNotesTo(out, err),
                                [&](const std::string& n, uint64_t done, uint64_t total) { meter.Update(n, done, total); });
    meter.Clear();
    return status;
  }
  if (args.size() == 3 && args[0] == "c") return SetRarComment(args[1], args[2], RarNotesTo(std::cout, std::cerr));
  std::cerr << "Aufruf: rarwrite a ARCHIV <NAMEN | rarwrite c ARCHIV KOMMENTARDATEI\n";
  return kRarFailed;
}
