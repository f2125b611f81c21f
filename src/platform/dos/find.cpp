// The finder: the entries of a DOS directory that match a pattern and an
// attribute mask, each with its DOS attributes, size and time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "platform/dos/dos_state.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/names.h"

namespace zb::dos {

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

int Dos::FindFirst(std::string_view pattern, uint8_t attrMask, FindState& state) const {
  state = FindState{};
  size_t cut = pattern.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  std::string_view namePat = TrimBlanks(cut == std::string_view::npos ? pattern : pattern.substr(cut + 1));
  if (namePat.empty()) namePat = "*.*";

  PathWalk w = impl_->Resolve(dirPart.empty() ? std::string_view(".") : dirPart, false, false);
  if (w.error) return kErrPathNotFound;
  std::string dir = w.HostPath();
  OpenDir open;
  const DirListing* listed = impl_->cache.Entries(dir, &open);
  if (!listed) return kErrPathNotFound;
  const std::vector<DirName>& entries = listed->entries;
  const int dirFd = open.Fd();
  const WriteView view = impl_->cache.ViewOfDevice(dirFd, open.st.st_dev);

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

int Dos::FindNext(FindState& state) const {
  if (state.next >= state.pending.size()) return kErrNoMoreFiles;
  state.entry = state.pending[state.next++];
  return kOk;
}

}  // namespace zb::dos
