/*
 * Turns a DOS path into host names and finds the drive that covers a host path. Resolve picks the
 * drive, starts at its root or current directory, and looks up one component at a time in the
 * cached directory listings, growing the host and DOS names in a PathWalk side by side. Cover goes
 * the other way, testing a host path against the roots of the drives with UnderRoot. The remaining
 * functions split, join and normalise paths for these two.
 */
#include "platform/dos/path_walk.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos_state.h"
#include "platform/dos/names.h"
#include "platform/paths/path_parts.h"

namespace zb::dos {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view p) {
  if (p.size() < 2 || p[1] != ':') return false;
  char c = UpperDos(p.substr(0, 1))[0];
  return c >= 'A' && c <= 'Z';
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& comps, size_t count) {
  std::string out = root;
  for (size_t i = 0; i < count && i < comps.size(); ++i) {
    // A root of "/" already ends in the separator, so "/" and "a" give "/a", not "//a".
    if (out.empty() || out.back() != '/') out += '/';
    out += comps[i];
  }
  return out;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& comps) {
  return JoinHost(root, comps, comps.size());
}

std::string JoinDos(char drive, const std::vector<std::string>& dos) {
  std::string out = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < dos.size(); ++i) {
    if (i) out += '\\';
    out += dos[i];
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Expects `root` without a trailing slash unless it is "/" itself; `rest` is left untouched when
// the answer is false.
bool UnderRoot(const std::string& path, const std::string& root, std::vector<std::string>& rest) {
  if (root.empty()) return false;
  std::string_view tail;
  if (root == "/") {
    if (path.empty() || path[0] != '/') return false;
    tail = std::string_view(path).substr(1);
  } else if (path == root) {
    // The character after the root must be a slash, or "/home/ab" would count as lying in
    // "/home/a".
    tail = {};
  } else if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/') {
    tail = std::string_view(path).substr(root.size() + 1);
  } else {
    return false;
  }
  rest.clear();
  for (std::string_view part : paths::SplitParts(tail, paths::kHostSeparators))
    if (!part.empty()) rest.emplace_back(part);
  return true;
}

std::string NormalHost(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    p = std::filesystem::current_path(ec) / p;
  }
  // Works on the text alone: "/a/link/../b" becomes "/a/b" wherever the link points.
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string RealHost(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::vector<std::string> Dos::Impl::DosNames(const std::string& root, const std::vector<std::string>& comps) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < comps.size(); ++i) {
    std::string name = UpperDos(comps[i]);
    // Component i is looked up in the directory formed by the i components before it; one that is
    // not listed keeps its upper-cased name.
    if (const DirListing* listing = cache.Entries(JoinHost(root, comps, i)))
      if (const DirName* e = listing->FindHost(comps[i])) name = e->dos;
    out.push_back(std::move(name));
  }
  return out;
}

PathWalk Dos::Impl::Resolve(std::string_view path, bool wantDos, bool statLast) const {
  PathWalk w;
  if (size_t nul = path.find('\0'); nul != std::string_view::npos) path = path.substr(0, nul);
  if (HasDrive(path)) {
    w.drive = UpperDos(path.substr(0, 1))[0];
    path.remove_prefix(2);
  } else {
    w.drive = curDrive;
  }
  w.binding = Find(w.drive);
  if (!w.binding) {
    w.error = kErrInvalidDrive;
    return w;
  }
  // A name DOS refuses ("C:C:\TMP", "A*B") is never looked up or made.
  for (unsigned char c : path) {
    if (IsRefusedNameChar(c)) {
      w.error = kErrPathNotFound;
      return w;
    }
  }
  if (!path.empty() && IsSep(path[0])) {
    path.remove_prefix(1);
  } else if (auto it = curDir.find(w.drive); it != curDir.end()) {
    // `host` and `dos` must stay equally long, because ".." pops both; without `wantDos` empty
    // strings hold the places.
    w.host = it->second;
    if (wantDos)
      w.dos = DosNames(w.binding->hostDir, w.host);
    else
      w.dos.assign(w.host.size(), std::string());
  }
  std::vector<std::string_view> comps;
  for (std::string_view part : paths::SplitParts(path, paths::kAnySeparator))
    if (std::string_view c = TrimBlanks(part); !c.empty()) comps.push_back(c);
  for (size_t k = 0; k < comps.size(); ++k) {
    std::string_view c = comps[k];
    bool last = k + 1 == comps.size();
    if (c == ".") continue;
    if (c == "..") {
      // At the root ".." stays where it is.
      if (!w.host.empty()) {
        w.host.pop_back();
        w.dos.pop_back();
      }
      continue;
    }
    const DirListing* entries = cache.Entries(w.HostPath());
    if (!entries) {
      w.error = kErrPathNotFound;
      return w;
    }
    const DirName* e = entries->Find(c);
    // Only the last component may be missing: the walk then ends without an error, holding the
    // name to create.
    if (!e && !last) {
      w.error = kErrPathNotFound;
      return w;
    }
    w.host.push_back(e ? e->host : DosToHostName(c));
    w.dos.push_back(e ? e->dos : UpperDos(c));
    if (!last) {
      // stat follows links, so a link to a directory can be passed through, while the lstat at the
      // end describes a final link itself.
      struct stat st {};
      if (stat(w.HostPath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        w.error = kErrPathNotFound;
        return w;
      }
    }
  }
  if (statLast) w.exists = lstat(w.HostPath().c_str(), &w.st) == 0;
  return w;
}

bool Dos::Impl::Cover(const std::string& hostPath, char& drive, std::vector<std::string>& comps) const {
  std::string given = NormalHost(hostPath);
  for (int pass = 0; pass < 2; ++pass) {
    std::string path = pass == 0 ? given : RealHost(given);
    if (path.empty()) continue;
    size_t best = 0;
    bool found = false;
    for (const auto& d : drives) {
      // The first pass compares the path as written with `hostDir` only; the second compares the
      // resolved path with both roots. Each drive needs an entry in `realRoots`, since `at` throws
      // otherwise.
      for (const std::string* root : {&d.hostDir, &realRoots.at(d.letter)}) {
        std::vector<std::string> rest;
        if ((pass == 0 && root != &d.hostDir) || !UnderRoot(path, *root, rest)) continue;
        // The longest root wins: with drives on "/srv" and "/srv/data", "/srv/data/x" goes to the
        // second with the component "x". On a tie the earlier drive stays.
        if (!found || root->size() > best) {
          found = true;
          best = root->size();
          drive = d.letter;
          comps = std::move(rest);
        }
      }
    }
    if (found) return true;
  }
  return false;
}

}  // namespace zb::dos
