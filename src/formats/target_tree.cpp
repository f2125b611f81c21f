#include "formats/target_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/temp_output.h"

namespace zb::kit {
namespace {

bool openat2Missing = false;

// Opens the directory `name` (one part, no separator) in `dir`, never
// through a link and never out of `dir`.
int OpenStep(int dir, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#ifdef SYS_openat2
  if (!openat2Missing) {
    struct open_how how {};
    how.flags = kFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (;;) {
      long fd = syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno != ENOSYS && errno != EPERM) return -1;
      // No openat2 (an old kernel, or a sandbox that forbids it).
      openat2Missing = true;
      break;
    }
  }
#endif
  return openat(dir, name.c_str(), kFlags);
}

std::string Lower(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The hidden name a file is written under beside its place.
std::string TempName(const std::string& leaf, unsigned n) {
  std::string name(1, '.');
  name.append(leaf, 0, 200);
  static const std::string pid = std::to_string(getpid());
  name += ".zbx";
  name += pid;
  name += '-';
  name += std::to_string(n);
  return name;
}

std::string Join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

TargetTree::Meets KindOf(const struct stat& st, bool directory) {
  if (S_ISLNK(st.st_mode)) return TargetTree::Meets::kLink;
  if (S_ISDIR(st.st_mode)) return directory ? TargetTree::Meets::kNothing : TargetTree::Meets::kDirectory;
  if (S_ISREG(st.st_mode)) return directory ? TargetTree::Meets::kNotDirectory : TargetTree::Meets::kFile;
  return TargetTree::Meets::kOther;
}

// Renames without replacing; where the file system cannot, a hard link
// does the same.
int RenameNoReplace(int dir, const std::string& from, const std::string& to) {
  if (renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return -1;
  unlinkat(dir, from.c_str(), 0);
  return 0;
}

}  // namespace

bool TargetTree::UsesOpenat2() {
#ifdef SYS_openat2
  return !openat2Missing;
#else
  return false;
#endif
}

std::unique_ptr<TargetTree> TargetTree::Open(const std::string& root, bool mustExist, std::string& error) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (mustExist || errno != ENOENT)) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<TargetTree>(new TargetTree(fd));
}

TargetTree::~TargetTree() {
  for (const Step& s : chain_) close(s.fd);
  if (root_ >= 0) close(root_);
}

std::string TargetTree::PathOf(size_t depth) const {
  std::string path;
  for (size_t i = 0; i < depth && i < chain_.size(); ++i) path = Join(path, chain_[i].name);
  return path;
}

int TargetTree::Directory(const std::vector<std::string>& parts, size_t n, bool make, Look& look) {
  if (root_ < 0) {
    look.meets = Meets::kNothing;
    return -1;
  }
  size_t common = 0;
  while (common < chain_.size() && common < n && chain_[common].name == parts[common]) ++common;
  while (chain_.size() > common) {
    close(chain_.back().fd);
    chain_.pop_back();
  }
  int dir = chain_.empty() ? root_ : chain_.back().fd;
  for (size_t i = common; i < n; ++i) {
    const std::string& name = parts[i];
    int next = OpenStep(dir, name);
    if (next < 0 && errno == ENOENT) {
      if (!make) {
        look.meets = Meets::kNothing;
        return -1;
      }
      if (mkdirat(dir, name.c_str(), 0777) == 0) {
        const std::string path = Join(PathOf(i), name);
        names_[path];  // a new directory: nothing in it to read
        auto parent = names_.find(PathOf(i));
        if (parent != names_.end()) parent->second[Lower(name)].push_back(name);
      } else if (errno != EEXIST) {
        look.meets = Meets::kError;
        look.error = std::strerror(errno);
        look.where = Join(PathOf(i), name);
        return -1;
      }
      next = OpenStep(dir, name);
    }
    if (next < 0) {
      const int why = errno;
      struct stat st {};
      look.where = Join(PathOf(i), name);
      if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))) {
        look.meets = S_ISLNK(st.st_mode) ? Meets::kLink : Meets::kNotDirectory;
      } else {
        look.meets = why == ELOOP || why == EXDEV ? Meets::kLink : Meets::kError;
        look.error = std::strerror(why);
      }
      return -1;
    }
    chain_.push_back({name, next});
    dir = next;
  }
  return dir;
}

std::unordered_map<std::string, std::vector<std::string>>& TargetTree::Names(size_t depth) {
  const std::string path = PathOf(depth);
  auto found = names_.find(path);
  if (found != names_.end()) return found->second;
  auto& names = names_[path];
  const int dir = depth == 0 ? root_ : chain_[depth - 1].fd;
  const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* d = copy >= 0 ? fdopendir(copy) : nullptr) {
    while (const struct dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names[Lower(name)].push_back(name);
    }
    closedir(d);
  } else if (copy >= 0) {
    close(copy);
  }
  return names;
}

TargetTree::Look TargetTree::Inspect(const std::vector<std::string>& parts, bool directory) {
  Look look;
  const size_t depth = parts.size() - 1;
  const int dir = Directory(parts, depth, false, look);
  if (dir < 0) return look;
  const std::string& leaf = parts.back();
  look.where = Join(PathOf(depth), leaf);
  struct stat st {};
  if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    look.meets = KindOf(st, directory);
    return look;
  }
  if (errno != ENOENT) {
    look.meets = Meets::kError;
    look.error = std::strerror(errno);
    return look;
  }
  if (directory) return look;
  // A file of the same name in other letter case is the one it replaces.
  auto twins = Names(depth).find(Lower(leaf));
  if (twins == Names(depth).end()) return look;
  for (const std::string& twin : twins->second) {
    if (twin != leaf && fstatat(dir, twin.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      look.meets = Meets::kFile;
      look.where = Join(PathOf(depth), twin);
      return look;
    }
  }
  return look;
}

TargetTree::Look TargetTree::MakeDirectory(const std::vector<std::string>& parts) {
  Look look;
  Directory(parts, parts.size(), true, look);
  return look;
}

TargetTree::Look TargetTree::NewPlace(const std::vector<std::string>& parts, NewFile& file,
                                      const std::function<int(int dir, const std::string& temp)>& make) {
  Look look;
  const size_t depth = parts.size() - 1;
  const int dir = Directory(parts, depth, true, look);
  if (dir < 0) return look;
  const std::string& leaf = parts.back();
  look.where = Join(PathOf(depth), leaf);
  struct stat st {};
  if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    look.meets = KindOf(st, false);
    return look;
  }
  file.temp = TempName(leaf, ++counter_);
  file.dir = dir;
  file.depth = depth;
  file.leaf = leaf;
  file.path = look.where;
  file.fd = make(dir, file.temp);
  if (file.fd < 0) {
    look.meets = Meets::kError;
    look.error = std::strerror(errno);
    Discard(file);
  }
  return look;
}

TargetTree::Look TargetTree::CreateFile(const std::vector<std::string>& parts, NewFile& file) {
  return NewPlace(parts, file, [](int dir, const std::string& temp) { return CreateTemporaryAt(dir, temp, 0600); });
}

TargetTree::Look TargetTree::Adopt(const std::vector<std::string>& parts, int from, const std::string& name,
                                   mode_t mode, const std::function<bool(const std::string& path)>& replace) {
  NewFile file;
  const Look look = NewPlace(parts, file, [&](int dir, const std::string& temp) {
    if (renameat2(from, name.c_str(), dir, temp.c_str(), RENAME_NOREPLACE) != 0) return -1;
    const int fd = openat(dir, temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      close(fd);
      errno = EINVAL;
      return -1;
    }
    return fd;
  });
  if (file.fd < 0) return look;
  return Commit(file, mode, std::nullopt, replace);
}

void TargetTree::SetDirectory(const std::vector<std::string>& parts, mode_t mode,
                              std::optional<struct timespec> mtime) {
  Look look;
  const int dir = Directory(parts, parts.size(), false, look);
  if (dir < 0) return;
  fchmod(dir, TempOutput::NewFileMode(mode & 0777));
  if (mtime) {
    struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
    futimens(dir, times);
  }
}

void TargetTree::Discard(NewFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  if (!file.temp.empty()) unlinkat(file.dir, file.temp.c_str(), 0);
  file.temp.clear();
  ForgetTemporary();
}

TargetTree::Look TargetTree::Commit(NewFile& file, mode_t mode, std::optional<struct timespec> mtime,
                                    const std::function<bool(const std::string& path)>& replace) {
  Look look;
  look.where = file.path;
  bool ok = fchmod(file.fd, TempOutput::NewFileMode(mode & 0777)) == 0;
  if (ok && mtime) {
    struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
    futimens(file.fd, times);
  }
  ok = close(file.fd) == 0 && ok;
  file.fd = -1;
  if (!ok) {
    look.meets = Meets::kError;
    look.error = std::strerror(errno);
    Discard(file);
    return look;
  }
  const int dir = file.dir;
  const std::string& leaf = file.leaf;
  const size_t slash = file.path.rfind('/');
  const std::string dirPath = slash == std::string::npos ? "" : file.path.substr(0, slash);
  struct stat st {};
  if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    look.meets = KindOf(st, false);
    if (look.meets != Meets::kFile || !replace(file.path)) {
      Discard(file);
      return look;
    }
    // rename replaces the name itself: what it named is never written.
    if (renameat(dir, file.temp.c_str(), dir, leaf.c_str()) != 0) {
      look.meets = Meets::kError;
      look.error = std::strerror(errno);
      Discard(file);
      return look;
    }
  } else {
    std::string twin;
    auto& names = Names(file.depth);
    if (auto t = names.find(Lower(leaf)); t != names.end()) {
      for (const std::string& name : t->second) {
        if (name != leaf && !written_.count(Join(dirPath, name)) &&
            fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
          twin = name;
          break;
        }
      }
    }
    if (!twin.empty()) {
      look.meets = Meets::kFile;
      look.where = Join(dirPath, twin);
      if (!replace(look.where)) {
        Discard(file);
        return look;
      }
    }
    if (RenameNoReplace(dir, file.temp, leaf) != 0) {
      // Something took the name meanwhile: it stays.
      look.meets = errno == EEXIST ? Meets::kFile : Meets::kError;
      look.error = std::strerror(errno);
      Discard(file);
      return look;
    }
    auto& list = names[Lower(leaf)];
    if (!twin.empty()) {
      unlinkat(dir, twin.c_str(), 0);
      std::erase(list, twin);
    }
    list.push_back(leaf);
  }
  written_.insert(file.path);
  file.temp.clear();
  ForgetTemporary();
  look.written = true;
  return look;
}

}  // namespace zb::kit
