/*
 * Turns the names of a listing into what arj and arc are given. For arj, ArjDotDetour picks a
 * detour, TakeDotDetour rewrites the list with it, and only then may ArjPatterns group the names
 * by directory and let Cover find the prefixes, each quoted by ArjLiteral. ArcNames stands apart
 * and needs no list, only host names.
 */
#include "kit/packer_names.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::kit {

namespace {

// The names of one directory: to store and to leave out, bytewise sorted.
struct DirNames {
  std::vector<std::string> keep;
  std::vector<std::string> drop;
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The directory part ("" or "A/B/") and the last name of an entry path.
std::pair<std::string, std::string> Split(std::string path) {
  // The slash that marks a directory goes first: "A/B/" gives "A/" and "B", the same name that a
  // file "A/B" would give.
  if (!path.empty() && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Prefix patterns below `prefix` for the names of `keep` that begin with it,
// avoiding every name of `drop`.
void Cover(const std::string& dir, const std::string& prefix, const std::vector<std::string>& keep,
           const std::vector<std::string>& drop, std::vector<std::string>& out) {
  bool clash = std::any_of(drop.begin(), drop.end(), [&](const std::string& d) { return StartsWith(d, prefix); });
  // Needs `keep` sorted: the names with this prefix then stand side by side from here on.
  auto first = std::lower_bound(keep.begin(), keep.end(), prefix);
  if (first == keep.end() || !StartsWith(*first, prefix)) return;
  if (!clash) {
    out.push_back(ArjLiteral(dir + prefix) + "*");
    return;
  }
  // A leftover shares the prefix, so the names are split by their next byte. With "ab" and "ac" to
  // keep and "ad" to drop, "" and "a" both clash, and the result is "ab*" and "ac*".
  auto it = first;
  if (*it == prefix) {
    out.push_back(ArjLiteral(dir + prefix));
    ++it;
  }
  while (it != keep.end() && StartsWith(*it, prefix)) {
    std::string next = prefix + (*it)[prefix.size()];
    Cover(dir, next, keep, drop, out);
    while (it != keep.end() && StartsWith(*it, next)) ++it;
  }
}

}  // namespace

std::string ArjLiteral(std::string_view path) {
  // arj matches wildcards in the last component only; the directories
  // before it are taken as they are.
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string out;
  // A class would not work in a directory part, so "-a/b" becomes "./-a/b".
  if (nameStart > 0 && (path[0] == '-' || path[0] == kArjListChar)) out = "./";
  out += path.substr(0, nameStart);
  for (size_t i = nameStart; i < path.size(); ++i) {
    char c = path[i];
    // True only for a path without a directory, as the loop starts behind the last slash: "-x"
    // becomes "[-]x", while "A/-x" stays as it is.
    bool first = i == 0;
    if (c == '[' || c == '*' || c == '?' || (first && (c == '-' || c == kArjListChar))) {
      out += '[';
      out += c;
      out += ']';
    } else if (c == '\\') {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> ArjPatterns(const ListResult& list, ListMode mode, bool linksApart) {
  std::map<std::string, DirNames> dirs;
  dirs[""];
  for (const ListEntry& e : list.entries) {
    auto [dir, name] = Split(e.path);
    (linksApart && e.link ? dirs[dir].drop : dirs[dir].keep).push_back(name);
    if (e.directory) dirs[e.path];
  }
  for (const LeftOut& l : list.leftOut) {
    auto [dir, name] = Split(l.path);
    dirs[dir].drop.push_back(name);
  }
  std::vector<std::string> out;
  for (auto& [dir, names] : dirs) {
    if (mode == ListMode::kFlat && !dir.empty()) continue;
    std::sort(names.keep.begin(), names.keep.end());
    std::sort(names.drop.begin(), names.drop.end());
    Cover(dir, "", names.keep, names.drop, out);
  }
  return out;
}

std::string ArjDotDetour(const ListResult& list) {
  for (const ListEntry& e : list.entries) {
    if (!e.directory || e.path.find('/') != e.path.size() - 1) continue;
    char first = e.path[0];
    // With "-" or the list character in front, ArjLiteral would put "./" before the detour, and
    // the path would begin with a dot again.
    if (first == '.' || first == '-' || first == kArjListChar) continue;
    if (e.path.find_first_of("\n\r\\") != std::string::npos) continue;
    return e.path + "../";
  }
  return "";
}

// `detour` must not be empty, or the names at the top would become leftovers of their own
// directory. With "D/../", the entries "D/", ".env" and "x" give "D*" and "x*" at the top and
// "D/../.*" for the way round.
void TakeDotDetour(ListResult& list, const std::string& detour) {
  // The names at the top each way stay out of the other way's patterns.
  std::vector<LeftOut> avoid;
  auto top = [](const std::string& path) {
    size_t slash = path.find('/');
    return slash == std::string::npos || slash == path.size() - 1;
  };
  for (ListEntry& e : list.entries) {
    // Deeper paths need no leftover: ".cfg/a" moves to the directory "D/../.cfg/", and no entry
    // remains under the old one.
    if (!top(e.path)) {
      if (e.path[0] == '.') e.path = detour + e.path;
      continue;
    }
    if (e.path[0] == '.') {
      avoid.push_back({e.path, LeftOutReason::kArjVolumes});
      e.path = detour + e.path;
    } else {
      avoid.push_back({detour + e.path, LeftOutReason::kArjVolumes});
    }
  }
  for (LeftOut& l : list.leftOut) {
    if (l.path[0] == '.') {
      if (top(l.path)) avoid.push_back({l.path, l.reason});
      l.path = detour + l.path;
    } else if (top(l.path)) {
      avoid.push_back({detour + l.path, l.reason});
    }
  }
  // Added only after the loop, since growing the vector while walking it would invalidate the
  // iterators.
  list.leftOut.insert(list.leftOut.end(), avoid.begin(), avoid.end());
}

std::vector<ArcName> ArcNames(const std::vector<std::string>& files, const std::vector<std::string>& dirEntries) {
  std::map<std::string, std::string> dosOf;
  for (dos::DirName& n : dos::AssignDosNames(dirEntries)) dosOf[n.host] = std::move(n.dos);
  std::vector<ArcName> out;
  for (const std::string& host : files) {
    auto it = dosOf.find(host);
    // A file that `dirEntries` does not name falls back to its upper-case form and so keeps its
    // host name below.
    std::string dosName = it == dosOf.end() ? dos::UpperDos(host) : it->second;
    out.push_back({host, dosName == dos::UpperDos(host) ? host : dosName});
  }
  return out;
}

}  // namespace zb::kit
