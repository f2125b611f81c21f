// The disk BIOS operations of the diskette formatter: drive type, reset,
// media type, track format and sector write with their retry loop, and the
// swap of the diskette parameter table behind interrupt 1Eh.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/bios/int13.h"

namespace zb::dos { class Dos; }

namespace zb::bios {

// A real-mode far pointer; interrupt vectors hold it as segment:offset in
// one 32-bit word (segment in the high half).
struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  constexpr uint32_t Vector() const { return (uint32_t{segment} << 16) | offset; }
  static constexpr FarPtr FromVector(uint32_t v) {
    return FarPtr{static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
  }
  bool operator==(const FarPtr&) const = default;
};

inline constexpr uint8_t kParamTableVector = 0x1E;

// A diskette parameter table in the BIOS layout (11 bytes).
using ParamTable = std::array<uint8_t, 11>;
enum ParamTableField : size_t {
  kPtSectorSizeCode = 3,
  kPtLastSector = 4,
  kPtFillByte = 8,
};

// The program's table for 1.44 MB diskettes.
inline constexpr ParamTable DisketteParamTable = {
    0xEC,  // step rate E, head unload time C
    0x02,  // head load time 1, DMA mode
    0x19,  // motor-off delay, 25 ticks
    0x02,  // sector size code: 512 bytes
    0x12,  // last sector on a track: 18
    0x1B,  // gap length for read and write
    0xFF,  // data length
    0x6C,  // gap length for format
    0xF6,  // fill byte of newly formatted sectors
    0x0F,  // head settle time, 15 ms
    0x08,  // motor start time, 8/8 s
};

// Where DisketteParamTable lies in the program's data segment; interrupt 1Eh
// points here while the formatter runs.
inline constexpr FarPtr kDisketteParamTableAt{0x0100, 0x1000};

// The one drive format the program writes.
struct DriveParams {
  uint8_t heads = 0;
  uint8_t tracks = 0;
  uint8_t sectorsPerTrack = 0;
  FarPtr paramTable;
};
inline constexpr DriveParams kDriveParams1440{2, 80, 18, kDisketteParamTableAt};

inline constexpr int kAttempts = 60;
inline constexpr int kSectorBytes = 512;
inline constexpr uint8_t kSizeCode512 = 2;

// The operations over an interrupt 13h back end and the DOS vector table.
// Its only state is the 1Eh vector saved by InstallParamTable.
class DiskBios {
 public:
  DiskBios(Int13& int13, dos::Dos& dos) : int13_(int13), dos_(dos) {}

  // BL of function 08h, or 0 when the BIOS sets the carry flag.
  uint8_t GetDriveType(uint8_t drive);
  // Resets the controller and recalibrates drive A:.
  void ResetDrive();
  // Prepares the drive for tracks x sectorsPerTrack; the result is ignored.
  void SetMediaType(uint8_t drive, const DriveParams& params);
  // Formats one side of a track with sectors 1..count (size code 2), up to
  // 60 attempts with a reset after each failed one; the last attempt's AH.
  uint8_t FormatTrack(uint8_t drive, uint8_t head, uint8_t track, uint8_t count);
  // Writes count sectors of 512 bytes from buffer, starting at sector on one
  // head and track; the same attempt loop.
  uint8_t WriteSectors(uint8_t drive, uint8_t head, uint8_t track, uint8_t sector,
                       uint8_t count, std::span<const uint8_t> buffer);

  // Saves the 1Eh vector and points it at params.paramTable.
  void InstallParamTable(const DriveParams& params);
  // Points 1Eh back at the saved vector (nothing when none was saved).
  void RestoreParamTable();

 private:
  uint8_t Attempts(const Regs& loaded);

  Int13& int13_;
  dos::Dos& dos_;
  std::optional<uint32_t> savedVector_;
};

}  // namespace zb::bios
