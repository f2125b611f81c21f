/*
 * Joins the packers' command lines from their parts exactly as given, so the arguments must bring
 * their own separators: the prefix its blanks, the directories their closing backslash.
 */
#include "pack/pack_commands.h"

namespace zb {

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

std::string CommentCommand(const std::string& packer, const std::string& programDir,
                           const std::string& packDir, const std::string& archiveName) {
  // The file name follows programDir directly: "C:\ZB\" gives "-zC:\ZB\zorbel.CMT".
  return packer + " c -z" + programDir + "zorbel.CMT " + packDir + archiveName;
}

}  // namespace zb
