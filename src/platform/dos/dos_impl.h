// Private to the DOS services' sources: the state behind Dos, the walk of a
// DOS path down the host tree, and the listings of host directories with
// their DOS names that the walk and the finder share.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::dos {

bool IsSep(char c);
bool HasDrive(std::string_view p);
// The host path of the first `count` components below `root`, and of all.
std::string JoinHost(const std::string& root, const std::vector<std::string>& comps, size_t count);
std::string JoinHost(const std::string& root, const std::vector<std::string>& comps);
std::string JoinDos(char drive, const std::vector<std::string>& dos);
std::string_view TrimBlanks(std::string_view s);
// The entries of an open host directory with their DOS names.
// Names that want the same DOS name go by age: the birth time where the
// host keeps one, then the inode number. Only such names are looked at.
void ListDir(DIR* d, std::vector<DirName>& out);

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
std::string FoldHost(std::string_view s);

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

// What the read-only bit of a directory's files depends on besides each
// file itself: who we are (access() goes by the real user) and whether the
// directory's medium takes writes at all. Unknown: ask the host per file.
struct WriteView {
  bool known = false;
  uid_t uid = 0;
  bool mediumReadOnly = false;
};

WriteView ViewOf(int dirFd);

// Whether `path` lies in `root`; `rest` receives the components below it.
bool UnderRoot(const std::string& path, const std::string& root, std::vector<std::string>& rest);
// A host path made absolute and plain; the same with its links resolved
// ("" when it names nothing).
std::string NormalHost(const std::string& path);
std::string RealHost(const std::string& path);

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

}  // namespace zb::dos
