#include "platform/io/owned_dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace zb::io {

namespace {

// The start time of process `pid` (clock ticks since boot, field 22 of its
// stat line), or empty when there is no such process, or only one that has
// ended and waits to be reaped (killed outright, its parent gone too: it
// runs no more and owns nothing).
std::string StartOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return {};
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // After the name: state (3) ... starttime (22).
  for (int i = 3; i <= 22; ++i) {
    if (!(fields >> field)) return {};
    if (i == 3 && (field == "Z" || field == "X")) return {};
  }
  return field;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The owner named by `rest` ("<pid>-<start>-XXXXXX"): false when the name
// is not of that form.
bool OwnerOf(std::string_view rest, pid_t& pid, std::string& start) {
  const size_t a = rest.find('-');
  const size_t b = a == std::string_view::npos ? a : rest.find('-', a + 1);
  if (b == std::string_view::npos || !AllDigits(rest.substr(0, a)) || !AllDigits(rest.substr(a + 1, b - a - 1)) ||
      a > 9) {
    return false;
  }
  pid = static_cast<pid_t>(std::atol(std::string(rest.substr(0, a)).c_str()));
  start = std::string(rest.substr(a + 1, b - a - 1));
  return true;
}

}  // namespace

void RemoveTree(int dir, const std::string& name) {
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* d = fdopendir(fd)) {
      std::vector<std::string> names;
      while (const struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      }
      for (const std::string& n : names) {
        if (unlinkat(dirfd(d), n.c_str(), 0) != 0) RemoveTree(dirfd(d), n);
      }
      closedir(d);
    } else {
      close(fd);
    }
  }
  if (unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) unlinkat(dir, name.c_str(), 0);
}

void RemoveStaleDirectories(const std::string& parent, std::string_view prefix) {
  // Without /proc no owner can be told gone.
  if (StartOf(getpid()).empty()) return;
  const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const int copy = dup(dir);
  DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
  std::vector<std::string> stale;
  while (d) {
    const struct dirent* e = readdir(d);
    if (!e) break;
    const std::string_view name(e->d_name);
    pid_t pid = 0;
    std::string start;
    if (name.substr(0, prefix.size()) != prefix || !OwnerOf(name.substr(prefix.size()), pid, start)) continue;
    if (StartOf(pid) == start) continue;  // its owner still runs
    struct stat st {};
    if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
      stale.emplace_back(name);
  }
  if (d) closedir(d);
  else if (copy >= 0) close(copy);
  for (const std::string& name : stale) RemoveTree(dir, name);
  close(dir);
}

std::string MakeOwnedDirectory(const std::string& parent, std::string_view prefix, pid_t owner, std::string& error) {
  RemoveStaleDirectories(parent, prefix);
  const std::string start = StartOf(owner);
  if (start.empty()) {
    error = "Prozess " + std::to_string(owner) + " nicht gefunden";
    return {};
  }
  std::string path = parent.empty() ? std::string(".") : parent;
  if (path.back() != '/') path += '/';
  path.append(prefix);
  path += std::to_string(owner) + "-" + start + "-XXXXXX";
  if (!mkdtemp(path.data())) {
    error = std::strerror(errno);
    return {};
  }
  return path;
}

}  // namespace zb::io
