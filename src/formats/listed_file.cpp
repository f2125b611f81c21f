#include "formats/listed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/paths/path_parts.h"

namespace zb::kit {

namespace {

// The directory `name` stands in, opened without following a link; AT_FDCWD
// for a name at the top of the current directory, -1 when a directory on
// the way cannot be opened so. `base` receives the last component.
int OpenParent(std::string_view name, std::string& base) {
  // A directory's name may end in "/".
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  std::vector<std::string_view> parts = paths::SplitParts(name, paths::kHostSeparators);
  base = std::string(parts.back());
  int dir = AT_FDCWD;
  // A name given as an absolute path is not one of the lister's: its
  // directories are the host's own, links among them (/proc/self).
  if (!name.empty() && name[0] == '/') {
    base = std::string(name);
    return AT_FDCWD;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    int next = openat(dir, std::string(parts[i]).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    if (dir != AT_FDCWD) close(dir);
    errno = error;
    if (next < 0) return -1;
    dir = next;
  }
  return dir;
}

}  // namespace

bool StatListed(const std::string& name, struct stat& st) {
  std::string base;
  const int dir = OpenParent(name, base);
  if (dir == -1) return false;
  const bool ok = fstatat(dir, base.c_str(), &st, 0) == 0;
  const int error = errno;
  if (dir != AT_FDCWD) close(dir);
  errno = error;
  return ok;
}

int OpenListed(const std::string& name, dev_t dev, ino_t ino) {
  std::string base;
  const int dir = OpenParent(name, base);
  if (dir == -1) return -1;
  int fd = openat(dir, base.c_str(), O_RDONLY | O_CLOEXEC);
  const int error = errno;
  if (dir != AT_FDCWD) close(dir);
  errno = error;
  struct stat now {};
  if (fd >= 0 && (fstat(fd, &now) != 0 || now.st_dev != dev || now.st_ino != ino)) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

bool ChangedSinceListed(int error) { return error == ESTALE || error == ENOTDIR || error == ELOOP; }

}  // namespace zb::kit
