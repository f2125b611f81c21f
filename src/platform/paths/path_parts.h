// Taking a path apart: the one splitter that the DOS path walk, the
// interpreter and the archive readers and writers use, so that all of them
// agree on where one component ends.
#pragma once

#include <string_view>
#include <vector>

namespace zb::paths {

// The separators of a host path, and of a DOS path or an archive name
// (DOS packers store either).
inline constexpr std::string_view kHostSeparators = "/";
inline constexpr std::string_view kAnySeparator = "/\\";

// The parts of `path` between separators (any byte of `separators`), as
// they stand: empty parts, "." and ".." included; "" gives one empty part.
std::vector<std::string_view> SplitParts(std::string_view path, std::string_view separators);

// Whether some part of `path` is "." or ".." (or, with `emptyToo`, empty):
// a name a writer must not store, whatever a reader would make of it.
bool HasDotPart(std::string_view path, std::string_view separators, bool emptyToo);

// The directory that holds the host path `path`: "." for a bare name, "/"
// for one right below the root.
std::string_view HostParent(std::string_view path);

}  // namespace zb::paths
