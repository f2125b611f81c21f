// The DOS services over POSIX: drives are host directories, DOS paths are
// resolved component by component, host errors become DOS error codes.
#include "platform/dos/dos.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "platform/dos/entry_kind.h"
#include "platform/dos/names.h"
#include "platform/dos/size_walk.h"

namespace zb::dos {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view p) {
  if (p.size() < 2 || p[1] != ':') return false;
  char c = UpperDos(p.substr(0, 1))[0];
  return c >= 'A' && c <= 'Z';
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& comps, size_t count) {
  std::string out = root;
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    if (out.empty() || out.back() != '/') out += '/';
    out += comps[i];
  }
  return out;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& comps) {
  return JoinHost(root, comps, comps.size());
}

std::string JoinDos(char drive, const std::vector<std::string>& dos) {
  std::string out = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < dos.size(); ++i) {
    if (i) out += '\\';
    out += dos[i];
  }
  return out;
}

// The entries of an open host directory with their DOS names.
// Names that want the same DOS name go by age: the birth time where the
// host keeps one, then the inode number. Only such names are looked at.
void ListDir(DIR* d, std::vector<DirName>& out) {
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  const int fd = dirfd(d);
  out = AssignDosNames(std::move(names), [fd](const std::string& host) {
    struct statx st {};
    if (statx(fd, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_INO, &st) != 0)
      return Age{INT64_MAX, UINT64_MAX};  // vanished: it gives way
    int64_t born = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec * 1'000'000'000LL + st.stx_btime.tv_nsec : 0;
    return Age{born, st.stx_ino};
  });
}

// An open host directory: the handle to look at entries relative to it, and
// what fstat said about it.
struct OpenDir {
  DIR* dir = nullptr;
  struct stat st {};
  OpenDir() = default;
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  ~OpenDir() {
    if (dir) closedir(dir);
  }
  int Fd() const { return dirfd(dir); }
};

// A host name in upper case for comparisons: ASCII letters and the UTF-8
// forms of the Latin-1 letters (so "ändern" meets a typed "ÄNDERN").
std::string FoldHost(std::string_view s) {
  std::string out = UpperDos(s);
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    auto b1 = static_cast<unsigned char>(out[i + 1]);
    if (static_cast<unsigned char>(out[i]) == 0xC3 && b1 >= 0xA0 && b1 <= 0xBE && b1 != 0xB7) {
      out[i + 1] = static_cast<char>(b1 - 0x20);
      ++i;
    }
  }
  return out;
}

// The entries of one host directory with their DOS names. Finding an entry
// by a name costs the same however many entries there are: a large listing
// gets an index of its names when it is first asked.
class DirListing {
 public:
  std::vector<DirName> entries;

  // The entry a DOS name component stands for: its shown name or alias
  // first, then the host name itself (as typed or converted from CP437),
  // exactly, then regardless of letter case; the first in order wins.
  const DirName* Find(std::string_view comp) const {
    const std::string up = UpperDos(comp);
    const std::string raw(comp), conv = DosToHostName(comp);
    const std::string foldRaw = FoldHost(comp), foldConv = FoldHost(conv);
    if (entries.size() <= kScanUpTo) {
      for (const auto& e : entries)
        if (e.dos == up) return &e;
      for (const auto& e : entries)
        if (e.host == raw || e.host == conv) return &e;
      for (const auto& e : entries) {
        std::string f = FoldHost(e.host);
        if (f == foldRaw || f == foldConv) return &e;
      }
      return nullptr;
    }
    const Index& index = Indexed();
    if (const DirName* e = First(index.dos, up, up)) return e;
    if (const DirName* e = First(index.host, raw, conv)) return e;
    return First(index.fold, foldRaw, foldConv);
  }

  // The entry of a host name.
  const DirName* FindHost(const std::string& host) const {
    if (entries.size() <= kScanUpTo) {
      for (const auto& e : entries)
        if (e.host == host) return &e;
      return nullptr;
    }
    return First(Indexed().host, host, host);
  }

 private:
  static constexpr size_t kScanUpTo = 32;
  using Names = std::unordered_map<std::string, size_t>;  // name -> first entry with it
  struct Index {
    Names dos, host, fold;
  };

  const Index& Indexed() const {
    if (!index_) {
      auto index = std::make_unique<Index>();
      for (size_t i = 0; i < entries.size(); ++i) {
        index->dos.emplace(entries[i].dos, i);
        index->host.emplace(entries[i].host, i);
        index->fold.emplace(FoldHost(entries[i].host), i);
      }
      index_ = std::move(index);
    }
    return *index_;
  }
  // The earlier of the entries named `a` and `b`.
  const DirName* First(const Names& names, const std::string& a, const std::string& b) const {
    size_t best = entries.size();
    for (const std::string* key : {&a, &b})
      if (auto it = names.find(*key); it != names.end()) best = std::min(best, it->second);
    return best < entries.size() ? &entries[best] : nullptr;
  }

  mutable std::unique_ptr<const Index> index_;
};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// What the read-only bit of a directory's files depends on besides each
// file itself: who we are (access() goes by the real user) and whether the
// directory's medium takes writes at all. Unknown: ask the host per file.
struct WriteView {
  bool known = false;
  uid_t uid = 0;
  bool mediumReadOnly = false;
};

WriteView ViewOf(int dirFd) {
  WriteView v;
  struct statvfs vfs {};
  if (fstatvfs(dirFd, &vfs) != 0) return v;
  static const uid_t uid = getuid();
  v.known = true;
  v.uid = uid;
  v.mediumReadOnly = (vfs.f_flag & ST_RDONLY) != 0;
  return v;
}

// Writable by us in the DOS sense: a file without any write permission bit
// is read-only also for the superuser, who could otherwise write anything.
// Our own file with its owner's write bit can only be refused by its medium
// or its immutable flag, so the host is asked about the other files only (a
// tree walk looks at every file).
bool IsReadOnly(int dirFd, const char* path, const struct statx& st, const WriteView& view) {
  if ((st.stx_mode & 0222) == 0) return true;
  if (view.known && st.stx_uid == view.uid && (st.stx_mode & 0200) &&
      (st.stx_attributes_mask & STATX_ATTR_IMMUTABLE))
    return view.mediumReadOnly || (st.stx_attributes & STATX_ATTR_IMMUTABLE);
  return faccessat(dirFd, path, W_OK, 0) != 0;
}

// Whether an existing file may be changed: kOk, kErrAccessDenied for a
// read-only file, kErrWriteProtect for one on a read-only medium.
int WriteCheck(const std::string& host, const struct stat& st) {
  if (access(host.c_str(), W_OK) != 0) return errno == EROFS ? kErrWriteProtect : kErrAccessDenied;
  return (st.st_mode & 0222) == 0 ? kErrAccessDenied : kOk;
}

void PackDosTime(time_t t, uint16_t& date, uint16_t& time) {
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  if (year > 2107) {
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// The DOS view of one host entry, `path` taken relative to the directory
// `dirFd` (AT_FDCWD: as it stands); false when it vanished meanwhile. A
// tree walk looks at every entry, so each is found from its directory
// rather than by its whole path. `view` belongs to that directory.
bool MakeEntry(int dirFd, const char* path, const std::string& hostName, const std::string& dosName,
               FindEntry& e, const WriteView& view = {}) {
  constexpr unsigned kWant = STATX_TYPE | STATX_MODE | STATX_UID | STATX_SIZE | STATX_MTIME;
  struct statx ls {};
  if (statx(dirFd, path, AT_SYMLINK_NOFOLLOW, kWant, &ls) != 0) return false;
  struct statx st = ls;
  const bool link = S_ISLNK(ls.stx_mode);
  const bool targetFound = !link || statx(dirFd, path, 0, kWant, &st) == 0;
  uint8_t attr = TypeAttr(ls.stx_mode, targetFound, st.stx_mode);
  if (attr & kAttrArchive) {
    // A link's target may lie on another medium.
    if (IsReadOnly(dirFd, path, st, link ? WriteView{} : view)) attr |= kAttrReadOnly;
    e.size64 = static_cast<uint64_t>(st.stx_size);
  } else {
    e.size64 = 0;
  }
  if (!hostName.empty() && hostName[0] == '.') attr |= kAttrHidden;
  e.name = dosName;
  e.attr = attr;
  e.size = e.size64 > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size64);
  PackDosTime(static_cast<time_t>(st.stx_mtime.tv_sec), e.date, e.time);
  return true;
}

int FromErrno(int err, int notFound) {
  switch (err) {
    case ENOENT: return notFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kErrPathNotFound;
    case EMFILE: case ENFILE: return kErrTooManyOpenFiles;
    case EROFS: return kErrWriteProtect;
    case EXDEV: return kErrNotSameDevice;
    case EBADF: return kErrInvalidHandle;
    case EIO: return kErrWriteFault;
    default: return kErrAccessDenied;
  }
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Whether `path` lies in `root`; `rest` receives the components below it.
bool UnderRoot(const std::string& path, const std::string& root, std::vector<std::string>& rest) {
  if (root.empty()) return false;
  std::string_view tail;
  if (root == "/") {
    if (path.empty() || path[0] != '/') return false;
    tail = std::string_view(path).substr(1);
  } else if (path == root) {
    tail = {};
  } else if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/') {
    tail = std::string_view(path).substr(root.size() + 1);
  } else {
    return false;
  }
  rest.clear();
  size_t i = 0;
  while (i < tail.size()) {
    size_t j = tail.find('/', i);
    if (j == std::string_view::npos) j = tail.size();
    if (j > i) rest.emplace_back(tail.substr(i, j - i));
    i = j + 1;
  }
  return true;
}

std::string NormalHost(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    p = std::filesystem::current_path(ec) / p;
  }
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string RealHost(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

uint16_t Saturate16(uint64_t v) { return v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v); }

}  // namespace

struct Dos::Impl {
  std::vector<DriveBinding> drives;
  std::map<char, std::string> realRoots;  // realpath of each drive's host dir
  std::string programHostPath;
  char curDrive = 'C';
  std::map<char, std::vector<std::string>> curDir;  // host names below the root
  std::function<DateTime()> clock;
  std::map<std::string, std::string> env;
  std::map<uint8_t, uint32_t> vectors;
  std::vector<std::pair<uint8_t, uint32_t>> vectorLog;
  std::map<int, int> files;  // DOS handle -> host descriptor
  SizeWalkProbe sizeWalkProbe;

  // One DOS path walked down: the drive and the host and DOS names below its
  // root.
  struct Walk {
    int error = kOk;
    char drive = 0;
    std::vector<std::string> host, dos;
    bool exists = false;
    struct stat st {};  // of the last component (lstat), when it exists
    const DriveBinding* binding = nullptr;
    std::string HostPath() const { return JoinHost(binding->hostDir, host); }
  };

  std::string ReplaceTarget(std::string_view dosPath, int& err, mode_t& keepMode, bool& existed);

  const DriveBinding* Find(char letter) const {
    for (const auto& d : drives)
      if (d.letter == letter) return &d;
    return nullptr;
  }

  // Listings of directories read a moment ago. A walk lists a directory and
  // then enters its subdirectories by their aliases, each of which needs the
  // listing again to find the host name; reading it anew every time would
  // cost more than the walk itself. A listing is used again only while the
  // directory is unchanged (device, inode, change and modification times),
  // only for a short while (a file system that does not keep directory
  // times cannot fool it for long), and only if the directory had not been
  // changed within a few seconds before it was read (a change within the
  // same tick of a coarse file system clock would leave the times alone).
  struct Listing {
    std::string dir;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {}, ctime {};
    long long readNs = 0;  // steady clock
    DirListing listing;
  };
  static constexpr size_t kListings = 32;
  static constexpr long long kListingLifeNs = 2'000'000'000;
  static constexpr long long kQuietBeforeNs = 3'000'000'000;
  mutable std::deque<Listing> listings;  // the most recent first
  mutable DirListing uncached;

  static long long ClockNs(clockid_t clock) {
    struct timespec t {};
    clock_gettime(clock, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
  }
  static long long Ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

  // The entries of the host directory `dir` with their DOS names, or
  // nullptr when it cannot be read. With `open`, the directory is handed
  // back open as well. The entries stay valid until the next call.
  const DirListing* Entries(const std::string& dir, OpenDir* open = nullptr) const {
    OpenDir local;
    OpenDir& od = open ? *open : local;
    if (open) {
      od.dir = opendir(dir.c_str());
      if (!od.dir || fstat(od.Fd(), &od.st) != 0) return nullptr;
    } else if (stat(dir.c_str(), &od.st) != 0 || !S_ISDIR(od.st.st_mode)) {
      return nullptr;
    }
    const struct stat& st = od.st;
    const long long now = ClockNs(CLOCK_MONOTONIC);
    for (auto it = listings.begin(); it != listings.end(); ++it) {
      if (it->dir != dir) continue;
      if (it->dev == st.st_dev && it->ino == st.st_ino && Ns(it->mtime) == Ns(st.st_mtim) &&
          Ns(it->ctime) == Ns(st.st_ctim) && now - it->readNs < kListingLifeNs) {
        if (it != listings.begin()) {
          Listing hit = std::move(*it);
          listings.erase(it);
          listings.push_front(std::move(hit));
        }
        return &listings.front().listing;
      }
      listings.erase(it);
      break;
    }
    if (!od.dir && !(od.dir = opendir(dir.c_str()))) return nullptr;
    std::vector<DirName> entries;
    ListDir(od.dir, entries);
    if (ClockNs(CLOCK_REALTIME) - Ns(st.st_mtim) < kQuietBeforeNs) {
      uncached = DirListing();
      uncached.entries = std::move(entries);
      return &uncached;
    }
    Listing l;
    l.dir = dir;
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.mtime = st.st_mtim;
    l.ctime = st.st_ctim;
    l.readNs = now;
    l.listing.entries = std::move(entries);
    listings.push_front(std::move(l));
    if (listings.size() > kListings) listings.pop_back();
    return &listings.front().listing;
  }

  // What the read-only bit depends on besides each file, asked once per
  // device for a short while (a remount may change it).
  struct DeviceView {
    WriteView view;
    long long readNs = 0;
  };
  mutable std::map<dev_t, DeviceView> deviceViews;
  WriteView ViewOfDevice(int dirFd, dev_t dev) const {
    const long long now = ClockNs(CLOCK_MONOTONIC);
    auto it = deviceViews.find(dev);
    if (it != deviceViews.end() && now - it->second.readNs < kListingLifeNs) return it->second.view;
    WriteView view = ViewOf(dirFd);
    if (view.known) deviceViews[dev] = {view, now};
    return view;
  }

  // DOS names of host components below a drive root.
  std::vector<std::string> DosNames(const std::string& root, const std::vector<std::string>& comps) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < comps.size(); ++i) {
      std::string name = UpperDos(comps[i]);
      if (const DirListing* listing = Entries(JoinHost(root, comps, i)))
        if (const DirName* e = listing->FindHost(comps[i])) name = e->dos;
      out.push_back(std::move(name));
    }
    return out;
  }

  // `wantDos`: also find the DOS names of the current directory's
  // components (only a full DOS path needs them; a tree walk would pay for
  // listing every parent at every step).
  // `statLast`: look whether the last component exists (`exists`, `st`).
  Walk Resolve(std::string_view path, bool wantDos = false, bool statLast = true) const {
    Walk w;
    if (size_t nul = path.find('\0'); nul != std::string_view::npos) path = path.substr(0, nul);
    if (HasDrive(path)) {
      w.drive = UpperDos(path.substr(0, 1))[0];
      path.remove_prefix(2);
    } else {
      w.drive = curDrive;
    }
    w.binding = Find(w.drive);
    if (!w.binding) {
      w.error = kErrInvalidDrive;
      return w;
    }
    // A name DOS refuses ("C:C:\TMP", "A*B") is never looked up or made.
    for (unsigned char c : path) {
      if (IsRefusedNameChar(c)) {
        w.error = kErrPathNotFound;
        return w;
      }
    }
    if (!path.empty() && IsSep(path[0])) {
      path.remove_prefix(1);
    } else if (auto it = curDir.find(w.drive); it != curDir.end()) {
      w.host = it->second;
      if (wantDos)
        w.dos = DosNames(w.binding->hostDir, w.host);
      else
        w.dos.assign(w.host.size(), std::string());
    }
    std::vector<std::string_view> comps;
    size_t i = 0;
    while (i <= path.size()) {
      size_t j = i;
      while (j < path.size() && !IsSep(path[j])) ++j;
      std::string_view c = TrimBlanks(path.substr(i, j - i));
      if (!c.empty()) comps.push_back(c);
      i = j + 1;
    }
    for (size_t k = 0; k < comps.size(); ++k) {
      std::string_view c = comps[k];
      bool last = k + 1 == comps.size();
      if (c == ".") continue;
      if (c == "..") {
        if (!w.host.empty()) {
          w.host.pop_back();
          w.dos.pop_back();
        }
        continue;
      }
      const DirListing* entries = Entries(w.HostPath());
      if (!entries) {
        w.error = kErrPathNotFound;
        return w;
      }
      const DirName* e = entries->Find(c);
      if (!e && !last) {
        w.error = kErrPathNotFound;
        return w;
      }
      w.host.push_back(e ? e->host : DosToHostName(c));
      w.dos.push_back(e ? e->dos : UpperDos(c));
      if (!last) {
        struct stat st {};
        if (stat(w.HostPath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          w.error = kErrPathNotFound;
          return w;
        }
      }
    }
    if (statLast) w.exists = lstat(w.HostPath().c_str(), &w.st) == 0;
    return w;
  }

  // The drive and components a host path lies in: the binding with the
  // longest matching root wins; symbolic links in either are resolved only
  // when the path as given lies in no binding.
  bool Cover(const std::string& hostPath, char& drive, std::vector<std::string>& comps) const {
    std::string given = NormalHost(hostPath);
    for (int pass = 0; pass < 2; ++pass) {
      std::string path = pass == 0 ? given : RealHost(given);
      if (path.empty()) continue;
      size_t best = 0;
      bool found = false;
      for (const auto& d : drives) {
        for (const std::string* root : {&d.hostDir, &realRoots.at(d.letter)}) {
          std::vector<std::string> rest;
          if ((pass == 0 && root != &d.hostDir) || !UnderRoot(path, *root, rest)) continue;
          if (!found || root->size() > best) {
            found = true;
            best = root->size();
            drive = d.letter;
            comps = std::move(rest);
          }
        }
      }
      if (found) return true;
    }
    return false;
  }

  int Handle(int fd) {
    int h = 5;  // 0 to 4 are the standard devices
    while (files.count(h)) ++h;
    files[h] = fd;
    return h;
  }
};

Dos::Dos(std::vector<DriveBinding> drives, std::string programHostPath) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  m.drives = std::move(drives);
  m.programHostPath = NormalHost(programHostPath);
  for (const auto& d : m.drives) m.realRoots[d.letter] = RealHost(d.hostDir);

  BindUncovered(std::filesystem::path(m.programHostPath).parent_path().string());
  m.curDrive = m.Find('C') ? 'C' : (m.drives.empty() ? 'C' : m.drives.front().letter);
}

Dos::~Dos() {
  for (const auto& [h, fd] : impl_->files) close(fd);
}

const std::vector<DriveBinding>& Dos::Drives() const { return impl_->drives; }
const DriveBinding* Dos::Drive(char letter) const { return impl_->Find(UpperDos(std::string(1, letter))[0]); }

bool Dos::SetStartDirectory(const std::string& hostCwd, std::string& error) {
  char drive = 0;
  std::vector<std::string> comps;
  if (!impl_->Cover(hostCwd, drive, comps)) {
    error = "Das Verzeichnis " + hostCwd + " liegt auf keinem Laufwerk aus ZORBEL.DRV";
    return false;
  }
  impl_->curDrive = drive;
  impl_->curDir[drive] = std::move(comps);
  return true;
}

char Dos::CurrentDrive() const { return impl_->curDrive; }

std::string Dos::CurrentDirectory(char drive) const {
  char d = drive ? UpperDos(std::string(1, drive))[0] : impl_->curDrive;
  const DriveBinding* b = impl_->Find(d);
  auto it = impl_->curDir.find(d);
  if (!b || it == impl_->curDir.end()) return std::string(1, d) + ":\\";
  return JoinDos(d, impl_->DosNames(b->hostDir, it->second));
}

int Dos::ChangeDrive(char letter) {
  char d = UpperDos(std::string(1, letter))[0];
  if (!impl_->Find(d)) return kErrInvalidDrive;
  impl_->curDrive = d;
  return kOk;
}

int Dos::ChangeDir(std::string_view dosPath) {
  if (TrimBlanks(dosPath).empty()) return kErrPathNotFound;
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error == kErrInvalidDrive) return kErrInvalidDrive;
  if (w.error || !w.exists) return kErrPathNotFound;
  struct stat st = w.st;
  if (S_ISLNK(st.st_mode) && stat(w.HostPath().c_str(), &st) != 0) return kErrPathNotFound;
  if (!S_ISDIR(st.st_mode)) return kErrPathNotFound;
  impl_->curDir[w.drive] = std::move(w.host);
  return kOk;
}

int Dos::ChangeDriveAndDir(std::string_view dosFullPath) {
  if (!HasDrive(dosFullPath)) return ChangeDir(dosFullPath);
  char d = UpperDos(dosFullPath.substr(0, 1))[0];
  int err = ChangeDir(dosFullPath);
  if (err) return err;
  return ChangeDrive(d);
}

Resolved Dos::Resolve(std::string_view dosPath) const {
  Impl::Walk w = impl_->Resolve(dosPath, true);
  Resolved r;
  r.error = w.error;
  if (w.error) return r;
  r.host = w.HostPath();
  r.dosFull = JoinDos(w.drive, w.dos);
  r.exists = w.exists;
  return r;
}

bool Dos::BindUncovered(const std::string& hostDir) {
  Impl& m = *impl_;
  char letter = 0;
  std::vector<std::string> comps;
  if (m.Cover(hostDir, letter, comps)) return true;
  // Z:, or the highest letter still free when Z: is taken.
  char free = 'Z';
  while (free >= 'A' && m.Find(free)) --free;
  if (free < 'A') return false;
  m.drives.push_back({free, NormalHost(hostDir), ""});
  m.realRoots[free] = RealHost(hostDir);
  std::sort(m.drives.begin(), m.drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  return true;
}

std::optional<std::string> Dos::ToDos(const std::string& hostPath) const {
  char drive = 0;
  std::vector<std::string> comps;
  if (!impl_->Cover(hostPath, drive, comps)) return std::nullopt;
  return JoinDos(drive, impl_->DosNames(impl_->Find(drive)->hostDir, comps));
}

int Dos::FindFirst(std::string_view pattern, uint8_t attrMask, FindState& state) const {
  state = FindState{};
  size_t cut = pattern.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  std::string_view namePat = TrimBlanks(cut == std::string_view::npos ? pattern : pattern.substr(cut + 1));
  if (namePat.empty()) namePat = "*.*";

  Impl::Walk w = impl_->Resolve(dirPart.empty() ? std::string_view(".") : dirPart, false, false);
  if (w.error) return kErrPathNotFound;
  std::string dir = w.HostPath();
  OpenDir open;
  const DirListing* listed = impl_->Entries(dir, &open);
  if (!listed) return kErrPathNotFound;
  const std::vector<DirName>& entries = listed->entries;
  const int dirFd = open.Fd();
  const WriteView view = impl_->ViewOfDevice(dirFd, open.st.st_dev);

  bool wild = HasWildcards(namePat);
  std::string hostPat = DosToHostName(namePat);
  if (!w.host.empty() && (attrMask & kAttrDirectory)) {
    if (MatchPattern(namePat, ".")) {
      FindEntry e;
      e.name = ".";
      e.attr = kAttrDirectory;
      PackDosTime(open.st.st_mtime, e.date, e.time);
      state.pending.push_back(e);
    }
    FindEntry e;
    const std::string parent = JoinHost(w.binding->hostDir, w.host, w.host.size() - 1);
    if (MatchPattern(namePat, "..") && MakeEntry(AT_FDCWD, parent.c_str(), "", "..", e)) {
      e.attr = kAttrDirectory;
      state.pending.push_back(e);
    }
  }
  for (const auto& d : entries) {
    bool nameMatches = MatchPattern(namePat, d.dos) || (!wild && EqualNoCase(d.host, hostPat));
    if (!nameMatches) continue;
    FindEntry e;
    if (!MakeEntry(dirFd, d.host.c_str(), d.host, d.dos, e, view)) continue;
    // Normal files always match; hidden, system and directory entries only
    // when the mask asks for them.
    if (e.attr & (kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolume) & ~attrMask) continue;
    state.pending.push_back(std::move(e));
  }
  if (state.pending.empty()) return wild ? kErrNoMoreFiles : kErrFileNotFound;
  state.entry = state.pending[0];
  state.next = 1;
  return kOk;
}

namespace {

// The host directory of a DOS directory path, opened for reading; -1 when
// it does not exist or cannot be read.
int OpenHostDir(const std::string& host) { return open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::unique_ptr<SizeWalk> Dos::StartSizeWalk(std::string_view dosDir, bool recurse) const {
  Impl::Walk w = impl_->Resolve(dosDir, false, false);
  return StartHostSizeWalk(w.error ? -1 : OpenHostDir(w.HostPath()), recurse, impl_->sizeWalkProbe);
}

void Dos::SetSizeWalkProbe(SizeWalkProbe probe) { impl_->sizeWalkProbe = std::move(probe); }

bool Dos::HasPlainSubdirectory(std::string_view dosDir) const {
  Impl::Walk w = impl_->Resolve(dosDir, false, false);
  if (w.error) return false;
  int fd = OpenHostDir(w.HostPath());
  if (fd < 0) return false;
  bool found = HostHasPlainSubdirectory(fd);
  close(fd);
  return found;
}

int Dos::FindNext(FindState& state) const {
  if (state.next >= state.pending.size()) return kErrNoMoreFiles;
  state.entry = state.pending[state.next++];
  return kOk;
}

int Dos::MkDir(std::string_view dosPath) {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (w.exists) return kErrAccessDenied;
  if (mkdir(w.HostPath().c_str(), 0777) != 0) return FromErrno(errno, kErrPathNotFound);
  return kOk;
}

int Dos::RmDir(std::string_view dosPath) {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (!w.exists) return kErrPathNotFound;
  if (w.host.empty()) return kErrAccessDenied;  // a drive's root
  struct stat st {};
  if (lstat(w.HostPath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  if (rmdir(w.HostPath().c_str()) != 0) return FromErrno(errno, kErrPathNotFound);
  return kOk;
}

int Dos::Rename(std::string_view from, std::string_view to) {
  Impl::Walk a = impl_->Resolve(from);
  if (a.error) return a.error;
  if (!a.exists || a.host.empty()) return a.host.empty() ? kErrAccessDenied : kErrFileNotFound;
  Impl::Walk b = impl_->Resolve(to);
  if (b.error) return b.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (a.drive != b.drive) return kErrNotSameDevice;
  if (b.exists || b.host.empty()) return kErrAccessDenied;
  std::string src = a.HostPath(), dst = b.HostPath();
  // The kernel refuses to replace an existing target, so a name that
  // appears meanwhile is never overwritten either.
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // File systems without the flag: a hard link fails on an existing name.
    struct stat st {};
    if (lstat(src.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      if (link(src.c_str(), dst.c_str()) != 0) return FromErrno(errno, kErrPathNotFound);
      unlink(src.c_str());
      return kOk;
    }
    if (lstat(dst.c_str(), &st) == 0) return kErrAccessDenied;
    if (rename(src.c_str(), dst.c_str()) == 0) return kOk;
    err = errno;
  }
  return err == EEXIST ? kErrAccessDenied : FromErrno(err, kErrFileNotFound);
}

int Dos::Delete(std::string_view dosPath) {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  if (!w.exists) return kErrFileNotFound;
  std::string host = w.HostPath();
  struct stat ls {};
  if (lstat(host.c_str(), &ls) != 0) return kErrFileNotFound;
  if (S_ISDIR(ls.st_mode)) return kErrAccessDenied;
  struct stat st {};
  if (S_ISLNK(ls.st_mode) && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrAccessDenied;
  if (S_ISREG(ls.st_mode))
    if (int err = WriteCheck(host, ls)) return err;
  if (unlink(host.c_str()) != 0) return FromErrno(errno, kErrFileNotFound);
  return kOk;
}

int Dos::Open(std::string_view dosPath, OpenMode mode, FileHandle& handle) {
  int flags = 0;
  switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWrite: flags = O_WRONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    default: return kErrAccessDenied;
  }
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  std::string host = w.HostPath();
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return FromErrno(errno, kErrFileNotFound);
  // Directories, devices and pipes are no files (a pipe would block).
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  if (mode != kOpenRead)
    if (int err = WriteCheck(host, st)) return err;
  // Without waiting, and looked at again once open: a pipe put in the
  // file's place meanwhile must not block the open or the reads.
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FromErrno(errno, kErrFileNotFound);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kErrAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle = impl_->Handle(fd);
  return kOk;
}

int Dos::Create(std::string_view dosPath, FileHandle& handle) {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  std::string host = w.HostPath();
  if (w.exists) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrAccessDenied;
    if (int err = WriteCheck(host, st)) return err;
  }
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return FromErrno(errno, kErrPathNotFound);
  handle = impl_->Handle(fd);
  return kOk;
}

namespace {

// Reads up to `count` bytes, as many as there are (a pipe or terminal may
// hand them out in pieces).
int ReadFd(int fd, char* p, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    ssize_t n = read(fd, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (got) break;
      return errno == EBADF ? kErrAccessDenied : kErrReadFault;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kOk;
}

int WriteFd(int fd, const char* p, size_t count, size_t& written) {
  written = 0;
  if (count == 0) {
    // A write of no bytes sets the file's end at the current position.
    off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(fd, pos) != 0) return errno == EINVAL ? kErrAccessDenied : FromErrno(errno, kErrWriteFault);
    return kOk;
  }
  while (written < count) {
    ssize_t n = write(fd, p + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk is no error: the caller sees fewer bytes written. A
      // file-size limit is one (a write error), so the operation says so.
      if (errno == ENOSPC || errno == EDQUOT) break;
      if (errno == EFBIG) return kErrWriteFault;
      if (written) break;
      if (errno == EBADF) return kErrAccessDenied;
      return errno == EROFS ? kErrWriteProtect : kErrWriteFault;
    }
    if (n == 0) break;
    written += static_cast<size_t>(n);
  }
  return kOk;
}

}  // namespace

int Dos::Read(FileHandle handle, void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  size_t n = 0;
  int err = ReadFd(it->second, static_cast<char*>(buffer), count, n);
  got = static_cast<uint16_t>(n);
  return err;
}

int Dos::Write(FileHandle handle, const void* buffer, uint16_t count, uint16_t& written) {
  written = 0;
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  size_t n = 0;
  int err = WriteFd(it->second, static_cast<const char*>(buffer), count, n);
  written = static_cast<uint16_t>(n);
  return err;
}

int Dos::CopyData(FileHandle source, FileHandle target) {
  auto from = impl_->files.find(source);
  auto to = impl_->files.find(target);
  if (from == impl_->files.end() || to == impl_->files.end()) return kErrInvalidHandle;
  const int in = from->second, out = to->second;
  // In the kernel first, as a plain file copy does; where it cannot (other
  // file systems, pipes) or where it fails, through a buffer from where it
  // stopped, which also tells a read error from a write error.
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
    if (n == 0) return kOk;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT) return kErrDiskFull;
    if (errno == EFBIG) return kErrWriteFault;
    break;
  }
  std::vector<char> buffer(size_t{1} << 20);
  for (;;) {
    size_t got = 0, written = 0;
    if (int err = ReadFd(in, buffer.data(), buffer.size(), got)) return err;
    if (got == 0) return kOk;
    if (int err = WriteFd(out, buffer.data(), got, written)) return err;
    if (written != got) return kErrDiskFull;
  }
}

int Dos::FileSize(FileHandle handle, uint32_t& size) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  struct stat st {};
  if (fstat(it->second, &st) != 0) return kErrReadFault;
  size = static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  return kOk;
}

int Dos::Close(FileHandle handle) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  int rc = close(it->second);
  impl_->files.erase(it);
  return rc == 0 || errno == EINTR ? kOk : kErrWriteFault;
}

int Dos::Commit(FileHandle handle) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  if (fsync(it->second) == 0 || errno == EINVAL) return kOk;  // EINVAL: nothing to commit
  return errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrWriteFault;
}

int Dos::ReadFile(std::string_view dosPath, std::string& bytes) {
  bytes.clear();
  FileHandle h = 0;
  if (int err = Open(dosPath, kOpenRead, h)) return err;
  char buf[0x8000];
  for (;;) {
    uint16_t got = 0;
    int err = Read(h, buf, sizeof buf, got);
    if (err) {
      Close(h);
      return err;
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  return Close(h);
}

namespace {

// ReplaceFile's temporary file beside `target`, try `n`: ".NAME.PID-N", so
// that a later start can tell whose it was.
std::string ReplacementName(const std::filesystem::path& target, pid_t pid, int n) {
  return "." + target.filename().string() + "." + std::to_string(pid) + "-" + std::to_string(n);
}

}  // namespace

int Dos::ReplaceFile(std::string_view dosPath, std::string_view bytes) {
  return ReplaceFile(dosPath, [bytes](const PieceSink& write) { return write(bytes) ? kOk : kErrWriteFault; });
}

// The file a rewrite of `dosPath` replaces: through a symbolic link the file
// it names, not the link. Empty with `err` set when it cannot be replaced.
std::string Dos::Impl::ReplaceTarget(std::string_view dosPath, int& err, mode_t& keepMode, bool& existed) {
  err = kOk;
  existed = false;
  Walk w = Resolve(dosPath);
  if (w.error) {
    err = w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
    return {};
  }
  std::string target = w.HostPath();
  if (w.exists) {
    std::string real = RealHost(target);
    struct stat st {};
    if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      err = kErrAccessDenied;
      return {};
    }
    if ((err = WriteCheck(real, st))) return {};
    target = real;
    keepMode = st.st_mode & 07777;
    existed = true;
  }
  return target;
}

int Dos::ReplaceFile(std::string_view dosPath, const std::function<int(const PieceSink&)>& produce) {
  int err = kOk;
  mode_t keepMode = 0;
  bool existed = false;
  const std::string target = impl_->ReplaceTarget(dosPath, err, keepMode, existed);
  if (err) return err;
  std::filesystem::path tp(target);
  std::string dir = tp.parent_path().string();
  std::string tmp;
  int fd = -1;
  for (int n = 0; fd < 0 && n < 100; ++n) {
    tmp = dir + "/" + ReplacementName(tp, getpid(), n);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return FromErrno(errno, kErrPathNotFound);
  }
  if (fd < 0) return kErrAccessDenied;
  auto fail = [&](int e) {
    close(fd);
    unlink(tmp.c_str());
    return e;
  };
  if (existed && fchmod(fd, keepMode) != 0) return fail(kErrAccessDenied);
  bool writeFailed = false;
  const PieceSink write = [&](std::string_view piece) {
    while (!writeFailed && !piece.empty()) {
      ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeFailed = true;
      } else {
        piece.remove_prefix(static_cast<size_t>(n));
      }
    }
    return !writeFailed;
  };
  if (int e = produce(write)) return fail(e);
  if (writeFailed) return fail(kErrWriteFault);
  if (fsync(fd) != 0) return fail(kErrWriteFault);
  if (close(fd) != 0) {
    unlink(tmp.c_str());
    return kErrWriteFault;
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    int e = FromErrno(errno, kErrPathNotFound);
    unlink(tmp.c_str());
    return e;
  }
  // The new name itself is durable only once its directory is.
  if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return kOk;
}

void Dos::RemoveStaleReplacements(std::string_view dosPath) {
  int err = kOk;
  mode_t keepMode = 0;
  bool existed = false;
  const std::string target = impl_->ReplaceTarget(dosPath, err, keepMode, existed);
  if (err) return;
  std::filesystem::path tp(target);
  const std::string dir = tp.parent_path().string();
  const std::string prefix = "." + tp.filename().string() + ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos) continue;
    const std::string_view pidText = rest.substr(0, dash), tryText = rest.substr(dash + 1);
    auto digits = [](std::string_view t) {
      return !t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pidText) || !digits(tryText)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pidText)));
    // Its writer still runs (or runs as another user): it is not ours to take.
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

bool Dos::FileExists(std::string_view dosPath) const {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error || !w.exists) return false;
  struct stat st {};
  return stat(w.HostPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int Dos::Identify(std::string_view dosPath, FileId& id) const {
  Impl::Walk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  struct stat st {};
  if (!w.exists || stat(w.HostPath().c_str(), &st) != 0) return kErrFileNotFound;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return kOk;
}

int Dos::Identify(FileHandle handle, FileId& id) const {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  struct stat st {};
  if (fstat(it->second, &st) != 0) return kErrReadFault;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return kOk;
}

int64_t Dos::DiskSize(char letter) const {
  const DriveBinding* b = Drive(letter);
  if (!b) return -1;
  struct stat st {};
  if (!b->diskette.empty() && stat(b->diskette.c_str(), &st) != 0) return -1;
  if (stat(b->hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(b->hostDir.c_str(), R_OK | X_OK) != 0)
    return -1;
  struct statvfs vfs {};
  if (statvfs(b->hostDir.c_str(), &vfs) != 0) return -1;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return total > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(total);
}

DateTime Dos::Now() const {
  if (impl_->clock) return impl_->clock();
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  localtime_r(&ts.tv_sec, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.dayOfWeek = tm.tm_wday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return d;
}

void Dos::SetClock(std::function<DateTime()> clock) { impl_->clock = std::move(clock); }

uint16_t Dos::LargestFreeParagraphs() const {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  std::string unit;
  while (in >> key >> kb >> unit)
    if (key == "MemAvailable:") return Saturate16(kb * 1024 / 16);
  return 0;
}

uint16_t Dos::ProgramBlockParagraphs() const {
  std::ifstream in("/proc/self/statm");
  uint64_t total = 0, resident = 0;
  if (!(in >> total >> resident)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  return Saturate16(resident * static_cast<uint64_t>(page > 0 ? page : 4096) / 16);
}

std::string Dos::GetEnv(std::string_view name) const {
  std::string key = UpperDos(name);
  if (auto it = impl_->env.find(key); it != impl_->env.end()) return it->second;
  const char* host = std::getenv(key.c_str());
  if (key == "COMSPEC") {
    if (host && *host) {
      std::string v = host;
      if (v[0] == '/')
        if (auto d = ToDos(v)) return *d;
      return v;
    }
    std::string prog = impl_->programHostPath;
    std::string dir = std::filesystem::path(prog).parent_path().string();
    return ToDos(JoinHost(dir, {"zcmd"})).value_or("");
  }
  if (key == "PATH") {
    std::string out;
    std::string_view v = host ? host : "";
    size_t i = 0;
    while (i <= v.size()) {
      size_t j = v.find(':', i);
      if (j == std::string_view::npos) j = v.size();
      std::string entry(v.substr(i, j - i));
      i = j + 1;
      if (entry.empty() || entry[0] != '/') continue;  // relative entries have no fixed DOS form
      if (auto d = ToDos(entry)) {
        if (!out.empty()) out += ';';
        out += *d;
      }
    }
    return out;
  }
  if (!host) host = std::getenv(std::string(name).c_str());
  return host ? host : "";
}

void Dos::SetEnv(std::string_view name, std::string value) { impl_->env[UpperDos(name)] = std::move(value); }

std::string Dos::ProgramPath() const {
  return ToDos(impl_->programHostPath).value_or(UpperDos(std::filesystem::path(impl_->programHostPath).filename().string()));
}

const std::string& Dos::ProgramHostPath() const { return impl_->programHostPath; }

uint32_t Dos::GetVector(uint8_t number) const {
  auto it = impl_->vectors.find(number);
  // Before any change every vector points into the ROM area, each elsewhere.
  return it != impl_->vectors.end() ? it->second : 0xF0001000u + number * 4u;
}

void Dos::SetVector(uint8_t number, uint32_t value) {
  impl_->vectors[number] = value;
  impl_->vectorLog.emplace_back(number, value);
}

const std::vector<std::pair<uint8_t, uint32_t>>& Dos::VectorLog() const { return impl_->vectorLog; }

}  // namespace zb::dos
