// lhapack: the LHA writer of the packer kit.
//   lhapack [-0] ARCHIVE [NAME...]
// Stores the NAMEs (and with -0 the kit lister's records on standard
// input: each name with what the lister saw under it, which must be what
// is read) in ARCHIVE, replacing entries of the same name. Exit status: 0 all stored, 1 something was left out (a
// line names each), 2 nothing changed.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formats/lha/lha_pack.h"
#include "kit/messages.h"
#include "kit/work_meter.h"
#include "platform/dos/usable_cores.h"

namespace {

void Line(FILE* to, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fputc('\n', to);
  std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::kit;
  int i = 1;
  bool fromInput = false;
  if (i < argc && std::string(argv[i]) == "-0") {
    fromInput = true;
    ++i;
  }
  if (i >= argc) {
    Line(stderr, "Aufruf: lhapack [-0] ARCHIV [NAME...]");
    return kNothingChanged;
  }
  PackRequest request;
  request.archive = argv[i++];
  // One core is the writer's; on more, every core compresses.
  const size_t cores = zb::dos::UsableCores();
  request.threads = cores > 1 ? cores : 0;
  request.names.assign(argv + i, argv + argc);
  if (fromInput) {
    std::string records(std::istreambuf_iterator<char>(std::cin), {});
    if (!ParseListed(records, request.names)) {
      Line(stderr, "lhapack: die Namensliste auf der Standardeingabe ist keine des Listers");
      return kNothingChanged;
    }
  }
  // A long run shows how far it has come; every other line clears that first.
  WorkMeter meter = WorkMeter::OnStandardOutput();
  PackReport report;
  report.progress = [&](const PackedEntry& entry) {
    meter.Clear();
    Line(stdout, PackedEntryLine(entry));
  };
  report.problem = [&](const PackProblem& problem) {
    meter.Clear();
    Line(stderr, PackProblemLine(problem));
  };
  report.working = [&](const std::string& name, uint64_t done, uint64_t total) { meter.Update(name, done, total); };
  const PackStatus status = Pack(std::move(request), report);
  meter.Clear();
  return status;
}
