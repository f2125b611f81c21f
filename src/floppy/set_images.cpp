#include "floppy/set_images.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "floppy/drive_a.h"
#include "platform/bios/disk_file.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

namespace zb {

namespace fs = std::filesystem;

namespace {

// A fresh 1.44 MB diskette in the image file `path` (made anew), formatted
// as the formatter does it, with the volume as its one file.
const char* WriteImage(dos::Dos& dos, const std::string& path, const std::string& volume) {
  dos::FindState found;
  if (dos.FindFirst(volume, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, found) != dos::kOk)
    return "nicht gefunden";
  std::ifstream in(dos.Resolve(volume).host, std::ios::binary);
  std::vector<uint8_t> bytes(found.entry.size64);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
      in.peek() != std::char_traits<char>::eof())
    return "nicht lesbar";  // or changed since it was found

  std::error_code ec;
  fs::remove(path, ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "nicht angelegt";
  ::close(fd);  // an empty file: a blank diskette
  bios::SectorFileDisk disk(dos, path);
  if (bios::FormatQuietly(disk, dos) != bios::QuietFormat::kOk) return "nicht formatiert";
  bios::DiskBios diskBios(disk, dos);
  bios::DriveParams params;
  bios::FormatInfo info;
  bios::SelectDiskFormat(bios::kDrive1440K, params, info);
  // Not synced: an image is a file like the volumes arj wrote, which the
  // host writes back in its own time (a sync costs more than the image).
  if (!bios::WriteFileToEmptyDiskette(diskBios, 0, params, info, found.entry.name, found.entry.date,
                                      found.entry.time, bytes))
    return "nicht geschrieben";
  return nullptr;
}

}  // namespace

bool WriteSetImages(Program& p, const std::string& name, const std::vector<std::string>& volumes) {
  if (SetImagePath(p.dos, name, 1).empty()) return true;
  bool ok = true;
  int number = 0;
  for (const std::string& volume : volumes) {
    const std::string image = SetImagePath(p.dos, name, ++number);
    p.out.Write("Diskettenabbild " + fs::path(image).filename().string() + ": " +
                volume.substr(volume.rfind('\\') + 1));
    if (const char* failure = WriteImage(p.dos, image, volume)) {
      p.out.WriteLn(std::string(" - ") + failure);
      // A broken image must not pass for a diskette of the set.
      std::error_code ec;
      fs::remove(image, ec);
      ok = false;
    } else {
      p.out.WriteLn(" OK");
    }
  }
  // Images of an earlier, longer set would pass for part of this one.
  for (const std::string& stale : SetImages(p.dos, name, number + 1)) {
    std::error_code ec;
    fs::remove(stale, ec);
  }
  return ok;
}

}  // namespace zb
