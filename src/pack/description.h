// The files that accompany the archives: the comment ZORBEL.CMT beside the
// program and the description FILE_ID.DIZ in the current directory.
#pragma once

#include <array>
#include <string>

namespace zb {

// The six lines of ZORBEL.CMT in CP437, each ended by CR LF.
std::string CommentFileBytes();
// The five description lines, each ended by CR LF (empty lines included).
std::string DescriptionFileBytes(const std::array<std::string, 5>& lines);

}  // namespace zb
