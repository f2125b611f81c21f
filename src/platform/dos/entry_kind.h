// What kind of DOS entry a host entry is, shared by the directory search and
// the size walk so that both see the same DOS view.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace zb::dos {

// The type bits of an entry's attribute from its own mode (`own`, not
// following a link) and, for a link, what the link points to: 10h a
// directory, 20h a regular file (also through a link), 14h a link to a
// directory (so a walk entering only 10h never follows it), 04h anything
// else, a dangling link included (`targetFound` false).
inline uint8_t TypeAttr(mode_t own, bool targetFound, mode_t target) {
  if (S_ISLNK(own)) {
    if (!targetFound) return 0x04;
    if (S_ISDIR(target)) return 0x14;
    return S_ISREG(target) ? 0x20 : 0x04;
  }
  if (S_ISDIR(own)) return 0x10;
  return S_ISREG(own) ? 0x20 : 0x04;
}

// Whether a walk enters an entry: a plain directory (attribute exactly 10h),
// that is one whose name does not begin with a dot (that would be hidden).
// With `dotDirs`, as the packers store a tree: every directory, hidden ones
// included, but never a link.
inline bool EnteredByWalk(uint8_t typeAttr, const char* hostName, bool dotDirs = false) {
  return typeAttr == 0x10 && (dotDirs || hostName[0] != '.');
}

}  // namespace zb::dos
