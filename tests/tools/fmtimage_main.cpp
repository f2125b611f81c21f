// fmtimage IMAGE: formats a 1.44 MB diskette image the way the formatter
// does (drive type, media type, parameter table, every track, the system
// area), through the sector-file back end and without a screen.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"

namespace {

struct QuietScreen : zb::bios::FormatScreen {
  void Progress(int, int) override {}
  void Message(std::string_view marked) override {
    std::fprintf(stderr, "fmtimage: %.*s\n", static_cast<int>(marked.size()), marked.data());
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::bios;
  if (argc != 2) {
    std::fprintf(stderr, "usage: fmtimage IMAGE\n");
    return 2;
  }
  const std::filesystem::path image = std::filesystem::absolute(argv[1]);
  zb::dos::Dos dos({zb::dos::DriveBinding{'A', image.parent_path().string(), image.string()}},
                   std::filesystem::absolute(argv[0]).string());
  SectorFileDisk disk(dos, dos.Drive('A')->diskette);
  DiskBios bios(disk, dos);

  DriveParams params;
  FormatInfo info;
  const uint8_t type = bios.GetDriveType(0);
  if (type == kDriveNone) {
    std::fprintf(stderr, "fmtimage: no drive A: (%s)\n", image.c_str());
    return 3;
  }
  if (!SelectDiskFormat(type, params, info)) {
    std::fprintf(stderr, "fmtimage: drive type %d is not a 1.44 MB drive\n", type);
    return 4;
  }
  bios.SetMediaType(0, params);
  bios.InstallParamTable(params);
  QuietScreen screen;
  const bool ok = FormatTracks(bios, 0, params, screen) && WriteSystemArea(bios, 0, params, info);
  bios.RestoreParamTable();
  if (!ok) {
    std::fprintf(stderr, "fmtimage: formatting failed\n");
    return 1;
  }
  return 0;
}
