/*
 * Lays a single file onto an empty FAT12 diskette by computing every sector itself. The name and
 * size are checked before anything is written; then the data goes out, then both FATs, and the
 * directory entry last, so a failed write leaves no entry pointing at missing data. Each step
 * turns logical sectors into head, track and sector through one shared helper.
 */
#include "platform/bios/disk_file.h"

#include <algorithm>
#include <vector>

#include "platform/bios/fat_diskette.h"

namespace zb::bios {

namespace {

// Writes whole sectors from logical sector `first` on, one BIOS call per
// run of sectors on one side of one track.
bool WriteLogical(DiskBios& bios, uint8_t drive, const DriveParams& params, int first,
                  std::span<const uint8_t> bytes) {
  const int perSide = params.sectorsPerTrack, perTrack = perSide * params.heads;
  const int count = static_cast<int>(bytes.size() / kSectorBytes);
  for (int done = 0; done < count;) {
    const int logical = first + done;
    // BIOS sectors count from 1. With 18 per side, logical sector 33 is track 0, head 1, sector
    // 16, so this call takes at most 3 sectors before the side ends.
    const int sector = logical % perSide + 1;
    const int run = std::min(count - done, perSide - sector + 1);
    const uint8_t status = bios.WriteSectors(
        drive, static_cast<uint8_t>(logical / perSide % params.heads), static_cast<uint8_t>(logical / perTrack),
        static_cast<uint8_t>(sector), static_cast<uint8_t>(run),
        bytes.subspan(size_t(done) * kSectorBytes, size_t(run) * kSectorBytes));
    if (status != kStatusOk) return false;
    done += run;
  }
  return true;
}

}  // namespace

bool WriteFileToEmptyDiskette(DiskBios& bios, uint8_t drive, const DriveParams& params,
                              const FormatInfo& info, std::string_view name83, uint16_t date,
                              uint16_t time, std::span<const uint8_t> bytes) {
  const int rootSectors = info.rootEntries * 32 / kSectorBytes;
  // Sector 0 is the boot sector, so the FATs start at 1 and the root directory follows them.
  const int firstData = 1 + 2 * info.sectorsPerFat + rootSectors;
  const int totalSectors = params.heads * params.tracks * params.sectorsPerTrack;
  const size_t clusterBytes = size_t{info.sectorsPerCluster} * kSectorBytes;
  // Rounded up: with 512-byte clusters, 513 bytes take 2 clusters and an empty file takes none.
  const int clusters = static_cast<int>((bytes.size() + clusterBytes - 1) / clusterBytes);
  uint8_t name[11];
  if (!FatEntryName(name83, name) || clusters > (totalSectors - firstData) / info.sectorsPerCluster) return false;

  // The data, the last cluster filled up with zeros.
  std::vector<uint8_t> data(size_t(clusters) * clusterBytes, 0);
  std::copy(bytes.begin(), bytes.end(), data.begin());
  if (!WriteLogical(bios, drive, params, firstData, data)) return false;

  // Clusters 2 .. clusters+1, each pointing at the next; FFFh ends the chain.
  std::vector<uint8_t> fat(size_t{info.sectorsPerFat} * kSectorBytes, 0);
  fat[0] = info.mediaByte;
  // Entries 0 and 1 are reserved and fill these first three bytes, 12 bits each.
  fat[1] = fat[2] = 0xFF;
  for (int c = 2; c < clusters + 2; ++c)
    SetFat12(fat, static_cast<uint32_t>(c), c == clusters + 1 ? 0xFFF : static_cast<uint32_t>(c + 1));
  for (int copy = 0; copy < 2; ++copy)
    if (!WriteLogical(bios, drive, params, 1 + copy * info.sectorsPerFat, fat)) return false;

  // Only the first root sector is rewritten.
  std::vector<uint8_t> root(kSectorBytes, 0);
  std::copy_n(name, 11, root.begin());
  root[11] = 0x20;  // archive
  auto put16 = [&](size_t at, uint16_t v) {
    root[at] = static_cast<uint8_t>(v & 0xFF);
    root[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(22, time);
  put16(24, date);
  // An empty file owns no cluster, so its start is 0.
  put16(26, clusters > 0 ? 2 : 0);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  put16(28, static_cast<uint16_t>(size & 0xFFFF));
  put16(30, static_cast<uint16_t>(size >> 16));
  return WriteLogical(bios, drive, params, 1 + 2 * info.sectorsPerFat, root);
}

}  // namespace zb::bios
