// The layout the formatter writes on a 1.44 MB diskette: the format record,
// the boot sector template with its boot program and message, and where a
// logical sector lies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bios/disk_bios.h"

namespace zb::bios {

struct FormatInfo {
  uint8_t mediaByte = 0;
  uint8_t sectorsPerCluster = 0;
  uint8_t sectorsPerFat = 0;
  uint8_t rootEntries = 0;
};
static_assert(sizeof(FormatInfo) == 4);
inline constexpr FormatInfo kFormatInfo1440{0xF0, 1, 9, 0xE0};

// The 1440 KB format for a drive of type 4; false for any other type.
bool SelectDiskFormat(uint8_t driveType, DriveParams& params, FormatInfo& info);

// Offsets in the boot sector.
enum BootField : size_t {
  kBootJump = 0x00,
  kBootOem = 0x03,
  kBootBytesPerSector = 0x0B,
  kBootSectorsPerCluster = 0x0D,
  kBootReservedSectors = 0x0E,
  kBootFatCount = 0x10,
  kBootRootEntries = 0x11,
  kBootTotalSectors = 0x13,
  kBootMedia = 0x15,
  kBootSectorsPerFat = 0x16,
  kBootSectorsPerTrack = 0x18,
  kBootHeads = 0x1A,
  kBootExtSignature = 0x26,
  kBootProgram = 0x37,
  kBootMessage = 0x66,
  kBootSignature = 0x1FE,
};

inline constexpr size_t kBootBlockBytes = 0x66;   // jump, OEM name, parameters, program
inline constexpr size_t kBootProgramMax = kBootMessage - kBootProgram;  // 47

// A length-prefixed string of at most 255 characters.
struct ShortString {
  uint8_t length = 0;
  std::array<uint8_t, 255> text{};
  std::string_view View() const {
    return {reinterpret_cast<const char*>(text.data()), length};
  }
};

struct BootTemplateRecord {
  std::array<uint8_t, kBootBlockBytes> block;
  ShortString message;
};
static_assert(sizeof(BootTemplateRecord) == 102 + 256);

// The boot program (offsets 37h-65h), entered at 0000:7C37 through the jump
// at offset 0 with the sector loaded at 0000:7C00.
extern const std::array<uint8_t, 46> kBootProgramCode;
static_assert(kBootProgramCode.size() <= kBootProgramMax);

extern const BootTemplateRecord BootTemplate;

using Sector = std::array<uint8_t, kSectorBytes>;

// The boot sector: the template's block, its message at 66h, the fields of
// the format filled in, 55h AAh at 1FEh.
Sector BuildBootSector(const FormatInfo& info, const DriveParams& params);

}  // namespace zb::bios
