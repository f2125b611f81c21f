// Texts the backup and the formatter screens share.
#pragma once

#include <string>

namespace zb {

// The separator line of both screens: 65 dashes in the marked colour.
inline std::string DashLine() { return "~" + std::string(65, '-') + "~"; }

}  // namespace zb
