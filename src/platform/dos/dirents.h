// Reading a host directory in large blocks straight from the kernel
// (getdents64), for walks that look at every entry of big trees.
#pragma once

#include <dirent.h>

#include <vector>

namespace zb::dos {

inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Calls `each(name, d_type)` for the entries of the open directory `fd`
// ("." and ".." left out) read into `buffer`, from where its reading stands,
// block by block; `each` returns false to stop. `between()` is asked before
// every block whether to go on. Returns false when stopped by either.
template <class Each, class Between>
bool ForEachDirent(int fd, std::vector<char>& buffer, Each each, Between between) {
  for (;;) {
    if (!between()) return false;
    ssize_t n = getdents64(fd, buffer.data(), buffer.size());
    if (n <= 0) return true;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
      at += d->d_reclen;
      if (IsDotOrDotDot(d->d_name)) continue;
      if (!each(d->d_name, d->d_type)) return false;
    }
  }
}

template <class Each>
bool ForEachDirent(int fd, std::vector<char>& buffer, Each each) {
  return ForEachDirent(fd, buffer, each, [] { return true; });
}

}  // namespace zb::dos
