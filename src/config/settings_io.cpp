#include "config/config_file.h"

#include <cstdint>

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

namespace {

constexpr uint16_t kPiece = 32 * 1024;
// The reader looks no further into the file than this: at every pass the
// settings cost the same, however large the file has grown.
constexpr size_t kReaderScanBytes = 1024 * 1024;

// Reads the open file into `store` until the store is full, the file ends or
// `limit` bytes have been read; what was read beyond the store goes to
// `beyond`.
int ReadInto(dos::Dos& dos, dos::FileHandle h, LineStore& store, size_t limit, std::string& beyond) {
  char buf[kPiece];
  for (size_t done = 0; done < limit && !store.Full();) {
    uint16_t got = 0;
    if (int err = dos.Read(h, buf, kPiece, got)) return err;
    if (got == 0) break;
    done += got;
    const size_t used = store.Feed(std::string_view(buf, got));
    if (used < got) beyond.assign(buf + used, got - used);
  }
  store.Finish();
  return dos::kOk;
}

}  // namespace

void LoadSettings(Program& p) {
  // A file that cannot be read during the run: the pass starts from the
  // lines read last, so what an operation changed in memory is dropped.
  dos::FileHandle h = 0;
  if (p.dos.Open(ConfigPath(SettingsDir(p.state)), dos::kOpenRead, h) == dos::kOk) {
    LineStore store(kReaderLines);
    std::string beyond;
    const int err = ReadInto(p.dos, h, store, kReaderScanBytes, beyond);
    p.dos.Close(h);
    if (err == dos::kOk) {
      p.state.ConfigLines = store.Lines();
      if (p.state.ConfigLines.empty()) p.state.ConfigLines.emplace_back();
    }
  }
  p.state.settings = SettingsFromLines(p.state.ConfigLines);
  p.state.CurrentPacker = p.state.settings.StandardPacker;
}

}  // namespace zb

#include "platform/video/text_output.h"

namespace zb {

int SaveConfigLine(Program& p, int lineNumber, const std::string& text) {
  p.out.ClrScr();
  const std::string path = ConfigPath(SettingsDir(p.state));
  dos::FileHandle h = 0;
  if (int err = p.dos.Open(path, dos::kOpenRead, h); err != dos::kOk) return err;
  // The writer's store, and the rest of the file copied through in pieces.
  LineStore store(kWriterLines);
  std::string beyond;
  int err = ReadInto(p.dos, h, store, SIZE_MAX, beyond);
  bool changed = false;
  const std::string head = WriterHead(store, lineNumber, text, changed);
  if (err == dos::kOk && changed) {
    err = p.dos.ReplaceFile(path, [&](const dos::Dos::PieceSink& write) -> int {
      if (!write(head) || !write(beyond)) return dos::kOk;  // the failed write is reported
      char buf[kPiece];
      for (;;) {
        uint16_t got = 0;
        if (int e = p.dos.Read(h, buf, kPiece, got)) return e;
        if (got == 0 || !write(std::string_view(buf, got))) return dos::kOk;
      }
    });
  }
  p.dos.Close(h);
  return err;
}

}  // namespace zb
