#include "archive/archive_commands.h"

#include <algorithm>

#include "core/state.h"

namespace zb {

ArchiveParts SplitArchivePath(const std::string& path) {
  ArchiveParts parts;
  size_t slash = path.find_last_of("\\:");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.dir = path.substr(0, nameStart);
  std::string file = path.substr(nameStart);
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

std::string EntriesCommand(const std::string& archivePath, const std::string& listDir) {
  return "KITENTRIES " + archivePath + " >" + listDir + kEntriesFile;
}

EntryList SplitEntryList(std::string_view bytes) {
  EntryList list;
  while (!bytes.empty()) {
    size_t end = bytes.find('\0');
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view record = bytes.substr(0, end);
    if (!record.empty() && record[0] == '\1') {
      list.links.emplace_back(record.substr(1));
    } else {
      list.names.emplace_back(record);
    }
    bytes.remove_prefix(std::min(bytes.size(), end + 1));
  }
  return list;
}

std::optional<std::string> FirstEscapingEntry(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const bool drive = name.size() >= 2 && name[1] == ':';
    if (drive || (!name.empty() && (name[0] == '/' || name[0] == '\\'))) return name;
    // Each ".." climbs one level back; below the target's own level it
    // leaves the target ("SUB/../X" stays inside, "SUB/../../X" does not).
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= name.size() && depth >= 0; ++i) {
      if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
      const std::string_view part(name.data() + start, i - start);
      if (part == "..") {
        --depth;
      } else if (!part.empty() && part != ".") {
        ++depth;
      }
      start = i + 1;
    }
    if (depth < 0) return name;
  }
  return std::nullopt;
}

}  // namespace zb
