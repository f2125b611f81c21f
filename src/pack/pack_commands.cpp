#include "pack/pack_commands.h"

#include <array>

namespace zb {

namespace {

struct PackerRow {
  const char* name;
  const char* withoutSubdirs;
  const char* withSubdirs;
  const char* marked;
};

constexpr std::array<PackerRow, 6> kPackers = {{
    {"ARJ", " A -I1 ", " A -R -I1 ", " A -I1 "},
    {"LHA", " A ", " A -R ", " A "},
    {"RAR", " A ", " A -R ", " A "},
    {"PKZIP", " ", " -RP ", " "},
    {"PKARC", " A ", " -A ", " A "},
    {"LIMIT", " A ", " A -S ", " A "},
}};

const PackerRow* Find(const std::string& packer) {
  for (const auto& row : kPackers) {
    if (packer == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

bool IsKnownPacker(const std::string& packer) { return Find(packer) != nullptr; }

std::optional<std::string> PackDirectoryPrefix(const std::string& packer, int subdirChoice) {
  const PackerRow* row = Find(packer);
  if (!row) return std::nullopt;
  return std::string(subdirChoice == 1 ? row->withoutSubdirs : row->withSubdirs);
}

std::optional<std::string> PackMarkedPrefix(const std::string& packer) {
  const PackerRow* row = Find(packer);
  if (!row) return std::nullopt;
  return std::string(row->marked);
}

std::string PackDirectoryCommand(const std::string& packer, const std::string& prefix,
                                 const std::string& packDir, const std::string& archiveName) {
  return packer + prefix + packDir + archiveName;
}

std::string PackMarkedCommand(const std::string& packer, const std::string& prefix,
                              const std::string& packDir, const std::string& archiveName,
                              const std::string& markedFiles) {
  return packer + prefix + packDir + archiveName + " " + markedFiles + " ";
}

std::string DisketteMarkedCommand(const std::string& archiveName, const std::string& markedFiles) {
  return "ARJ A -V1440 a:" + archiveName + " " + markedFiles + " ";
}

bool PackerTakesComment(const std::string& packer) { return packer == "ARJ" || packer == "RAR"; }

std::string CommentCommand(const std::string& packer, const std::string& programDir,
                           const std::string& packDir, const std::string& archiveName) {
  return packer + " c -z" + programDir + "zorbel.CMT " + packDir + archiveName;
}

std::string BackupCommand(const std::string& tempDir, const std::string& archiveName) {
  if (tempDir.empty()) return "arj a -r -I1 -v1440 a:" + archiveName;
  return "arj a -r -I1 -w" + tempDir + " -v1440 a:" + archiveName;
}

std::string BackupTestCommand(const std::string& archiveName) { return "arj t -+ -v -y a:" + archiveName; }

}  // namespace zb
