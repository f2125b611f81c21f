#include "platform/comspec/interpreter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos/names.h"
#include "platform/paths/path_parts.h"

namespace zb::comspec {

namespace {

namespace fs = std::filesystem;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSep(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool HasDrive(std::string_view w) { return w.size() >= 2 && IsLetter(w[0]) && w[1] == ':'; }

// An executable regular file (links followed).
bool Runnable(const std::string& host) {
  // The error_code overload keeps a missing or unreachable file from throwing; it simply counts as
  // not runnable. One execute bit of any class is enough, so exec may still refuse the file to
  // this user.
  std::error_code ec;
  fs::file_status st = fs::status(host, ec);
  constexpr fs::perms kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return !ec && fs::is_regular_file(st) && (st.permissions() & kExec) != fs::perms::none;
}

// `name` in the host directory `dir`, letter case ignored; of several
// matches the exact one, else the first in byte order.
std::optional<std::string> FindIn(const std::string& dir, std::string_view name) {
  // Directory order is unspecified, so inexact matches are collected and the smallest taken, which
  // keeps the choice the same from run to run. A directory that cannot be read sets ec and ends
  // the loop.
  std::vector<std::string> matches;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (!dos::EqualNoCase(entry, name) || !Runnable(it->path().string())) continue;
    // Runnable was tested first, so an exact name without an execute bit does not win over a
    // runnable one in other case.
    if (entry == name) return it->path().string();
    matches.push_back(it->path().string());
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string JoinTail(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) tail += ' ';
    tail += args[i];
  }
  return tail;
}

std::optional<std::string> CommandOfTail(std::string_view tail) {
  while (!tail.empty() && IsBlank(tail.front())) tail.remove_prefix(1);
  // No blank is needed after the switch: "/CARJ" gives "ARJ". "/C" alone gives an empty command,
  // not nullopt, and Prepare then does nothing with status 0.
  if (tail.size() < 2 || tail[0] != '/' || (tail[1] != 'C' && tail[1] != 'c')) return std::nullopt;
  return std::string(tail.substr(2));
}

SplitResult SplitCommand(std::string_view command) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsBlank(command[i])) ++i;
    size_t start = i;
    while (i < command.size() && !IsBlank(command[i])) ++i;
    if (i > start) tokens.emplace_back(command.substr(start, i - start));
  }
  SplitResult out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string& t = tokens[k];
    // Tokens are never empty, so t[0] exists. Only a leading '>' redirects: "LIST >OUT" has an
    // output file, while "LIST>OUT" stays one word.
    if (t[0] != '>') {
      out.words.push_back(t);
    } else if (t.size() > 1) {
      out.output = t.substr(1);
    } else if (k + 1 < tokens.size()) {
      // Advancing k consumes the file name, so that it does not become an argument as well.
      out.output = tokens[++k];
    } else {
      out.missingOutput = true;
    }
  }
  return out;
}

WordKind Classify(std::string_view w) {
  if (w.empty()) return WordKind::kOther;
  if (w[0] == '-') {
    // Five characters are the shortest form, "-zC:\". Without the backslash, as in "-zC:ZB", the
    // word stays a plain switch.
    bool path = w.size() >= 5 && IsLetter(w[1]) && HasDrive(w.substr(2)) && w[4] == '\\';
    return path ? WordKind::kSwitchWithPath : WordKind::kSwitch;
  }
  if (w[0] == '/') return WordKind::kSwitch;
  if (HasDrive(w)) return WordKind::kDrivePath;
  return WordKind::kOther;
}

Interpreter::Interpreter(const dos::Dos& dos, std::string kitHostDir, std::vector<std::string> kitOnlyNames)
    : dos_(dos),
      kitHostDir_(std::move(kitHostDir)),
      kitOnlyNames_(std::move(kitOnlyNames)),
      cwdHost_(dos.Resolve(dos.CurrentDirectory()).host) {}

std::optional<std::string> Interpreter::HostPath(std::string_view dosPath) const {
  if (dos::PathFormError(dosPath) != dos::kOk) return std::nullopt;
  dos::Resolved r = dos_.Resolve(dosPath);
  std::string host;
  if (r.error == dos::kOk) {
    host = r.host;
  } else if (r.error == dos::kErrPathNotFound) {
    // Directories on the way are missing: the part that exists, then the
    // rest as typed, so that the program's own attempt fails there. "." and
    // ".." are applied first, never above the root.
    const size_t driveChars = HasDrive(dosPath) ? 2 : 0;
    std::string prefix(dosPath.substr(0, driveChars));
    size_t i = driveChars;
    bool rooted = i < dosPath.size() && IsSep(dosPath[i]);
    if (rooted) prefix += '\\';
    std::vector<std::string> comps;
    for (std::string_view part : paths::SplitParts(dosPath.substr(i), paths::kAnySeparator)) {
      std::string c(part);
      if (c.empty() || c == ".") continue;
      if (c == ".." && !comps.empty() && comps.back() != "..") {
        comps.pop_back();
      } else if (c != ".." || !rooted) {
        comps.push_back(c);
      }
    }
    for (size_t k = comps.size();; --k) {
      std::string dir = prefix;
      for (size_t j = 0; j < k; ++j) dir += (j ? "\\" : "") + comps[j];
      dos::Resolved base = dos_.Resolve(dir.empty() ? "." : dir);
      if (base.error == dos::kOk && (k == 0 || base.exists)) {
        host = base.host;
        for (size_t j = k; j < comps.size(); ++j) {
          if (host.back() != '/') host += '/';
          host += dos::DosToHostName(comps[j]);
        }
        break;
      }
      if (k == 0) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!dosPath.empty() && IsSep(dosPath.back()) && host.back() != '/') host += '/';
  return host;
}

std::string Interpreter::Relative(const std::string& host) const {
  // The closing slash makes the prefix match whole components: with "/a/b" current, "/a/b/x"
  // becomes "x" but "/a/bc" stays absolute. For "/" it must not be doubled.
  std::string root = cwdHost_ == "/" ? "/" : cwdHost_ + "/";
  if (host == cwdHost_) return ".";
  if (host.compare(0, root.size(), root) != 0) return host;
  std::string rest = host.substr(root.size());
  return rest.empty() ? "./" : rest;
}

std::string Interpreter::TranslateArgument(std::string_view word) const {
  std::string w(word);
  switch (Classify(word)) {
    case WordKind::kSwitch: {
      // A DOS name may begin with "-": a word that names an existing entry
      // of the current directory is that entry (a marked file "-MINUS.TXT"),
      // whatever its letter case or alias on the host.
      if (w[0] != '-') return w;
      dos::Resolved r = dos_.Resolve(word);
      return r.error == dos::kOk && r.exists ? Relative(r.host) : w;
    }
    case WordKind::kSwitchWithPath: {
      auto host = HostPath(word.substr(2));
      // The two switch characters are kept and the path after them becomes an absolute host path,
      // even below the current directory.
      return host ? w.substr(0, 2) + *host : w;
    }
    case WordKind::kDrivePath: {
      auto host = HostPath(word);
      return host ? *host : w;
    }
    case WordKind::kOther:
      break;
  }
  // A relative path with directories is translated whether or not its last
  // part exists; a plain name only when it exists (a command word, a switch
  // of another style or a new name stays as typed).
  if (std::any_of(w.begin(), w.end(), IsSep)) {
    auto host = HostPath(word);
    return host ? Relative(*host) : w;
  }
  dos::Resolved r = dos_.Resolve(word);
  return r.error == dos::kOk && r.exists ? Relative(r.host) : w;
}

int Interpreter::PathError(std::string_view word) const {
  std::string_view path;
  // These cases mirror TranslateArgument's; change both together, or a word could pass here and
  // then go out untranslated.
  switch (Classify(word)) {
    case WordKind::kSwitch: return dos::kOk;
    case WordKind::kSwitchWithPath: path = word.substr(2); break;
    case WordKind::kDrivePath: path = word; break;
    case WordKind::kOther:
      if (std::none_of(word.begin(), word.end(), IsSep)) return dos::kOk;
      path = word;
      break;
  }
  // Must precede the HostPath test, which also fails for an unbound drive and would report a bad
  // path instead.
  if (HasDrive(path) && !dos_.Drive(path[0])) return dos::kErrInvalidDrive;
  if (dos::PathFormError(path) != dos::kOk || !HostPath(path)) return dos::kErrPathNotFound;
  return dos::kOk;
}

std::optional<std::string> Interpreter::FindProgram(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  if (HasDrive(name) || std::any_of(name.begin(), name.end(), IsSep)) {
    auto host = HostPath(name);
    if (host && Runnable(*host)) return host;
    return std::nullopt;
  }
  if (auto found = FindIn(kitHostDir_, name)) return found;
  if (std::any_of(kitOnlyNames_.begin(), kitOnlyNames_.end(),
                  [&](const std::string& kit) { return dos::EqualNoCase(kit, name); }))
    return std::nullopt;
  if (auto found = FindIn(cwdHost_, name)) return found;
  std::string path = dos_.GetEnv("PATH");
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(';', i);
    if (j == std::string::npos) j = path.size();
    std::string_view dir = std::string_view(path).substr(i, j - i);
    i = j + 1;
    if (dir.empty()) continue;
    if (auto host = HostPath(dir))
      if (auto found = FindIn(*host, name)) return found;
  }
  return std::nullopt;
}

Prepared Interpreter::Prepare(std::string_view command) const {
  SplitResult split = SplitCommand(command);
  Prepared out;
  if (split.missingOutput) {
    out.message = "Syntaxfehler\r\n";
    out.status = 1;
    return out;
  }
  // A command of only ">OUT" ends here too, with status 0 and no file made.
  if (split.words.empty()) return out;
  auto program = FindProgram(split.words[0]);
  if (!program) {
    out.message = std::string(kNotFound);
    out.status = 1;
    return out;
  }
  Launch launch;
  launch.program = *program;
  for (size_t k = 1; k < split.words.size(); ++k) {
    const std::string& word = split.words[k];
    if (int err = PathError(word)) {
      out.message = (err == dos::kErrInvalidDrive ? "Ungültige Laufwerksangabe: " : "Ungültiger Pfad: ") + word + "\r\n";
      out.status = 1;
      return out;
    }
    launch.args.push_back(TranslateArgument(word));
  }
  if (split.output) {
    launch.outputAsTyped = *split.output;
    // Only the name is translated; the output path is absolute even for a plain "OUT".
    launch.output = HostPath(*split.output);
    if (!launch.output) {
      out.message = "Datei kann nicht angelegt werden: " + *split.output + "\r\n";
      out.status = 1;
      return out;
    }
  }
  // Set last, so that each early return leaves launch empty, which is how the caller knows that
  // nothing is to run.
  out.launch = std::move(launch);
  return out;
}

}  // namespace zb::comspec
