// The disk BIOS over a sector file: drive A: is an image file or a block
// device of 1,474,560 bytes, 80 tracks x 2 heads x 18 sectors of 512 bytes;
// logical sector L = (track * 2 + head) * 18 + sector - 1. An empty file is
// a blank diskette (formatting makes it that large); a medium of any other
// size than a diskette's is a drive no format fits, so it is never written.
#pragma once

#include <map>
#include <string>

#include "platform/bios/disk_bios.h"
#include "platform/bios/int13.h"

namespace zb::dos { class Dos; }

namespace zb::bios {

// The diskette parameter tables that lie in memory, by far address, so that
// the back end can read the table that interrupt 1Eh points to. It holds the
// BIOS's own table and the program's DisketteParamTable.
class ParamTableMemory {
 public:
  static constexpr FarPtr kRomTableAt{0xEFC7, 0xF000};
  static constexpr ParamTable kRomTable = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B,
                                           0xFF, 0x6C, 0xF6, 0x0F, 0x08};

  ParamTableMemory();
  void Place(FarPtr at, const ParamTable& table);
  // The table at `vector`; the BIOS's own table where nothing was placed.
  const ParamTable& At(uint32_t vector) const;

 private:
  std::map<uint32_t, ParamTable> tables_;
};

class SectorFileDisk : public Int13 {
 public:
  static constexpr int kTracks = 80;
  static constexpr int kHeads = 2;
  static constexpr int kSectors = 18;
  static constexpr long long kImageBytes = 1474560;

  // `path`: the image file or block device of drive A:, empty for none.
  // `dos` gives the 1Eh vector, whose table's fill byte formatting uses.
  SectorFileDisk(const dos::Dos& dos, std::string path);

  void Call(Regs& regs) override;
  // A block device that the system holds (mounted, or opened exclusively).
  bool InUse() override;
  // fsync of the image or device.
  bool Sync() override;

  ParamTableMemory& Memory() { return memory_; }
  const std::string& Path() const { return path_; }

  // Byte offset of a sector in the file.
  static long long Offset(int track, int head, int sector) {
    return ((static_cast<long long>(track) * kHeads + head) * kSectors + sector - 1) * 512;
  }

 private:
  bool Present() const;
  bool IsBlockDevice() const;
  // Opens the medium for writing; a block device exclusively, so that one
  // mounted meanwhile is never written.
  int OpenForWriting() const;
  uint8_t DriveType() const;
  void GetDriveParams(Regs& r);
  void SetMediaType(Regs& r);
  void FormatTrack(Regs& r);
  void WriteSectors(Regs& r);

  const dos::Dos& dos_;
  std::string path_;
  ParamTableMemory memory_;
};

}  // namespace zb::bios
