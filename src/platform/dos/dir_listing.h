// The listings of host directories with their DOS names: reading one,
// finding an entry in it by a DOS or host name, and the short-lived cache
// of recent listings that the path walk and the finder share.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/names.h"

namespace zb::dos {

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
  const DirName* Find(std::string_view comp) const;

  // The entry of a host name.
  const DirName* FindHost(const std::string& host) const;

 private:
  static constexpr size_t kScanUpTo = 32;
  using Names = std::unordered_map<std::string, size_t>;  // name -> first entry with it
  struct Index {
    Names dos, host, fold;
  };

  const Index& Indexed() const;
  // The earlier of the entries named `a` and `b`.
  const DirName* First(const Names& names, const std::string& a, const std::string& b) const;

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

// Listings of directories read a moment ago. A walk lists a directory and
// then enters its subdirectories by their aliases, each of which needs the
// listing again to find the host name; reading it anew every time would
// cost more than the walk itself. A listing is used again only while the
// directory is unchanged (device, inode, change and modification times),
// only for a short while (a file system that does not keep directory
// times cannot fool it for long), and only if the directory had not been
// changed within a few seconds before it was read (a change within the
// same tick of a coarse file system clock would leave the times alone).
class ListingCache {
 public:
  // The entries of the host directory `dir` with their DOS names, or
  // nullptr when it cannot be read. With `open`, the directory is handed
  // back open as well. The entries stay valid until the next call.
  const DirListing* Entries(const std::string& dir, OpenDir* open = nullptr) const;
  // What the read-only bit depends on besides each file, asked once per
  // device for a short while (a remount may change it).
  WriteView ViewOfDevice(int dirFd, dev_t dev) const;

 private:
  struct Listing {
    std::string dir;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {}, ctime {};
    long long readNs = 0;  // steady clock
    DirListing listing;
  };
  static constexpr size_t kListings = 32;
  mutable std::deque<Listing> listings_;  // the most recent first
  mutable DirListing uncached_;

  struct DeviceView {
    WriteView view;
    long long readNs = 0;
  };
  mutable std::map<dev_t, DeviceView> deviceViews_;
};

}  // namespace zb::dos
