#include "platform/dos/dir_listing.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/dos/dos.h"

namespace zb::dos {

namespace {

constexpr long long kListingLifeNs = 2'000'000'000;
constexpr long long kQuietBeforeNs = 3'000'000'000;

long long ClockNs(clockid_t clock) {
  struct timespec t {};
  clock_gettime(clock, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}
long long Ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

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

const DirName* DirListing::Find(std::string_view comp) const {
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

const DirName* DirListing::FindHost(const std::string& host) const {
  if (entries.size() <= kScanUpTo) {
    for (const auto& e : entries)
      if (e.host == host) return &e;
    return nullptr;
  }
  return First(Indexed().host, host, host);
}

const DirListing::Index& DirListing::Indexed() const {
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

const DirName* DirListing::First(const Names& names, const std::string& a, const std::string& b) const {
  size_t best = entries.size();
  for (const std::string* key : {&a, &b})
    if (auto it = names.find(*key); it != names.end()) best = std::min(best, it->second);
  return best < entries.size() ? &entries[best] : nullptr;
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

const DirListing* ListingCache::Entries(const std::string& dir, OpenDir* open) const {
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
  for (auto it = listings_.begin(); it != listings_.end(); ++it) {
    if (it->dir != dir) continue;
    if (it->dev == st.st_dev && it->ino == st.st_ino && Ns(it->mtime) == Ns(st.st_mtim) &&
        Ns(it->ctime) == Ns(st.st_ctim) && now - it->readNs < kListingLifeNs) {
      if (it != listings_.begin()) {
        Listing hit = std::move(*it);
        listings_.erase(it);
        listings_.push_front(std::move(hit));
      }
      return &listings_.front().listing;
    }
    listings_.erase(it);
    break;
  }
  if (!od.dir && !(od.dir = opendir(dir.c_str()))) return nullptr;
  std::vector<DirName> entries;
  ListDir(od.dir, entries);
  if (ClockNs(CLOCK_REALTIME) - Ns(st.st_mtim) < kQuietBeforeNs) {
    uncached_ = DirListing();
    uncached_.entries = std::move(entries);
    return &uncached_;
  }
  Listing l;
  l.dir = dir;
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
  l.ctime = st.st_ctim;
  l.readNs = now;
  l.listing.entries = std::move(entries);
  listings_.push_front(std::move(l));
  if (listings_.size() > kListings) listings_.pop_back();
  return &listings_.front().listing;
}

WriteView ListingCache::ViewOfDevice(int dirFd, dev_t dev) const {
  const long long now = ClockNs(CLOCK_MONOTONIC);
  auto it = deviceViews_.find(dev);
  if (it != deviceViews_.end() && now - it->second.readNs < kListingLifeNs) return it->second.view;
  WriteView view = ViewOf(dirFd);
  if (view.known) deviceViews_[dev] = {view, now};
  return view;
}

}  // namespace zb::dos
