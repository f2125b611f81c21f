// The program's texts are written in the sources as UTF-8 and shown and
// stored as CP437; Cp converts one.
#pragma once

#include <string>
#include <string_view>

#include "platform/codepage/cp437.h"

namespace zb {

inline std::string Cp(std::string_view utf8) { return codepage::Cp437FromUtf8(utf8); }

}  // namespace zb
