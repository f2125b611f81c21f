/*
 * Splits stored entry names and resolves them as text alone, without asking the file system.
 * InsideParts returns nothing both for a refused name and for one like "./"; NamesTheTop tells the
 * latter apart.
 */
#include "formats/entry_path.h"

#include "platform/paths/path_parts.h"

namespace zb::kit {

std::vector<std::string_view> SplitEntryName(std::string_view name) {
  return paths::SplitParts(name, paths::kAnySeparator);
}

std::optional<std::vector<std::string>> InsideParts(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // Setting bit 0x20 folds upper case to lower: 'C' (0x43) becomes 'c' (0x63).
  const bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
  if (name.size() >= 2 && letter && name[1] == ':') return std::nullopt;  // a drive
  std::vector<std::string> parts;
  for (std::string_view part : SplitEntryName(name)) {
    if (part.empty() || part == ".") continue;
    if (part.find('\0') != std::string_view::npos) return std::nullopt;
    if (part == "..") {
      // Refused at once, even if later parts lead back down: "a/../../b" fails at the second "..".
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool NamesTheTop(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  for (std::string_view part : SplitEntryName(name))
    if (!part.empty() && part != ".") return false;
  return true;
}

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    // An empty first part would get no separator; InsideParts yields none.
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

}  // namespace zb::kit
