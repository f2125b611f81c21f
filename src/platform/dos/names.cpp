#include "platform/dos/names.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/dos.h"

namespace zb::dos {

namespace {

// Characters a shown name or an alias may hold besides letters and digits.
// '$' is left out so that no name looks like a variable to a command line.
constexpr std::string_view kNamePunct = "!#%&'()-@^_`{}~";

bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kNamePunct.find(static_cast<char>(c)) != std::string_view::npos;
}

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// Up to `limit` valid characters of `part`, upper-cased.
std::string ValidChars(std::string_view part, size_t limit) {
  std::string out;
  for (unsigned char c : part) {
    if (out.size() == limit) break;
    if (IsNameChar(Upper(c))) out += static_cast<char>(Upper(c));
  }
  return out;
}

// Unicode code points of CP437 80h..FFh.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Splits a name at its last dot into base and extension ("." and ".." have
// no extension).
std::pair<std::string_view, std::string_view> SplitExt(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One part of a DOS pattern against one part of a name: '*' matches the
// rest, '?' one character or the end (DOS pads names with blanks).
bool MatchPart(std::string_view pat, std::string_view s) {
  size_t j = 0;
  for (char pc : pat) {
    if (pc == '*') return true;
    if (pc == '?') {
      if (j < s.size()) ++j;
      continue;
    }
    if (j >= s.size() || Upper(static_cast<unsigned char>(pc)) != Upper(static_cast<unsigned char>(s[j]))) return false;
    ++j;
  }
  return j == s.size();
}

}  // namespace

std::string UpperDos(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsValid83(std::string_view upperName) {
  size_t dot = upperName.find('.');
  std::string_view base = upperName.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : upperName.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (unsigned char c : base)
    if (!IsNameChar(c)) return false;
  for (unsigned char c : ext)
    if (!IsNameChar(c)) return false;
  return true;
}

bool MatchPattern(std::string_view pattern, std::string_view name) {
  auto [pbase, pext] = SplitExt(pattern);
  auto [nbase, next] = SplitExt(name);
  return MatchPart(pbase, nbase) && MatchPart(pext, next);
}

std::vector<DirName> AssignDosNames(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::map<std::string, int> upperCount;
  for (const auto& h : hostNames) ++upperCount[UpperDos(h)];

  std::vector<DirName> out;
  out.reserve(hostNames.size());
  std::set<std::string> taken;  // every DOS name given so far
  for (auto& h : hostNames) {
    std::string up = UpperDos(h);
    bool shown = IsValid83(up) && upperCount[up] == 1;
    if (shown) taken.insert(up);
    out.push_back({std::move(h), shown ? up : std::string()});
  }

  std::map<std::string, int> lastN;  // per alias base: the last N given
  for (auto& e : out) {
    if (!e.dos.empty()) continue;
    // Leading dots are left out, so ".profile" becomes PROFIL~1.
    std::string_view name = e.host;
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    size_t dot = name.rfind('.');
    std::string base = ValidChars(name.substr(0, dot), 6);
    std::string ext = dot == std::string_view::npos ? std::string() : ValidChars(name.substr(dot + 1), 3);
    std::string key = base + "." + ext;
    int n = lastN[key];
    std::string alias;
    do {
      std::string num = "~" + std::to_string(++n);
      alias = base.substr(0, std::min(base.size(), 8 - num.size())) + num;
      if (!ext.empty()) alias += "." + ext;
    } while (taken.count(alias));
    lastN[key] = n;
    taken.insert(alias);
    e.dos = std::move(alias);
  }
  return out;
}

std::string DosToHostName(std::string_view dosName) {
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  std::string out;
  for (unsigned char c : dosName) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      AppendUtf8(out, kCp437High[c - 0x80]);
  }
  return out;
}

}  // namespace zb::dos
