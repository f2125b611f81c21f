// The backup's command lines: always arj, whatever packer is set.
#pragma once

#include <string>

namespace zb {

// The backup of the current tree onto diskettes, in volumes of 1440 KB on A:.
inline std::string BackupCommand(const std::string& tempDir, const std::string& archiveName) {
  if (tempDir.empty()) return "arj a -r -I1 -v1440 a:" + archiveName;
  return "arj a -r -I1 -w" + tempDir + " -v1440 a:" + archiveName;
}

// arj's own test of every volume of the backup, without questions (-+:
// switches a user keeps in ARJ_SW, a -y that would turn ours off among
// them, do not count) and without the progress indicator (-i): a line per
// file says how it tested, and the indicator's hundreds of small writes
// to the terminal cost more than the test of a small file.
inline std::string BackupTestCommand(const std::string& archiveName) { return "arj t -+ -v -y -i a:" + archiveName; }

}  // namespace zb
