// What the kit's packer drivers share: how they start the packer (a runner
// the tests replace), how they speak (one line each on standard error) and
// how they end (the packer's status, else 1 when something stayed out).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/kit_list.h"
#include "platform/process/process.h"
#include "kit/left_out_line.h"

namespace zb::kit {

// Starts a child and waits for it (process::Run outside the tests).
using ChildRunner = std::function<process::Ended(const process::Child&)>;

struct DriverContext {
  ChildRunner run = process::Run;
  // One line for the window, without its line break.
  std::function<void(const std::string&)> say;
  // A run was cut off by SIGTERM or SIGHUP: no further run starts.
  bool interrupted = false;

  DriverContext();
};

// Runs the packer `argv` (looked up on PATH) with standard input from
// `stdinFd` (-1: unchanged) and the descriptor `keepFd` left open to it, in
// `cwd` (empty: unchanged), its standard input and output on /dev/null when
// `quiet`; its exit status as a shell gives it, 2 (named) when it cannot be
// started, 127 when it is not found; 128 + SIGTERM, without starting it,
// once the run was cut off (SIGTERM or SIGHUP, pending or taken).
int RunPacker(DriverContext& ctx, const std::vector<std::string>& argv, int stdinFd = -1, int keepFd = -1,
              const std::string& cwd = "", bool quiet = false,
              std::vector<std::pair<std::string, std::string>> env = {});

// An unnamed temporary file (in $TMPDIR) holding `text`, open for reading
// at its start; -1 when it cannot be made.
int TempFileWith(const std::string& text);

// The packer's status, or 1 when it succeeded but something stayed out.
inline int Outcome(int packer, bool leftOut) { return packer != 0 ? packer : leftOut ? 1 : 0; }

// The threads a listing, or the check of the entries after a run, may
// use: the cores this process may run on, at most 8.
size_t ListThreads();

// After the packer ran: every entry of `list` that the walk stamped is
// still what it found; an entry swapped, changed or moved behind a link
// while the packer read it is not what was listed, and is named. Whether
// all were.
bool StillAsListed(DriverContext& ctx, const ListResult& list);
// The end of a packer run over `list`: Outcome, or 2 when an entry had
// changed meanwhile (each named).
int ListedOutcome(DriverContext& ctx, const ListResult& list, int packer, bool leftOut);

// Names every entry the lister left out; whether there was one.
bool ReportLeftOut(DriverContext& ctx, const ListResult& list);

// "PACKER: keine Dateien zum Packen gefunden", status 1.
int NothingToPack(DriverContext& ctx, const std::string& packer);

}  // namespace zb::kit
