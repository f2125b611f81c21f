#include "formats/listed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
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

std::string ListedRecord(const std::string& name, const FileStamp& seen) {
  std::string out;
  for (int64_t field : {static_cast<int64_t>(seen.dev), static_cast<int64_t>(seen.ino), seen.size, seen.mtimeNs,
                        seen.ctimeNs}) {
    out += std::to_string(field);
    out += ' ';
  }
  out += name;
  out += '\0';
  return out;
}

bool ParseListed(std::string_view in, std::vector<ListedName>& out) {
  while (!in.empty()) {
    const size_t end = in.find('\0');
    if (end == std::string_view::npos) return false;
    std::string_view record = in.substr(0, end);
    in.remove_prefix(end + 1);
    FileStamp seen;
    seen.set = true;
    int64_t fields[5] = {};
    for (int64_t& field : fields) {
      const size_t blank = record.find(' ');
      if (blank == 0 || blank == std::string_view::npos) return false;
      const auto [at, error] = std::from_chars(record.data(), record.data() + blank, field);
      if (error != std::errc() || at != record.data() + blank) return false;
      record.remove_prefix(blank + 1);
    }
    if (record.empty()) return false;
    seen.dev = static_cast<uint64_t>(fields[0]);
    seen.ino = static_cast<uint64_t>(fields[1]);
    seen.size = fields[2];
    seen.mtimeNs = fields[3];
    seen.ctimeNs = fields[4];
    out.emplace_back(std::string(record), seen);
  }
  return true;
}

int OpenListed(const std::string& name, const FileStamp& seen) {
  std::string base;
  const int dir = OpenParent(name, base);
  if (dir == -1) return -1;
  int fd = openat(dir, base.c_str(), O_RDONLY | O_CLOEXEC);
  const int error = errno;
  if (dir != AT_FDCWD) close(dir);
  errno = error;
  struct stat now {};
  if (fd >= 0 && (fstat(fd, &now) != 0 || StampOf(now) != seen)) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

bool StillAsSeen(int fd, const FileStamp& seen) {
  struct stat now {};
  return fstat(fd, &now) == 0 && StampOf(now) == seen;
}

bool ChangedSinceListed(int error) { return error == ESTALE || error == ENOTDIR || error == ELOOP; }

}  // namespace zb::kit
