// The DOS services over POSIX: drives are host directories, DOS paths are
// resolved component by component, host errors become DOS error codes.
// Here: the drives, the current directory, the path walk, the listings and
// the finder; the files are in files.cpp, the rest in system.cpp.
#include "platform/dos/dos_impl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/dos/entry_kind.h"
#include "platform/dos/names.h"
#include "platform/dos/size_walk.h"

namespace zb::dos {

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

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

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

namespace {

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

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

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

}  // namespace zb::dos
