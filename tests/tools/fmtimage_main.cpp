// fmtimage IMAGE: formats a 1.44 MB diskette image the way the formatter
// does (drive type, media type, parameter table, every track, the system
// area), through the sector-file back end and without a screen.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"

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
  switch (FormatQuietly(disk, dos)) {
    case QuietFormat::kOk: return 0;
    case QuietFormat::kNoDrive:
      std::fprintf(stderr, "fmtimage: no drive A: (%s)\n", image.c_str());
      return 3;
    case QuietFormat::kWrongFormat:
      std::fprintf(stderr, "fmtimage: %s is not a 1.44 MB diskette\n", image.c_str());
      return 4;
    case QuietFormat::kInUse:
      std::fprintf(stderr, "fmtimage: %s is mounted\n", image.c_str());
      return 5;
    case QuietFormat::kWriteProtected:
      std::fprintf(stderr, "fmtimage: %s is write-protected\n", image.c_str());
      return 1;
    case QuietFormat::kFailed: break;
  }
  std::fprintf(stderr, "fmtimage: formatting failed\n");
  return 1;
}
