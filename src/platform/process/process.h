// Starting a program as a child and staying with it until it ends: the one
// way the interpreter and the kit's programs run another program.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zb::process {

// How long the process group may take to end after SIGTERM before SIGKILL
// ends what is left: packers use it to remove their temporary files.
inline constexpr int kTermGraceMs = 500;

// What to start.
struct Child {
  std::vector<std::string> argv;  // argv[0] names the program
  bool searchPath = false;        // argv[0] looked up on PATH (else a path)
  int stdinFd = -1;               // standard input from it (-1: ours)
  int stdoutFd = -1;              // standard output to it (-1: ours)
  bool quiet = false;             // standard input and output on /dev/null
  std::vector<int> keepFds;       // left open for the program across its exec
  std::string cwd;                // run there (empty: our directory)
  std::vector<std::pair<std::string, std::string>> env;  // set for the program
  // Signals the program starts with ignored. SIGHUP among them: a hang-up
  // reaches it only as the SIGTERM with which Run ends the group (for
  // programs that clear up after SIGTERM and SIGINT but not after SIGHUP).
  std::vector<int> ignored;
  std::string notStarted;         // on standard error when the exec fails
  int notStartedStatus = 127;     // the child's status then
};

// How it ended.
struct Ended {
  // Its exit code, 128 + the signal that ended it, or kNotStarted when no
  // child could be made.
  int status = 0;
  // SIGTERM or SIGHUP came while it ran: the caller is to stop and clear up.
  bool interrupted = false;
};
inline constexpr int kNotStarted = -1;

// Runs `child` in our process group and waits for it. While it runs,
// SIGINT and SIGQUIT (the terminal's Ctrl+C reaches the whole group) are
// left to the program and never end us; SIGTERM and SIGHUP end the group:
// SIGTERM first, then, when something is still running after kTermGraceMs,
// SIGKILL to the whole group, us included. The child gets SIGTERM when we
// die (PR_SET_PDEATHSIG). Descendants the program leaves behind are adopted
// (child subreaper) and reaped meanwhile. Our signal mask and dispositions
// are as before when it returns; the program gets these signals unblocked.
// A caller that blocks SIGTERM and SIGHUP between its runs (so that it can
// clear up first) finds one that came with TerminationPending(); Run leaves
// it pending.
Ended Run(const Child& child);

// Whether a SIGTERM or SIGHUP is pending (blocked and not yet taken).
bool TerminationPending();

}  // namespace zb::process
