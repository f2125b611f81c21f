#include "formats/temp_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace zb::kit {
namespace {

// The temporary file that a signal must remove; a kit program writes one at
// a time.
char pendingPath[4096];

void RemovePending(int sig) {
  if (pendingPath[0]) unlink(pendingPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void Track(const std::string& path) {
  static bool installed = false;
  if (!installed) {
    for (int sig : kEndingSignals) signal(sig, RemovePending);
    // A file size limit reached makes the write fail, which removes the
    // temporary file and says so, instead of ending the program with it.
    signal(SIGXFSZ, SIG_IGN);
    installed = true;
  }
  std::snprintf(pendingPath, sizeof pendingPath, "%s", path.c_str());
}


// Runs `make` with the ending signals held back, so that a signal between
// making the file and tracking it cannot leave the file behind.
template <typename Make>
int Tracked(Make make) {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &before);
  int fd = make();
  int made = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = made;
  return fd;
}

}  // namespace

TempOutput::TempOutput(const std::string& target) : target_(target) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmpl = dir + "." + base + ".XXXXXX";
  if (tmpl.size() >= sizeof pendingPath) {
    error_ = std::strerror(ENAMETOOLONG);
    return;
  }
  fd_ = Tracked([&] {
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) {
      path_ = tmpl;
      Track(path_);
    }
    return fd;
  });
  if (fd_ < 0) error_ = std::strerror(errno);
}

namespace {

// The signal handler has a path only: the directory as the process sees it
// through its open descriptor.
std::string PathAt(int dir, const std::string& name) { return "/proc/self/fd/" + std::to_string(dir) + "/" + name; }

}  // namespace

int CreateTemporaryAt(int dir, const std::string& name, mode_t mode) {
  const std::string path = PathAt(dir, name);
  if (path.size() >= sizeof pendingPath) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return Tracked([&] {
    int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) Track(path);
    return fd;
  });
}

void TrackTemporaryAt(int dir, const std::string& name) { Track(PathAt(dir, name)); }

void ForgetTemporary() { pendingPath[0] = '\0'; }

TempOutput::~TempOutput() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) {
    unlink(path_.c_str());
    pendingPath[0] = '\0';
  }
}

mode_t TempOutput::NewFileMode(mode_t base) {
  // The umask can only be read by setting it; it is read once.
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return base & ~mask;
}

bool TempOutput::Commit(mode_t mode, bool replace, std::string& error) {
  int fd = fd_;
  fd_ = -1;
  bool ok = fchmod(fd, mode) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && replace) {
    ok = rename(path_.c_str(), target_.c_str()) == 0;
  } else if (ok) {
    // A hard link never replaces what is there.
    ok = link(path_.c_str(), target_.c_str()) == 0;
    if (ok) unlink(path_.c_str());
  }
  if (!ok) {
    error = std::strerror(errno);
    return false;
  }
  path_.clear();
  pendingPath[0] = '\0';
  return true;
}

}  // namespace zb::kit
