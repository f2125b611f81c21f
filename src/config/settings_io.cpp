#include "config/config_file.h"

#include "platform/dos/dos.h"

namespace zb {

bool FindConfigFile(const dos::Dos& dos, const std::string& programDir, const std::string& path) {
  // The standard DOS search: the name itself, then the name behind each
  // directory of PATH. The name is the full ConfigPath, so with a full
  // program directory only the first try can succeed: a ZORBEL.CFG
  // elsewhere on the path never stands in for the program's own.
  const std::string config = ConfigPath(programDir);
  if (dos.FileExists(config)) return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty()) {
      char last = dir.back();
      if (last != ':' && last != '\\') dir += '\\';
      if (dos.FileExists(dir + config)) return true;
    }
    start = end + 1;
  }
  return false;
}

void LoadSettings(Program& p) {
  std::string bytes;
  // A file that cannot be read during the run: the pass starts from the
  // lines read last, so what an operation changed in memory is dropped.
  if (p.dos.ReadFile(ConfigPath(p.state.ProgramDir), bytes) == dos::kOk) {
    p.state.ConfigLines = ReadConfigLines(bytes);
  }
  p.state.settings = SettingsFromLines(p.state.ConfigLines);
  p.state.CurrentPacker = p.state.settings.StandardPacker;
}

}  // namespace zb

#include "platform/video/text_output.h"

namespace zb {

int SaveConfigLine(Program& p, int lineNumber, const std::string& text) {
  p.out.ClrScr();
  const std::string path = ConfigPath(p.state.ProgramDir);
  std::string bytes;
  if (int err = p.dos.ReadFile(path, bytes); err != dos::kOk) return err;
  std::string updated = RewriteConfig(bytes, lineNumber, text);
  return updated == bytes ? dos::kOk : p.dos.ReplaceFile(path, updated);
}

}  // namespace zb
