#include "platform/io/owned_dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// The pid namespace of process `who` ("self" or a pid) as the inode number
// of its /proc entry, or empty.
std::string NamespaceOf(const std::string& who) {
  struct stat st {};
  if (stat(("/proc/" + who + "/ns/pid").c_str(), &st) != 0) return {};
  return std::to_string(st.st_ino);
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Six characters as mkdtemp makes them.
bool RandomPart(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The parts of `rest` split at '-'.
std::vector<std::string_view> Fields(std::string_view rest) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;;) {
    const size_t dash = rest.find('-', at);
    fields.push_back(rest.substr(at, dash == std::string_view::npos ? dash : dash - at));
    if (dash == std::string_view::npos) return fields;
    at = dash + 1;
  }
}

// What a name after the prefix says of its directory's owner.
enum class Owner {
  kNone,       // not a name these directories have
  kNamed,      // "<pid>-<start>-<namespace>-XXXXXX": `pid`, `start`, `ns`
  kUnnamed,    // made by an older version, which did not name the owner
};

Owner OwnerOf(std::string_view rest, pid_t& pid, std::string& start, std::string& ns) {
  const std::vector<std::string_view> f = Fields(rest);
  if (!RandomPart(f.back())) return Owner::kNone;
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (!AllDigits(f[i]) || f[i].size() > 20) return Owner::kNone;
  if (f.size() == 1 || f.size() == 3) return Owner::kUnnamed;
  if (f.size() != 4 || f[0].size() > 9) return Owner::kNone;
  pid = static_cast<pid_t>(std::atol(std::string(f[0]).c_str()));
  start = std::string(f[1]);
  ns = std::string(f[2]);
  return Owner::kNamed;
}

// How long a directory of an older version, whose owner cannot be told,
// stays unchanged (its modification time: an entry made, removed or
// renamed in it) before it counts as left behind: a run that still uses it
// would have changed it.
constexpr time_t kUnnamedBound = 24 * 60 * 60;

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

void RemoveOwnedDirectory(const std::string& parent, const std::string& path) {
  const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  RemoveTree(dir, path.substr(path.rfind('/') + 1));
  close(dir);
}

void RemoveStaleDirectories(const std::string& parent, std::string_view prefix) {
  // Without /proc no owner can be told gone.
  const std::string ours = NamespaceOf("self");
  if (StartOf(getpid()).empty() || ours.empty()) return;
  // The older versions' names: the prefix's stem, '-' or '.', the rest.
  std::string_view stem = prefix;
  if (!stem.empty() && (stem.back() == '-' || stem.back() == '.')) stem.remove_suffix(1);
  const int dir = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const int copy = dup(dir);
  DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
  std::vector<std::string> stale;
  const time_t now = time(nullptr);
  while (d) {
    const struct dirent* e = readdir(d);
    if (!e) break;
    const std::string_view name(e->d_name);
    if (name.size() <= stem.size() + 1 || name.substr(0, stem.size()) != stem ||
        (name[stem.size()] != '-' && name[stem.size()] != '.')) {
      continue;
    }
    const bool current = name.substr(0, prefix.size()) == prefix;
    pid_t pid = 0;
    std::string start, ns;
    const Owner owner = OwnerOf(name.substr(stem.size() + 1), pid, start, ns);
    if (owner == Owner::kNone || (owner == Owner::kNamed && !current)) continue;
    // An owner in another pid namespace is not ours to judge; one here
    // that still runs keeps its directory.
    if (owner == Owner::kNamed && (ns != ours || StartOf(pid) == start)) continue;
    struct stat st {};
    if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
      continue;
    // An older version's directory has no owner to look at: it goes only
    // once nothing has changed in it for a day.
    if (owner == Owner::kUnnamed && now - st.st_mtime < kUnnamedBound) continue;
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
  const std::string ns = NamespaceOf(std::to_string(owner));
  if (start.empty() || ns.empty()) {
    error = "Prozess " + std::to_string(owner) + " nicht gefunden";
    return {};
  }
  std::string path = parent.empty() ? std::string(".") : parent;
  if (path.back() != '/') path += '/';
  path.append(prefix);
  path += std::to_string(owner) + "-" + start + "-" + ns + "-XXXXXX";
  if (!mkdtemp(path.data())) {
    error = std::strerror(errno);
    return {};
  }
  return path;
}

}  // namespace zb::io
