// The program's texts are written in the sources as UTF-8 and shown and
// stored as CP437; Cp converts one. A user's name or path put into a marked
// text goes through EscapeMarks, a path too long for its place through
// FitPath.
#pragma once

#include <string>
#include <string_view>

#include "platform/codepage/cp437.h"
#include "platform/toolkit/marked.h"
#include "platform/toolkit/path_text.h"

namespace zb {

inline std::string Cp(std::string_view utf8) { return codepage::Cp437FromUtf8(utf8); }

using toolkit::EscapeMarks;
using toolkit::FitPath;
using toolkit::FitText;

// The columns a path may take in a message line behind a short label: the
// widest message box leaves 74 columns for its text.
constexpr size_t kShownPathChars = 56;

}  // namespace zb
