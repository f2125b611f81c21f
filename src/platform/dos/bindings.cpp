// ZORBEL.DRV: which host directory each drive letter stands for.
#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::dos {

namespace {

constexpr const char* kBindingsFile = "ZORBEL.DRV";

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

}  // namespace

BindingsResult ParseBindings(std::string_view text, const std::string& programHostDir,
                             const std::string& fileName) {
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
      return fail("\"" + drive + "\" ist kein Laufwerksbuchstabe (erwartet: X: VERZEICHNIS [DISKETTE])");
    if (tok.size() < 2) return fail("zu Laufwerk " + std::string(1, letter) + ": fehlt das Verzeichnis");
    if (tok.size() == 3 && letter != 'A')
      return fail("eine Diskette (\"" + tok[2] + "\") ist nur bei Laufwerk A: erlaubt");
    if (tok.size() > 3) return fail("zu viele Angaben (erwartet: X: VERZEICHNIS [DISKETTE])");
    for (const auto& d : result.drives)
      if (d.letter == letter) return fail("Laufwerk " + std::string(1, letter) + ": ist doppelt vergeben");

    DriveBinding b;
    b.letter = letter;
    b.hostDir = HostAbsolute(tok[1], programHostDir);
    if (tok.size() == 3) b.diskette = HostAbsolute(tok[2], programHostDir);
    result.drives.push_back(std::move(b));
  }
  std::sort(result.drives.begin(), result.drives.end(),
            [](const DriveBinding& a, const DriveBinding& b) { return a.letter < b.letter; });
  return result;
}

BindingsResult LoadBindings(const std::string& programHostDir) {
  // The file is found regardless of letter case, as DOS would find it.
  std::string found;
  if (DIR* d = opendir(programHostDir.c_str())) {
    while (dirent* e = readdir(d))
      if (EqualNoCase(e->d_name, kBindingsFile)) {
        found = e->d_name;
        if (found == kBindingsFile) break;
      }
    closedir(d);
  }
  if (found.empty()) {
    BindingsResult def;
    def.drives.push_back({'C', "/", ""});
    return def;
  }
  std::string path = HostAbsolute(found, programHostDir);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    BindingsResult bad;
    bad.error = path + ": Datei kann nicht gelesen werden";
    return bad;
  }
  return ParseBindings(text, programHostDir, path);
}

}  // namespace zb::dos
