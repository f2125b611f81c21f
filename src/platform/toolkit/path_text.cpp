/*
 * Shortens texts for display, counting one byte as one column: FitPath drops the middle of a path,
 * FitText the end of a text.
 */
#include "platform/toolkit/path_text.h"

#include <algorithm>

namespace zb::toolkit {

std::string DrivePart(std::string_view path) {
  size_t slash = path.substr(0, std::min<size_t>(5, path.size())).find('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FitPath(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  std::string out = DrivePart(path) + "...";
  // A width too small for the drive part and the dots cuts these; going on would make the unsigned
  // subtraction below wrap around.
  if (out.size() >= width) return out.substr(0, width);
  return out + std::string(path.substr(path.size() - (width - out.size())));
}

std::string FitText(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= 3) return std::string(text.substr(0, width));
  return std::string(text.substr(0, width - 3)) + "...";
}

}  // namespace zb::toolkit
