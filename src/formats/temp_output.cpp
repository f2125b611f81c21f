#include "formats/temp_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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
  leaf_ = slash == std::string::npos ? target : target.substr(slash + 1);
  if (!UnnamedMissing() && ProcFdIsKernels()) {
    // Without a name nothing of the file can stay, however the program
    // ends; it gets its mode at the commit.
    dir_ = open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    fd_ = OpenUnnamed(dir_, 0600);
    if (fd_ >= 0) return;
    if (!UnnamedMissing()) {
      error_ = std::strerror(errno);
      return;
    }
    close(dir_);
    dir_ = -1;
  }
  std::string tmpl = dir + "." + leaf_ + ".XXXXXX";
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

namespace {

// Set once the kernel or the file system cannot make or name a file
// without a name (O_TMPFILE, linkat).
bool unnamedMissing = false;

}  // namespace

bool UnnamedMissing() { return unnamedMissing; }

int OpenUnnamed(int dir, mode_t mode) {
  const int fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) unnamedMissing = true;
  return fd;
}

bool ProcFdIsKernels() {
  static const bool kernels = [] {
    struct statfs fs {};
    return statfs("/proc/self/fd", &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
  }();
  return kernels;
}

int LinkUnnamed(int fd, int dir, const std::string& name) {
  static bool emptyPathRefused = false;
  if (!emptyPathRefused) {
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
    emptyPathRefused = true;
  }
  if (ProcFdIsKernels()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
  }
  unnamedMissing = true;
  errno = EOPNOTSUPP;
  return -1;
}

TempOutput::~TempOutput() {
  if (fd_ >= 0) close(fd_);
  if (dir_ >= 0) close(dir_);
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

bool TempOutput::PlaceUnnamed(bool replace) {
  // A hard link never replaces what is there.
  if (!replace) return LinkUnnamed(fd_, dir_, leaf_) == 0;
  // No call replaces a name with a file that has none: the file gets a
  // hidden name first, which a signal removes, and is renamed over the
  // target at once.
  static const std::string pid = std::to_string(getpid());
  for (unsigned n = 0;; ++n) {
    std::string temp(1, '.');
    temp.append(leaf_, 0, 200);
    temp += ".zbt";
    temp += pid;
    temp += '-';
    temp += std::to_string(n);
    if (PathAt(dir_, temp).size() >= sizeof pendingPath) {
      errno = ENAMETOOLONG;
      return false;
    }
    TrackTemporaryAt(dir_, temp);
    if (LinkUnnamed(fd_, dir_, temp) != 0) {
      ForgetTemporary();
      if (errno == EEXIST && n < 100) continue;
      return false;
    }
    const bool ok = renameat(dir_, temp.c_str(), dir_, leaf_.c_str()) == 0;
    const int why = errno;
    if (!ok) unlinkat(dir_, temp.c_str(), 0);
    ForgetTemporary();
    errno = why;
    return ok;
  }
}

bool TempOutput::Commit(mode_t mode, bool replace, std::string& error) {
  int fd = fd_;
  bool ok = fchmod(fd, mode) == 0;
  if (dir_ >= 0) {
    ok = ok && PlaceUnnamed(replace);
    const int why = errno;
    fd_ = -1;
    close(fd);
    if (!ok) {
      error = std::strerror(why);
      errno = why;
    }
    return ok;
  }
  fd_ = -1;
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
