// The disk BIOS (interrupt 13h) as the program raises it: a register record
// and one call. Back ends: the sector file (an image file or block device,
// sector_file.h) and, in the tests, a scriptable fake.
#pragma once

#include <cstdint>
#include <span>

namespace zb::bios {

// The CPU registers of a software interrupt. AL/AH, BL/BH, CL/CH and DL/DH
// are the byte halves of AX, BX, CX and DX.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t bp = 0, si = 0, di = 0, ds = 0, es = 0;
  uint16_t flags = 0;
  // The bytes at ES:BX: the sector buffer of function 03h, the sector ID
  // table of function 05h. The stand-in has no real memory behind ES:BX.
  std::span<const uint8_t> esbx;

  static constexpr uint16_t kCarryFlag = 0x0001;

  uint8_t AL() const { return Lo(ax); }
  uint8_t AH() const { return Hi(ax); }
  uint8_t BL() const { return Lo(bx); }
  uint8_t BH() const { return Hi(bx); }
  uint8_t CL() const { return Lo(cx); }
  uint8_t CH() const { return Hi(cx); }
  uint8_t DL() const { return Lo(dx); }
  uint8_t DH() const { return Hi(dx); }
  void SetAL(uint8_t v) { SetLo(ax, v); }
  void SetAH(uint8_t v) { SetHi(ax, v); }
  void SetBL(uint8_t v) { SetLo(bx, v); }
  void SetBH(uint8_t v) { SetHi(bx, v); }
  void SetCL(uint8_t v) { SetLo(cx, v); }
  void SetCH(uint8_t v) { SetHi(cx, v); }
  void SetDL(uint8_t v) { SetLo(dx, v); }
  void SetDH(uint8_t v) { SetHi(dx, v); }
  bool Carry() const { return (flags & kCarryFlag) != 0; }
  void SetCarry(bool on) { flags = on ? (flags | kCarryFlag) : (flags & ~kCarryFlag); }

 private:
  static uint8_t Lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
  static uint8_t Hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
  static void SetLo(uint16_t& w, uint8_t v) { w = static_cast<uint16_t>((w & 0xFF00) | v); }
  static void SetHi(uint16_t& w, uint8_t v) { w = static_cast<uint16_t>((w & 0x00FF) | (v << 8)); }
};

// Function numbers (AH on entry).
enum Function : uint8_t {
  kFnReset = 0x00,
  kFnWriteSectors = 0x03,
  kFnFormatTrack = 0x05,
  kFnGetDriveParams = 0x08,
  kFnSetMediaType = 0x18,
};

// Status bytes the BIOS leaves in AH.
enum Status : uint8_t {
  kStatusOk = 0x00,
  kStatusBadCommand = 0x01,
  kStatusWriteProtected = 0x03,
  kStatusSectorNotFound = 0x04,
  kStatusMediaTypeNotFound = 0x0C,
  kStatusControllerFailure = 0x20,
  kStatusTimeout = 0x80,  // drive not ready / not there
};

// Drive types of function 08h (BL).
enum DriveType : uint8_t {
  kDriveNone = 0,
  kDrive360K = 1,
  kDrive1200K = 2,
  kDrive720K = 3,
  kDrive1440K = 4,
  kDrive2880K = 5,
  // A medium of no diskette size (a sector file of 2,000,000 bytes, a
  // 4 MB device): no format fits it.
  kDriveOtherSize = 0x10,
};

// Interrupt 13h: the registers go in, the BIOS leaves its results in them
// (AH = status, carry set on failure).
class Int13 {
 public:
  virtual ~Int13() = default;
  virtual void Call(Regs& regs) = 0;

  // Two questions a BIOS never has to answer but a host back end must: the
  // medium is in use by the system (a mounted block device), and everything
  // written has reached the medium (false when that fails).
  virtual bool InUse() { return false; }
  virtual bool Sync() { return true; }
};

}  // namespace zb::bios
