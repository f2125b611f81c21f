#include "platform/bios/disk_layout.h"

#include <algorithm>

namespace zb::bios {

// Assembled once with nasm (bits 16, org 7C37h); the build needs no
// assembler.
//
//   7C37 FA          cli
//   7C38 B83000      mov  ax, 0030h
//   7C3B 8ED0        mov  ss, ax           ; stack 0030:00FC
//   7C3D BCFC00      mov  sp, 00FCh
//   7C40 FB          sti
//   7C41 0E          push cs
//   7C42 1F          pop  ds               ; ds = cs
//   7C43 BE667C      mov  si, 7C66h        ; the message
//   7C46 FC          cld
//   7C47 BB0700      mov  bx, 0007h        ; page 0, light grey
//   7C4A AC    print: lodsb
//   7C4B 84C0        test al, al
//   7C4D 7408        jz   drain            ; a zero byte ends the message
//   7C4F B40E        mov  ah, 0Eh
//   7C51 CD10        int  10h              ; teletype output
//   7C53 EBF5        jmp  print
//   7C55 CD16  read:  int  16h             ; take a waiting key
//   7C57 B401  drain: mov  ah, 01h
//   7C59 CD16        int  16h              ; a key waiting?
//   7C5B B400        mov  ah, 00h          ; (mov leaves the flags alone)
//   7C5D 75F6        jnz  read
//   7C5F CD16        int  16h              ; wait for one key
//   7C61 31D2        xor  dx, dx
//   7C63 CD19        int  19h              ; boot again
constexpr std::array<uint8_t, 46> kBootProgramCode = {
    0xFA, 0xB8, 0x30, 0x00, 0x8E, 0xD0, 0xBC, 0xFC, 0x00, 0xFB, 0x0E, 0x1F,
    0xBE, 0x66, 0x7C, 0xFC, 0xBB, 0x07, 0x00, 0xAC, 0x84, 0xC0, 0x74, 0x08,
    0xB4, 0x0E, 0xCD, 0x10, 0xEB, 0xF5, 0xCD, 0x16, 0xB4, 0x01, 0xCD, 0x16,
    0xB4, 0x00, 0x75, 0xF6, 0xCD, 0x16, 0x31, 0xD2, 0xCD, 0x19,
};

namespace {

constexpr void PutWord(std::span<uint8_t> at, size_t offset, uint16_t value) {
  at[offset] = static_cast<uint8_t>(value & 0xFF);
  at[offset + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr std::array<uint8_t, kBootBlockBytes> MakeBlock() {
  std::array<uint8_t, kBootBlockBytes> b{};
  b[0] = 0xEB;  // jmp short 37h
  b[1] = kBootProgram - 2;
  b[2] = 0x90;  // nop
  constexpr std::string_view oem = "MSCOPY10";
  for (size_t i = 0; i < oem.size(); ++i) b[kBootOem + i] = static_cast<uint8_t>(oem[i]);
  PutWord(b, kBootBytesPerSector, kSectorBytes);
  b[kBootSectorsPerCluster] = 1;
  PutWord(b, kBootReservedSectors, 1);
  b[kBootFatCount] = 2;
  // Root entries, total sectors, media, sectors per FAT and per track stay 0
  // here; they come from the format when a sector is built.
  PutWord(b, kBootHeads, 2);
  // Hidden and large total sectors, drive number, and the extended boot
  // signature 0 (no serial number, label or file-system name) stay 0.
  for (size_t i = 0; i < kBootProgramCode.size(); ++i) b[kBootProgram + i] = kBootProgramCode[i];
  return b;
}

constexpr ShortString MakeShortString(std::string_view s) {
  ShortString out;
  out.length = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) out.text[i] = static_cast<uint8_t>(s[i]);
  return out;
}

// Code page 437: \x81 is the u with diaeresis.
constexpr std::string_view kBootMessageText =
    "\r\nFORMATIERT MIT ZORBEL-BOX\r\n\r\n"
    "Keine Systemdiskette !\r\n"
    "Bitte Diskette wechseln und eine Taste dr\x81"
    "cken!\r\n";
static_assert(kBootMessageText.size() == 104);

}  // namespace

constinit const BootTemplateRecord BootTemplate{MakeBlock(), MakeShortString(kBootMessageText)};

bool SelectDiskFormat(uint8_t driveType, DriveParams& params, FormatInfo& info) {
  if (driveType != kDrive1440K) return false;
  params = kDriveParams1440;
  info = kFormatInfo1440;
  return true;
}

Sector BuildBootSector(const FormatInfo& info, const DriveParams& params) {
  Sector s{};
  std::copy(BootTemplate.block.begin(), BootTemplate.block.end(), s.begin());
  const std::string_view message = BootTemplate.message.View();
  std::copy(message.begin(), message.end(), s.begin() + kBootMessage);
  s[kBootSectorsPerCluster] = info.sectorsPerCluster;
  PutWord(s, kBootRootEntries, info.rootEntries);
  PutWord(s, kBootTotalSectors,
          static_cast<uint16_t>(params.heads * params.tracks * params.sectorsPerTrack));
  s[kBootMedia] = info.mediaByte;
  PutWord(s, kBootSectorsPerFat, info.sectorsPerFat);
  PutWord(s, kBootSectorsPerTrack, params.sectorsPerTrack);
  PutWord(s, kBootHeads, params.heads);
  s[kBootSignature] = 0x55;
  s[kBootSignature + 1] = 0xAA;
  return s;
}

}  // namespace zb::bios
