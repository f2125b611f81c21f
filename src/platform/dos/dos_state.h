// The state behind Dos: the bindings, the current directories, the
// environment, the vectors, the open files and the cache of listings. Its
// functions live beside their concept: the path walk in path_walk.cpp, the
// replace target in files.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dir_listing.h"
#include "platform/dos/dos.h"
#include "platform/dos/path_walk.h"

namespace zb::dos {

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
  ListingCache cache;

  std::string ReplaceTarget(std::string_view dosPath, int& err, mode_t& keepMode, bool& existed);

  const DriveBinding* Find(char letter) const {
    for (const auto& d : drives)
      if (d.letter == letter) return &d;
    return nullptr;
  }

  // DOS names of host components below a drive root.
  std::vector<std::string> DosNames(const std::string& root, const std::vector<std::string>& comps) const;
  // `wantDos`: also find the DOS names of the current directory's
  // components (only a full DOS path needs them; a tree walk would pay for
  // listing every parent at every step).
  // `statLast`: look whether the last component exists (`exists`, `st`).
  PathWalk Resolve(std::string_view path, bool wantDos = false, bool statLast = true) const;
  // The drive and components a host path lies in: the binding with the
  // longest matching root wins; symbolic links in either are resolved only
  // when the path as given lies in no binding.
  bool Cover(const std::string& hostPath, char& drive, std::vector<std::string>& comps) const;

  int Handle(int fd) {
    int h = 5;  // 0 to 4 are the standard devices
    while (files.count(h)) ++h;
    files[h] = fd;
    return h;
  }
};

}  // namespace zb::dos
