#include "kit/drivers/driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/dos/usable_cores.h"
#include "platform/io/write_all.h"

namespace zb::kit {

DriverContext::DriverContext() : say([](const std::string& line) { io::SayError(line + "\n"); }) {}

int RunPacker(DriverContext& ctx, const std::vector<std::string>& argv, int stdinFd, int keepFd,
              const std::string& cwd, bool quiet, std::vector<std::pair<std::string, std::string>> env) {
  // Cut off before the run: nothing more starts, the caller clears up.
  if (ctx.interrupted || process::TerminationPending()) {
    ctx.interrupted = true;
    return 128 + SIGTERM;
  }
  process::Child child;
  child.argv = argv;
  child.searchPath = true;
  child.stdinFd = stdinFd;
  if (keepFd >= 0) child.keepFds.push_back(keepFd);
  child.cwd = cwd;
  child.quiet = quiet;
  child.env = std::move(env);
  // zip and arj remove their temporary archive after SIGTERM and SIGINT
  // and after a failed write, but a SIGHUP (the window closed) or a SIGXFSZ
  // (a file size limit reached) ends them with it left beside the archive:
  // they get the hang-up as the SIGTERM with which the run then ends them,
  // and the size limit as a failed write.
  child.ignored = {SIGHUP, SIGXFSZ};
  child.notStarted = "kitlist: " + argv[0] + " nicht gefunden\n";
  child.notStartedStatus = 127;
  const process::Ended ended = ctx.run(child);
  if (ended.interrupted) ctx.interrupted = true;
  if (ended.status == process::kNotStarted) {
    ctx.say("kitlist: " + argv[0] + " kann nicht gestartet werden");
    return 2;
  }
  return ended.status;
}

int TempFileWith(const std::string& text) {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/.zbkit.XXXXXX";
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  unlink(tmpl.c_str());
  if (!io::WriteAll(fd, text)) {
    close(fd);
    return -1;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

size_t ListThreads() { return std::min<size_t>(dos::UsableCores(), 8); }

namespace {

// Whether the entry is still what the walk found.
bool Unchanged(const ListEntry& e) {
  if (!e.stamp.set) return true;
  std::string path = e.path;
  if (e.directory && !path.empty() && path.back() == '/') path.pop_back();
  struct stat st {};
  const bool found = fstatat(AT_FDCWD, path.c_str(), &st, e.link ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  return found && S_ISDIR(st.st_mode) == e.directory && StillMatches(e.stamp, st);
}

// Entries a thread of the check takes at the least.
constexpr size_t kCheckShare = 1024;

}  // namespace

bool StillAsListed(DriverContext& ctx, const ListResult& list) {
  // Many entries are looked at on several threads; the changed ones are
  // named in the list's order.
  const std::vector<ListEntry>& entries = list.entries;
  std::vector<char> changed(entries.size(), 0);
  const auto check = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) changed[i] = !Unchanged(entries[i]);
  };
  const size_t n = std::max<size_t>(1, std::min(ListThreads(), entries.size() / kCheckShare));
  const size_t share = (entries.size() + n - 1) / n;
  std::vector<std::thread> workers;
  for (size_t at = share; at < entries.size(); at += share) {
    const size_t to = std::min(entries.size(), at + share);
    try {
      workers.emplace_back(check, at, to);
    } catch (const std::system_error&) {
      check(at, to);  // no thread to be had: done here
    }
  }
  check(0, std::min(share, entries.size()));
  for (std::thread& t : workers) t.join();
  bool same = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!changed[i]) continue;
    ctx.say("Beim Packen ver\xC3\xA4ndert: " + OneLine(entries[i].path));
    same = false;
  }
  return same;
}

int ListedOutcome(DriverContext& ctx, const ListResult& list, int packer, bool leftOut) {
  const bool same = StillAsListed(ctx, list);
  const int outcome = Outcome(packer, leftOut);
  return !same && outcome <= 1 ? 2 : outcome;
}

bool ReportLeftOut(DriverContext& ctx, const ListResult& list) {
  for (const LeftOut& l : list.leftOut) ctx.say(LeftOutLine(l));
  return !list.leftOut.empty();
}

int NothingToPack(DriverContext& ctx, const std::string& packer) {
  ctx.say(packer + ": keine Dateien zum Packen gefunden");
  return 1;
}

}  // namespace zb::kit
