#include "platform/dos/names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "platform/codepage/cp437.h"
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

bool IsRefusedNameChar(unsigned char c) {
  return c < 0x20 || std::string_view("\"*:<>?|").find(static_cast<char>(c)) != std::string_view::npos;
}

int PathFormError(std::string_view dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0])))
    dosPath.remove_prefix(2);
  for (unsigned char c : dosPath)
    if (IsRefusedNameChar(c)) return kErrPathNotFound;
  return kOk;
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
      std::string num(1, '~');
      num += std::to_string(++n);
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
      codepage::AppendUtf8(out, codepage::UnicodeFromCp437(c));
  }
  return out;
}

}  // namespace zb::dos
