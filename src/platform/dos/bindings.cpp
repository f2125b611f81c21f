// ZORBEL.DRV: which host directory each drive letter stands for.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::dos {

namespace {

constexpr const char* kBindingsFile = "ZORBEL.DRV";

// The bindings file is read whole, so it must be small; no drive list
// comes near this.
constexpr off_t kMaxBindingsBytes = 1024 * 1024;

// Reads the file at `path` into `text`; on failure the reason (ASCII
// German), and nothing waits: a directory, a pipe or a device in the file's
// place is refused before a byte is read.
std::string ReadSmallFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "Datei kann nicht gelesen werden";
  struct stat st {};
  std::string why;
  if (fstat(fd, &st) != 0) {
    why = "Datei kann nicht gelesen werden";
  } else if (!S_ISREG(st.st_mode)) {
    why = "keine Datei (ein Verzeichnis, eine Pipe oder ein Geraet steht an ihrer Stelle)";
  } else if (st.st_size > kMaxBindingsBytes) {
    why = "Datei zu gross (mehr als 1 MByte)";
  }
  char buf[16384];
  while (why.empty()) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "Datei kann nicht gelesen werden";
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (static_cast<off_t>(text.size()) > kMaxBindingsBytes) why = "Datei zu gross (mehr als 1 MByte)";
  }
  close(fd);
  return why;
}

// Absolute, lexically normal, without a trailing slash (except "/").
std::string HostAbsolute(const std::string& path, const std::string& base) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(base) / p;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// A word of the file as a message quotes it: a long one is cut, so that one
// bad line cannot flood the terminal.
std::string Quoted(const std::string& word) {
  constexpr size_t kShown = 40;
  return "\"" + (word.size() > kShown ? word.substr(0, kShown) + "..." : word) + "\"";
}

// The name of the bindings file in `dir`, found regardless of letter case as
// DOS would find it (the exact spelling wins), or "".
std::string FindBindingsFile(const std::string& dir) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (EqualNoCase(e->d_name, kBindingsFile)) {
        found = e->d_name;
        if (found == kBindingsFile) break;
      }
    closedir(d);
  }
  return found;
}

}  // namespace

bool HasBindingsFile(const std::string& dir) { return !FindBindingsFile(dir).empty(); }

BindingsResult ParseBindings(std::string_view text, const std::string& programHostDir,
                             const std::string& fileName, const std::string& driveABase) {
  BindingsResult result;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    result.drives.clear();
    result.error = fileName + ", Zeile " + std::to_string(lineNo) + ": " + what;
    return result;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
    std::vector<std::string> tok = Tokens(line);
    if (tok.empty()) continue;

    const std::string& drive = tok[0];
    char letter = drive.empty() ? 0 : UpperDos(drive.substr(0, 1))[0];
    if (drive.size() != 2 || drive[1] != ':' || letter < 'A' || letter > 'Z')
      return fail(Quoted(drive) + " ist kein Laufwerksbuchstabe (erwartet: X: VERZEICHNIS [DISKETTE])");
    if (tok.size() < 2) return fail("zu Laufwerk " + std::string(1, letter) + ": fehlt das Verzeichnis");
    if (tok.size() == 3 && letter != 'A')
      return fail("eine Diskette (" + Quoted(tok[2]) + ") ist nur bei Laufwerk A: erlaubt");
    if (tok.size() > 3) return fail("zu viele Angaben (erwartet: X: VERZEICHNIS [DISKETTE])");
    for (const auto& d : result.drives)
      if (d.letter == letter) return fail("Laufwerk " + std::string(1, letter) + ": ist doppelt vergeben");

    DriveBinding b;
    b.letter = letter;
    const std::string& base = letter == 'A' && !driveABase.empty() ? driveABase : programHostDir;
    b.hostDir = HostAbsolute(tok[1], base);
    if (tok.size() == 3) b.diskette = HostAbsolute(tok[2], base);
    result.drives.push_back(std::move(b));
  }
  std::sort(result.drives.begin(), result.drives.end(),
            [](const DriveBinding& a, const DriveBinding& b) { return a.letter < b.letter; });
  return result;
}

BindingsResult LoadBindings(const std::string& programHostDir, const std::string& driveABase,
                            const std::string& fileDir) {
  const std::string& dir = fileDir.empty() ? programHostDir : fileDir;
  const std::string found = FindBindingsFile(dir);
  if (found.empty()) {
    BindingsResult def;
    def.drives.push_back({'C', "/", ""});
    return def;
  }
  std::string path = HostAbsolute(found, dir);
  std::string text;
  if (std::string why = ReadSmallFile(path, text); !why.empty()) {
    BindingsResult bad;
    bad.error = path + ": " + why;
    return bad;
  }
  return ParseBindings(text, programHostDir, path, driveABase);
}

}  // namespace zb::dos
