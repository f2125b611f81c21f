/*
 * Formats a diskette and gives it an empty file system. FormatTracks formats one track side after
 * the other and reports to a FormatScreen; WriteSystemArea then fills the first sectors.
 * FormatQuietly runs both on drive A: after its checks, and learns from its own screen object
 * whether write protection stopped the tracks. The parameter table is swapped in only after the
 * last early return, so both success and failure pass the line that puts it back.
 */
#include "platform/bios/disk_format.h"

#include <algorithm>
#include <array>

namespace zb::bios {

bool FormatTracks(DiskBios& bios, uint8_t drive, const DriveParams& params, FormatScreen& screen) {
  for (int track = 0; track < params.tracks; ++track) {
    for (int head = 0; head < params.heads; ++head) {
      screen.Progress(track, head);
      uint8_t status = kStatusOk;
      // Each call already makes up to 60 attempts; a track side gets 60 calls.
      for (int call = 0; call < kAttempts; ++call) {
        status = bios.FormatTrack(drive, static_cast<uint8_t>(head), static_cast<uint8_t>(track),
                                  params.sectorsPerTrack);
        // Write protection ends the format at once, without using up the remaining calls.
        if (status == kStatusWriteProtected) {
          screen.Message(kTextWriteProtected);
          return false;
        }
        if (status == kStatusOk) break;
        bios.ResetDrive();
      }
      if (status != kStatusOk) {
        screen.Message(kTextBadTrack);
        return false;
      }
    }
  }
  return true;
}

bool WriteSystemArea(DiskBios& bios, uint8_t drive, const DriveParams& params,
                     const FormatInfo& info) {
  // The buffer bounds sectorsPerTrack to 23; at 18 the first track side uses 9,216 of its 11,776
  // bytes.
  std::array<uint8_t, 23 * kSectorBytes> buffer{};  // one track and more
  const size_t trackBytes = size_t{params.sectorsPerTrack} * kSectorBytes;
  std::fill_n(buffer.begin(), trackBytes, 0);

  const Sector boot = BuildBootSector(info, params);
  std::copy(boot.begin(), boot.end(), buffer.begin());
  // With 9 sectors per FAT the copies start at sectors 1 and 10, both inside the first track side,
  // so the one write below covers their opening bytes.
  for (size_t fat : {size_t{1}, size_t{info.sectorsPerFat} + 1}) {
    buffer[fat * kSectorBytes] = info.mediaByte;
    buffer[fat * kSectorBytes + 1] = 0xFF;
    buffer[fat * kSectorBytes + 2] = 0xFF;
  }
  uint8_t status = bios.WriteSectors(drive, 0, 0, 1, params.sectorsPerTrack,
                                     std::span<const uint8_t>(buffer.data(), trackBytes));
  if (status != kStatusOk) return false;

  // The first sector still holds the boot sector; cleared, it serves as the zero sector for the
  // loop.
  std::fill_n(buffer.begin(), kSectorBytes, 0);
  // The sectors of both FATs and the root directory past the first track.
  const int n = info.rootEntries * 32 / kSectorBytes + 2 * info.sectorsPerFat + 1 -
                params.sectorsPerTrack;
  // For 1.44 MB n is 14 + 18 + 1 - 18 = 15. Starting at sector 18 makes the first step roll over
  // to head 1, sector 1, and the loop ends at sector 15 of that side.
  int track = 0, head = 0, sector = params.sectorsPerTrack;
  for (int i = 0; i < n && status == kStatusOk; ++i) {
    if (++sector > params.sectorsPerTrack) {
      sector = 1;
      if (++head >= params.heads) {
        head = 0;
        ++track;
      }
    }
    status = bios.WriteSectors(drive, static_cast<uint8_t>(head), static_cast<uint8_t>(track),
                               static_cast<uint8_t>(sector), 1,
                               std::span<const uint8_t>(buffer.data(), kSectorBytes));
  }
  return status == kStatusOk;
}

namespace {

// Notes whether a track failed for write protection; shows nothing.
struct QuietScreen : FormatScreen {
  bool writeProtected = false;
  void Progress(int, int) override {}
  void Message(std::string_view marked) override { writeProtected = marked == kTextWriteProtected; }
};

}  // namespace

QuietFormat FormatQuietly(Int13& disk, dos::Dos& dos) {
  DiskBios bios(disk, dos);
  DriveParams params;
  FormatInfo info;
  const uint8_t type = bios.GetDriveType(0);
  if (type == kDriveNone) return QuietFormat::kNoDrive;
  if (!SelectDiskFormat(type, params, info)) return QuietFormat::kWrongFormat;
  if (disk.InUse()) return QuietFormat::kInUse;
  bios.SetMediaType(0, params);
  bios.InstallParamTable(params);
  QuietScreen screen;
  const bool ok = FormatTracks(bios, 0, params, screen) && WriteSystemArea(bios, 0, params, info);
  bios.RestoreParamTable();
  if (ok) return QuietFormat::kOk;
  return screen.writeProtected ? QuietFormat::kWriteProtected : QuietFormat::kFailed;
}

}  // namespace zb::bios
