#include "formats/kit_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>
#include <system_error>
#include <thread>

namespace zb::kit {

namespace {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool set = false;
};

// The real path of `path` (links resolved), or "" when it has none.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string out(real);
  free(real);
  return out;
}

bool Inside(const std::string& real, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    if (root == "/") return true;
    if (real.size() >= root.size() && real.compare(0, root.size(), root) == 0 &&
        (real.size() == root.size() || real[root.size()] == '/'))
      return true;
  }
  return false;
}

// An entry as readdir gave it, and what the system calls that sort a file
// found (done in advance, on several threads, in a large directory).
struct DirEntry {
  std::string name;
  unsigned char type;
  ino_t ino;
  bool probed = false;
  bool found = false;     // fstatat (not following a link) succeeded
  bool readable = false;  // a file the walk may read
  struct stat st {};
};

bool NeedsStat(const DirEntry& e) { return e.type == DT_UNKNOWN || e.ino == 0; }

// The fstatat and the read check that Walker::Sort makes of a file or an
// entry of unknown type, for `entries` of the directory open at `dirFd`.
void Probe(int dirFd, DirEntry* entries, size_t count) {
  for (DirEntry* e = entries; e != entries + count; ++e) {
    if (e->type != DT_REG && !NeedsStat(*e)) continue;
    e->probed = true;
    e->found = fstatat(dirFd, e->name.c_str(), &e->st, AT_SYMLINK_NOFOLLOW) == 0;
    const bool file = NeedsStat(*e) ? e->found && S_ISREG(e->st.st_mode) : e->found;
    if (file) e->readable = faccessat(dirFd, e->name.c_str(), R_OK, AT_EACCESS) == 0;
  }
}

// A directory of at least this many entries is probed on several threads,
// each taking at least this many.
constexpr size_t kProbeShare = 256;

void ProbeAll(int dirFd, std::vector<DirEntry>& entries, size_t threads) {
  const size_t n = std::min(threads, entries.size() / kProbeShare);
  if (n < 2) return;
  const size_t share = (entries.size() + n - 1) / n;
  std::vector<std::thread> workers;
  for (size_t at = share; at < entries.size(); at += share) {
    const size_t count = std::min(share, entries.size() - at);
    try {
      workers.emplace_back(Probe, dirFd, entries.data() + at, count);
    } catch (const std::system_error&) {
      Probe(dirFd, entries.data() + at, count);  // no thread to be had: done here
    }
  }
  Probe(dirFd, entries.data(), share);
  for (std::thread& t : workers) t.join();
}

class Walker {
 public:
  Walker(std::string hostDir, ListMode mode, FileId archive, std::vector<FileId> busyDirs, std::vector<std::string> roots,
         size_t threads)
      : hostDir_(std::move(hostDir)),
        mode_(mode),
        archive_(archive),
        busyDirs_(std::move(busyDirs)),
        roots_(std::move(roots)),
        threads_(threads) {}

  // Reads the directory open at `fd` (taken over), whose entries are named
  // `prefix` + NAME.
  void Walk(int fd, const std::string& prefix) {
    struct stat dirSt {};
    fstat(fd, &dirSt);
    DIR* d = fdopendir(fd);
    if (!d) {
      close(fd);
      return;
    }
    std::vector<DirEntry> entries;
    while (dirent* e = readdir(d)) {
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), e->d_type, e->d_ino});
    }
    ProbeAll(dirfd(d), entries, threads_);
    std::vector<std::string> subdirs;
    for (const DirEntry& e : entries)
      Sort(dirfd(d), e.name.c_str(), prefix + e.name, e.type, dirSt.st_dev, e.ino, &subdirs, e.probed ? &e : nullptr);
    for (const std::string& sub : subdirs) {
      std::string rel = prefix + sub + "/";
      // A directory that can be read but not searched gives its names, and
      // none of its entries can be opened.
      int subFd = faccessat(dirfd(d), sub.c_str(), X_OK, AT_EACCESS) != 0
                      ? -1
                      : openat(dirfd(d), sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (subFd < 0) {
        result.leftOut.push_back({rel, LeftOutReason::kUnreadable});
        continue;
      }
      struct stat subSt {};
      fstat(subFd, &subSt);
      result.entries.push_back({rel, true, false, DirectoryStamp(subSt)});
      Walk(subFd, rel);
    }
    closedir(d);
  }

  // Sorts the entry `name` of the directory open at `dirFd`, named `rel`,
  // of the type `type` readdir gave (DT_UNKNOWN: not known yet) and on
  // device `dev` with inode `ino` (0: not known yet). A directory goes to
  // `subdirs` to be walked, or, without them, is listed itself.
  // `probe`: the entry's system calls made in advance (null: made here).
  void Sort(int dirFd, const char* name, const std::string& rel, unsigned char type, dev_t dev, ino_t ino,
            std::vector<std::string>* subdirs, const DirEntry* probe = nullptr) {
    struct stat st {};
    if (probe && probe->found) st = probe->st;
    if (type == DT_UNKNOWN || ino == 0) {
      if (probe ? !probe->found : fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!subdirs) result.leftOut.push_back({rel, LeftOutReason::kNotFound});
        return;
      }
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
      dev = st.st_dev;
      ino = st.st_ino;
    }
    if (type == DT_REG) {
      if (IsArchive(dev, ino)) return;
      // A file the packer could not read is named here rather than
      // skipped by it without a word.
      if (probe ? !probe->readable
                : (st.st_ino == 0 && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) ||
                      faccessat(dirFd, name, R_OK, AT_EACCESS) != 0) {
        result.leftOut.push_back({rel, LeftOutReason::kUnreadableFile});
        return;
      }
      result.entries.push_back({rel, false, false, StampOf(st)});
    } else if (type == DT_DIR) {
      if (subdirs) {
        if (mode_ == ListMode::kTree) subdirs->push_back(name);
      } else {
        if (st.st_ino == 0 && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        result.entries.push_back({rel + "/", true, false, DirectoryStamp(st)});
      }
    } else if (type == DT_LNK) {
      Link(dirFd, name, rel);
    } else {
      result.leftOut.push_back({rel, LeftOutReason::kSpecial});
    }
  }

  ListResult result;

 private:
  bool IsArchive(dev_t dev, ino_t ino) const { return archive_.set && archive_.dev == dev && archive_.ino == ino; }

  // A directory's stamp: without its change time where temporary files
  // come and go.
  FileStamp DirectoryStamp(const struct stat& st) const {
    FileStamp s = StampOf(st);
    for (const FileId& busy : busyDirs_)
      if (busy.dev == st.st_dev && busy.ino == st.st_ino) s.ctimeNs = 0;
    return s;
  }

  void Link(int dirFd, const char* name, const std::string& rel) {
    struct stat st {};
    if (fstatat(dirFd, name, &st, 0) != 0) {
      result.leftOut.push_back({rel, LeftOutReason::kLinkDangling});
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      // In a flat pack directories stay out anyway, links to them as well.
      if (mode_ == ListMode::kTree) result.leftOut.push_back({rel, LeftOutReason::kLinkToDir});
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      result.leftOut.push_back({rel, LeftOutReason::kSpecial});
      return;
    }
    if (IsArchive(st.st_dev, st.st_ino)) return;
    if (!Inside(RealPath(rel[0] == '/' ? rel : hostDir_ + "/" + rel), roots_)) {
      result.leftOut.push_back({rel, LeftOutReason::kLinkOutside});
      return;
    }
    result.entries.push_back({rel, false, true, StampOf(st)});
  }

  std::string hostDir_;
  ListMode mode_;
  FileId archive_;
  // The directory that holds the archive and the temporary directory,
  // where the packers and the kit make their temporary files.
  std::vector<FileId> busyDirs_;
  std::vector<std::string> roots_;
  size_t threads_;
};

}  // namespace

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.set = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.ctimeNs = st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec;
  if (!S_ISDIR(st.st_mode)) {
    s.size = st.st_size;
    s.mtimeNs = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
  }
  return s;
}

bool StillMatches(const FileStamp& seen, const struct stat& now) {
  FileStamp n = StampOf(now);
  if (S_ISDIR(now.st_mode) && seen.ctimeNs == 0) n.ctimeNs = 0;
  return n == seen;
}

namespace {

// The walker for the packing of `archive` from `dir` among the drives
// `driveRoots`.
Walker WalkerFor(const std::string& dir, ListMode mode, const std::string& archive,
                 const std::vector<std::string>& driveRoots, size_t threads = 1) {
  FileId archiveId;
  std::vector<FileId> busyDirs;
  struct stat st {};
  const char* tmp = getenv("TMPDIR");
  if (stat(tmp && *tmp ? tmp : "/tmp", &st) == 0) busyDirs.push_back({st.st_dev, st.st_ino, true});
  if (!archive.empty()) {
    std::string path = archive[0] == '/' ? archive : dir + "/" + archive;
    if (stat(path.c_str(), &st) == 0) archiveId = {st.st_dev, st.st_ino, true};
    const std::string parent = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    if (stat(parent.c_str(), &st) == 0) busyDirs.push_back({st.st_dev, st.st_ino, true});
  }
  std::vector<std::string> roots;
  for (const std::string& r : driveRoots) {
    std::string real = RealPath(r);
    if (!real.empty()) roots.push_back(real);
  }
  return Walker(dir, mode, archiveId, std::move(busyDirs), std::move(roots), threads);
}

ListResult Sorted(ListResult out) {
  auto byPath = [](const auto& a, const auto& b) { return a.path < b.path; };
  std::sort(out.entries.begin(), out.entries.end(), byPath);
  std::sort(out.leftOut.begin(), out.leftOut.end(), byPath);
  return out;
}

}  // namespace

ListResult ListDirectory(const std::string& dir, ListMode mode, const std::string& archive,
                         const std::vector<std::string>& driveRoots, size_t threads) {
  Walker walker = WalkerFor(dir, mode, archive, driveRoots, threads);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    walker.result.unreadable = true;
    return std::move(walker.result);
  }
  walker.Walk(fd, "");
  return Sorted(std::move(walker.result));
}

ListResult ListNames(const std::vector<std::string>& names, const std::string& archive,
                     const std::vector<std::string>& driveRoots) {
  Walker walker = WalkerFor(".", ListMode::kFlat, archive, driveRoots);
  std::set<std::string> seen;
  for (std::string name : names) {
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    while (name.rfind("./", 0) == 0 && name.size() > 2) name.erase(0, 2);
    if (name.empty() || !seen.insert(name).second) continue;
    walker.Sort(AT_FDCWD, name.c_str(), name, DT_UNKNOWN, 0, 0, nullptr);
  }
  return Sorted(std::move(walker.result));
}

std::string OneLine(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20) {
      out += '^';
      out += static_cast<char>(c + 0x40);
    } else if (c == 0x7F) {
      out += "^?";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// A set's image name: NAME-N.IMG, any case.
bool SetImageName(std::string_view name) {
  if (name.size() < 7) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext != ".IMG") return false;
  size_t i = name.size() - 4, digits = 0;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i, ++digits;
  return digits > 0 && i >= 2 && name[i - 1] == '-';
}

}  // namespace

void LeaveOutDiskette(ListResult& list, const std::string& dir, const std::string& folder,
                      const std::string& image) {
  const std::string base = RealPath(dir);
  if (base.empty()) return;
  const std::string folderReal = folder.empty() ? "" : RealPath(folder);
  const std::string imageReal = image.empty() ? "" : RealPath(image);
  const std::string imageDir = imageReal.empty() ? "" : imageReal.substr(0, imageReal.rfind('/'));
  const std::string root = base == "/" ? "/" : base + "/";
  std::vector<ListEntry> kept;
  for (ListEntry& e : list.entries) {
    const std::string path = e.directory ? e.path.substr(0, e.path.size() - 1) : e.path;
    const std::string host = root + path;
    const bool underFolder = !folderReal.empty() && folderReal != base && Inside(host, {folderReal});
    const size_t slash = host.rfind('/');
    const bool isImage = !e.directory && !e.link && !imageDir.empty() && host.substr(0, slash) == imageDir &&
                       (host == imageReal || SetImageName(std::string_view(host).substr(slash + 1)));
    if (!underFolder && !isImage) {
      kept.push_back(std::move(e));
      continue;
    }
    // The folder is named once, with all it holds.
    if (isImage || host == folderReal) list.leftOut.push_back({e.path, LeftOutReason::kDiskette});
  }
  list.entries = std::move(kept);
  std::sort(list.leftOut.begin(), list.leftOut.end(),
            [](const LeftOut& a, const LeftOut& b) { return a.path < b.path; });
}


}  // namespace zb::kit
