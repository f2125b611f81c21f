/*
 * Takes paths apart as plain text, without touching the file system; the views returned point into
 * the caller's string, which must outlive them.
 */
#include "platform/paths/path_parts.h"

namespace zb::paths {

std::vector<std::string_view> SplitParts(std::string_view path, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = path.find_first_of(separators, start);
    if (end == std::string_view::npos) {
      // Empty parts are kept: "/a/" gives "", "a", "", and an empty path one empty part.
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

bool HasDotPart(std::string_view path, std::string_view separators, bool emptyToo) {
  for (std::string_view part : SplitParts(path, separators))
    if (part == "." || part == ".." || (emptyToo && part.empty())) return true;
  return false;
}

std::string_view HostParent(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The root stays its own parent.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace zb::paths
