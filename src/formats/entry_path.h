// The one rule for a name stored in an archive: its parts, split at "/" and
// "\" (DOS packers store either), and whether it stays inside the directory
// it is extracted into. Every reader, the extractor and the program's check
// take names apart with these functions, so all of them agree on where an
// entry lands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb::kit {

// The parts of `name` between separators ("/" or "\"), as they stand:
// empty parts, "." and ".." included.
std::vector<std::string_view> SplitEntryName(std::string_view name);

// The place `name` takes beneath the target: its parts with empty ones and
// "." left out and each ".." taking back the part before it
// ("SUB/../.env" is ".env"). Nothing when it does not stay inside: an
// absolute name (a separator or a drive "X:" first), a ".." above the
// target, a part holding a NUL byte, or no part at all.
std::optional<std::vector<std::string>> InsideParts(std::string_view name);

// Whether `name` names the target itself: relative, with no part but empty
// ones and "." ("./", the top of a tar made of ".").
bool NamesTheTop(std::string_view name);

// The parts joined by "/".
std::string JoinParts(const std::vector<std::string>& parts);

}  // namespace zb::kit
