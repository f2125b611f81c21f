// The walk of a DOS path down the host tree: the drive, the host and DOS
// names of each component below the drive's root, and the way back from a
// host path to its drive and components.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace zb::dos {

bool IsSep(char c);
bool HasDrive(std::string_view p);
// The host path of the first `count` components below `root`, and of all.
std::string JoinHost(const std::string& root, const std::vector<std::string>& comps, size_t count);
std::string JoinHost(const std::string& root, const std::vector<std::string>& comps);
std::string JoinDos(char drive, const std::vector<std::string>& dos);
std::string_view TrimBlanks(std::string_view s);

// Whether `path` lies in `root`; `rest` receives the components below it.
bool UnderRoot(const std::string& path, const std::string& root, std::vector<std::string>& rest);
// A host path made absolute and plain; the same with its links resolved
// ("" when it names nothing).
std::string NormalHost(const std::string& path);
std::string RealHost(const std::string& path);

// One DOS path walked down: the drive and the host and DOS names below its
// root.
struct PathWalk {
  int error = kOk;
  char drive = 0;
  std::vector<std::string> host, dos;
  bool exists = false;
  struct stat st {};  // of the last component (lstat), when it exists
  const DriveBinding* binding = nullptr;
  std::string HostPath() const { return JoinHost(binding->hostDir, host); }
};

}  // namespace zb::dos
