// DOS paths fitted into a row for display; the path itself is never cut.
#pragma once

#include <string>
#include <string_view>

namespace zb::toolkit {

// The path up to and including the first backslash among its first 5
// characters ("C:\"); empty when there is none.
std::string DrivePart(std::string_view path);

// The path in full when it has at most `width` characters, else its drive
// part, "..." and as much of its end as fits: C:\...\SIEBTE~1\ACHTES~1.
std::string FitPath(std::string_view path, size_t width);

// Any text in full when it has at most `width` characters, else as much of
// its beginning as fits before "...": PKZIPX in 5 columns is PK...
std::string FitText(std::string_view text, size_t width);

}  // namespace zb::toolkit
