/*
 * Cuts an archive path into directory, name and extension, and joins command lines from such paths
 * and a packer's prefix. Pieces are joined as given: a prefix must bring any closing blank it
 * needs, and listDir its closing backslash.
 */
#include "archive/archive_commands.h"

#include <algorithm>

#include "core/state.h"

namespace zb {

ArchiveParts SplitArchivePath(const std::string& path) {
  ArchiveParts parts;
  // The colon counts too: "C:KIT.ZIP" gives "C:", "KIT" and ".ZIP".
  size_t slash = path.find_last_of("\\:");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.dir = path.substr(0, nameStart);
  std::string file = path.substr(nameStart);
  // Searched after the directory is cut off, so a dot in a directory name doesn't count; "A.B.ZIP"
  // gives "A.B" and ".ZIP".
  size_t dot = file.find_last_of('.');
  std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  parts.name = name.empty() ? "WORK" : name;
  parts.ext = ext.empty() ? ".PAS" : ext;
  return parts;
}

std::string ExtractCommand(const Packer& packer, const std::string& prefix,
                           const std::string& archivePath, const std::string& unpackDir) {
  if (packer.extractOrder == ExtractOrder::TargetThenArchive) return prefix + unpackDir + " " + archivePath;
  return prefix + archivePath + " " + unpackDir;
}

std::string SfxCommand(const std::string& packer, const std::string& prefix,
                       const std::string& archivePath) {
  return packer + prefix + archivePath;
}

std::string ListCommand(const std::string& prefix, const std::string& archivePath,
                        const std::string& listDir) {
  return prefix + archivePath + " >" + listDir + kListingFile;
}

std::string EntriesCommand(std::string_view format, const std::string& archivePath, const std::string& target,
                           const std::string& listDir) {
  // With listDir "C:\TEMP\" the line ends in ">C:\TEMP\zorbel.lst".
  return "KITENTRIES " + std::string(format) + " " + archivePath + " " + target + " >" + listDir + kEntriesFile;
}

}  // namespace zb
