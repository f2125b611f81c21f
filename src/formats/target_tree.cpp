#include "formats/target_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/temp_output.h"
#include "platform/io/write_all.h"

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


// Copies the file `from` into `to`: its data, holes kept, its mode and its
// date.
bool CopyFile(int from, int to) {
  struct stat st {};
  if (fstat(from, &st) != 0 || ftruncate(to, st.st_size) != 0) return false;
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < st.st_size;) {
    const off_t data = lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // a hole up to the end
    const off_t hole = data < 0 ? -1 : lseek(from, data, SEEK_HOLE);
    if (hole < 0 || lseek(to, data, SEEK_SET) < 0) return false;
    for (off_t p = data; p < hole;) {
      const ssize_t n = pread(from, buffer.data(), std::min<off_t>(static_cast<off_t>(buffer.size()), hole - p), p);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || !zb::io::WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
      p += n;
    }
    at = hole;
  }
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  return fchmod(to, st.st_mode & 07777) == 0 && futimens(to, times) == 0;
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
        if (undoable_) made_.emplace_back(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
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
                                      const std::function<int(int dir, std::string& temp)>& make) {
  Look look;
  const size_t depth = parts.size() - 1;
  const int dir = Directory(parts, depth, true, look);
  if (dir < 0) return look;
  const std::string& leaf = parts.back();
  look.where = Join(PathOf(depth), leaf);
  // What stands at the name is met when the file takes it (Commit).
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

TargetTree::Look TargetTree::CreateFile(const std::vector<std::string>& parts, NewFile& file, mode_t mode) {
  return NewPlace(parts, file, [&](int dir, std::string& temp) {
    if (!UnnamedMissing()) {
      // No one can open a file without a name: it gets its mode at once.
      const int fd = OpenUnnamed(dir, mode & 0777);
      if (fd >= 0 || !UnnamedMissing()) {
        temp.clear();
        file.mode = TempOutput::NewFileMode(mode & 0777);
        return fd;
      }
    }
    return CreateTemporaryAt(dir, temp, 0600);
  });
}

TargetTree::Look TargetTree::Adopt(const std::vector<std::string>& parts, int from, const std::string& name,
                                   mode_t mode, const std::function<bool(const std::string& path)>& replace) {
  NewFile file;
  const Look look = NewPlace(parts, file, [&](int dir, std::string& temp) {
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
  const mode_t wanted = TempOutput::NewFileMode(mode & 0777);
  bool ok = (file.mode && *file.mode == wanted) || fchmod(file.fd, wanted) == 0;
  if (ok && mtime) {
    struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
    futimens(file.fd, times);
  }
  // A named temporary file is closed before it takes its place, so that a
  // late write error keeps it out; an unnamed one needs its descriptor to
  // get a name.
  if (ok && !file.temp.empty()) {
    ok = close(file.fd) == 0;
    file.fd = -1;
  }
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
  auto& names = Names(file.depth);
  std::string aside;  // where a replaced file waits to be put back
  struct stat st {};
  // A file of the same name in other letter case, while the name itself is
  // free, is the one it replaces (never one this tree wrote: an archive may
  // hold README.TXT and readme.txt).
  std::string twin;
  if (auto t = names.find(Lower(leaf)); t != names.end()) {
    for (const std::string& name : t->second) {
      if (name != leaf && !written_.count(Join(dirPath, name)) &&
          fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        twin = name;
        break;
      }
    }
    if (!twin.empty() && fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) twin.clear();
  }
  if (!twin.empty()) {
    look.meets = Meets::kFile;
    look.where = Join(dirPath, twin);
    if (!replace(look.where)) {
      Discard(file);
      return look;
    }
  }
  if (!PlaceNew(file)) {
    if (errno != EEXIST) {
      look.meets = Meets::kError;
      look.error = std::strerror(errno);
      Discard(file);
      return look;
    }
    // Something stands at the name: only a file is replaced, and only as
    // asked; a twin asked about is no longer what is at stake.
    look.where = file.path;
    if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      look.meets = Meets::kError;
      look.error = std::strerror(errno);
      Discard(file);
      return look;
    }
    look.meets = KindOf(st, false);
    twin.clear();
    if (look.meets != Meets::kFile || !replace(file.path)) {
      Discard(file);
      return look;
    }
    // rename replaces the name itself: what it named is never written.
    // To be taken back, the replaced file stays aside under a second name
    // (a file system without hard links replaces it for good).
    if (!NameTemporary(file)) {
      look.meets = Meets::kError;
      look.error = std::strerror(errno);
      Discard(file);
      return look;
    }
    if (undoable_) {
      aside = TempName(leaf, ++counter_);
      if (linkat(dir, leaf.c_str(), dir, aside.c_str(), 0) != 0) aside.clear();
    }
    if (renameat(dir, file.temp.c_str(), dir, leaf.c_str()) != 0) {
      look.meets = Meets::kError;
      look.error = std::strerror(errno);
      if (!aside.empty()) unlinkat(dir, aside.c_str(), 0);
      Discard(file);
      return look;
    }
  }
  auto& list = names[Lower(leaf)];
  std::string was = aside.empty() ? "" : leaf;
  if (!twin.empty()) {
    if (undoable_) aside = TempName(twin, ++counter_);
    if (!undoable_ || renameat(dir, twin.c_str(), dir, aside.c_str()) != 0) {
      unlinkat(dir, twin.c_str(), 0);
      aside.clear();
    }
    was = twin;
    std::erase(list, twin);
  }
  if (undoable_) {
    std::vector<std::string> in;
    for (size_t i = 0; i < file.depth; ++i) in.push_back(chain_[i].name);
    if (placedDirs_.empty() || placedDirs_.back() != in) placedDirs_.push_back(std::move(in));
    Placed placed{placedDirs_.size() - 1, leaf, aside, aside.empty() ? "" : was, 0, 0};
    if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      placed.dev = st.st_dev;
      placed.ino = st.st_ino;
    }
    placed_.push_back(std::move(placed));
  }
  if (std::find(list.begin(), list.end(), leaf) == list.end()) list.push_back(leaf);
  written_.insert(file.path);
  file.temp.clear();
  ForgetTemporary();
  // An unnamed file is in its place; its descriptor goes now.
  if (file.fd >= 0 && close(file.fd) != 0) {
    file.fd = -1;
    look.meets = Meets::kError;
    look.error = std::strerror(errno);
    unlinkat(dir, leaf.c_str(), 0);
    return look;
  }
  file.fd = -1;
  look.written = true;
  return look;
}

void TargetTree::Undoable() { undoable_ = true; }

void TargetTree::Undo() {
  for (auto p = placed_.rbegin(); p != placed_.rend(); ++p) {
    Look look;
    const std::vector<std::string>& in = placedDirs_[p->dir];
    const int dir = Directory(in, in.size(), false, look);
    if (dir < 0) continue;
    // Only the file it placed goes: one put there since stays.
    struct stat st {};
    if (fstatat(dir, p->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == p->dev && st.st_ino == p->ino) {
      unlinkat(dir, p->name.c_str(), 0);
    }
    // A name taken meanwhile keeps the replaced file aside, never lost.
    if (!p->aside.empty()) RenameNoReplace(dir, p->aside, p->was);
  }
  for (auto m = made_.rbegin(); m != made_.rend(); ++m) {
    Look look;
    const int parent = Directory(*m, m->size() - 1, false, look);
    // Only an empty directory goes.
    if (parent >= 0) unlinkat(parent, m->back().c_str(), AT_REMOVEDIR);
  }
  Forget();
}

void TargetTree::KeepPlaced() {
  for (const Placed& p : placed_) {
    if (p.aside.empty()) continue;
    Look look;
    const std::vector<std::string>& in = placedDirs_[p.dir];
    const int dir = Directory(in, in.size(), false, look);
    if (dir >= 0) unlinkat(dir, p.aside.c_str(), 0);
  }
  Forget();
}

void TargetTree::Forget() {
  placed_.clear();
  placedDirs_.clear();
  made_.clear();
  undoable_ = false;
}

bool TargetTree::PlaceNew(NewFile& file) {
  if (!file.temp.empty()) {
    if (RenameNoReplace(file.dir, file.temp, file.leaf) != 0) return false;
    file.temp.clear();
    return true;
  }
  if (LinkUnnamed(file.fd, file.dir, file.leaf) == 0) return true;
  if (errno == EEXIST || !UnnamedMissing()) return false;
  // The kernel cannot name it: a named copy takes its place.
  return NameTemporary(file) && PlaceNew(file);
}

bool TargetTree::NameTemporary(NewFile& file) {
  if (!file.temp.empty()) return true;
  const std::string temp = TempName(file.leaf, ++counter_);
  // Tracked before it has the name, so that no signal leaves it.
  TrackTemporaryAt(file.dir, temp);
  if (LinkUnnamed(file.fd, file.dir, temp) == 0) {
    file.temp = temp;
    return true;
  }
  ForgetTemporary();
  if (!UnnamedMissing()) return false;
  const int named = CreateTemporaryAt(file.dir, temp, 0600);
  if (named < 0) return false;
  if (!CopyFile(file.fd, named)) {
    const int why = errno;
    close(named);
    unlinkat(file.dir, temp.c_str(), 0);
    ForgetTemporary();
    errno = why;
    return false;
  }
  close(file.fd);
  file.fd = named;
  file.temp = temp;
  return true;
}

}  // namespace zb::kit
