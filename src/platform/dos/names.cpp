#include "platform/dos/names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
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

// The capitals of CP437 beyond ASCII (Ç Ü É Ä Å Æ Ö Ñ): DOS takes them in a
// name as it takes A to Z.
bool IsCp437Capital(unsigned char c) {
  return c == 0x80 || c == 0x8E || c == 0x8F || c == 0x90 || c == 0x92 || c == 0x99 || c == 0x9A || c == 0xA5;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
    if (!IsNameChar(c) && !IsCp437Capital(c)) return false;
  for (unsigned char c : ext)
    if (!IsNameChar(c) && !IsCp437Capital(c)) return false;
  return true;
}

bool MatchPattern(std::string_view pattern, std::string_view name) {
  auto [pbase, pext] = SplitExt(pattern);
  auto [nbase, next] = SplitExt(name);
  return MatchPart(pbase, nbase) && MatchPart(pext, next);
}

std::string AliasOf(std::string_view hostName, int n) {
  // FNV-1a over the whole host name, folded to 16 bits: the alias depends on
  // the name alone, not on which other names the directory holds.
  uint32_t hash = 2166136261u;
  for (unsigned char c : hostName) hash = (hash ^ c) * 16777619u;
  hash = (hash >> 16) ^ (hash & 0xFFFF);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(hash >> shift) & 0xF];

  // Leading dots are left out, so ".profile" begins with PR.
  std::string_view name = hostName;
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  size_t dot = name.rfind('.');
  std::string core = ValidChars(name.substr(0, dot), 2) + hex;
  std::string ext = dot == std::string_view::npos ? std::string() : ValidChars(name.substr(dot + 1), 3);
  std::string num(1, '~');
  num += std::to_string(n < 1 ? 1 : n);
  // Eight characters at most: the readable letters give way first, then
  // the hash (from ~1000 on).
  size_t room = num.size() < 8 ? 8 - num.size() : 0;
  if (core.size() > room) core = core.substr(core.size() - room);
  std::string alias = core + num;
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

std::string PreferredDosName(std::string_view hostName) {
  if (IsAscii(hostName)) {
    std::string up = UpperDos(hostName);
    return IsValid83(up) ? up : AliasOf(hostName, 1);
  }
  // Beyond ASCII: a UTF-8 name whose letters are capitals of CP437
  // (MÜLL.TXT) is shown as itself when its CP437 form reads back as the same
  // host name; any other takes an alias.
  std::string up = UpperDos(codepage::Cp437FromUtf8(hostName));
  if (IsValid83(up) && EqualNoCase(codepage::Utf8FromCp437(up), hostName)) return up;
  return AliasOf(hostName, 1);
}

std::vector<DirName> AssignDosNames(std::vector<std::string> hostNames, const AgeOf& age) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<DirName> out;
  out.reserve(hostNames.size());
  for (auto& h : hostNames) out.push_back({std::move(h), std::string()});

  // Each entry goes through its names (the one it wants, then its aliases)
  // until it finds one that is free or held by a younger entry, which then
  // looks further. The outcome is as if the entries came oldest first, each
  // taking its first free name, so a name that appears later never takes
  // the DOS name of one that was there before. Ages are asked only where
  // two entries meet on one name.
  std::vector<std::optional<Age>> ages(out.size());
  auto older = [&](size_t a, size_t b) {
    if (age) {
      if (!ages[a]) ages[a] = age(out[a].host);
      if (!ages[b]) ages[b] = age(out[b].host);
      if (*ages[a] != *ages[b]) return *ages[a] < *ages[b];
    }
    return out[a].host < out[b].host;
  };
  std::vector<std::string> preferred(out.size());
  std::vector<int> tried(out.size(), 0);
  auto candidate = [&](size_t i) {
    int k = tried[i]++;
    if (k == 0) return preferred[i] = PreferredDosName(out[i].host);
    // One that wanted its first alias goes on with the second.
    return AliasOf(out[i].host, preferred[i] == AliasOf(out[i].host, 1) ? k + 1 : k);
  };
  std::unordered_map<std::string, size_t> holder;
  holder.reserve(out.size());
  std::vector<size_t> waiting(out.size());
  for (size_t i = 0; i < out.size(); ++i) waiting[i] = out.size() - 1 - i;
  while (!waiting.empty()) {
    size_t x = waiting.back();
    waiting.pop_back();
    for (;;) {
      std::string name = candidate(x);
      auto [it, added] = holder.emplace(name, x);
      if (!added) {
        if (!older(x, it->second)) continue;
        waiting.push_back(it->second);
        it->second = x;
      }
      out[x].dos = std::move(name);
      break;
    }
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
