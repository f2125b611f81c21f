/*
 * Issues diskette requests by loading a register set and handing it to int13_. Formatting and
 * writing share Attempts, which resets the drive after each failure and tries again, while the
 * drive type query and the media type call run once. The parameter table vector is handled apart
 * from these: InstallParamTable saves the old one and RestoreParamTable puts it back.
 */
#include "platform/bios/disk_bios.h"

#include <vector>

#include "platform/dos/dos.h"

namespace zb::bios {

namespace {

Regs Load(uint8_t function, uint8_t drive) {
  Regs r;
  r.SetAH(function);
  r.SetDL(drive);
  return r;
}

}  // namespace

uint8_t DiskBios::GetDriveType(uint8_t drive) {
  Regs r = Load(kFnGetDriveParams, drive);
  int13_.Call(r);
  return r.Carry() ? uint8_t{kDriveNone} : r.BL();
}

void DiskBios::ResetDrive() {
  // Always drive A:, whatever drive a failed operation addressed.
  Regs r = Load(kFnReset, 0);
  int13_.Call(r);
}

void DiskBios::SetMediaType(uint8_t drive, const DriveParams& params) {
  Regs r = Load(kFnSetMediaType, drive);
  // CH takes the highest track number, counted from 0: 80 tracks give 79.
  r.SetCH(static_cast<uint8_t>(params.tracks - 1));
  r.SetCL(params.sectorsPerTrack);
  int13_.Call(r);  // status and the table pointer in ES:DI are not needed
}

uint8_t DiskBios::FormatTrack(uint8_t drive, uint8_t head, uint8_t track, uint8_t count) {
  // The sector ID table, built once for all attempts: C, H, R, N per sector.
  std::vector<uint8_t> ids;
  ids.reserve(size_t{count} * 4);
  for (int k = 1; k <= count; ++k) {
    ids.insert(ids.end(), {track, head, static_cast<uint8_t>(k), kSizeCode512});
  }
  Regs r = Load(kFnFormatTrack, drive);
  r.SetAL(count);
  r.SetCH(track);
  r.SetDH(head);
  r.esbx = ids;
  return Attempts(r);
}

uint8_t DiskBios::WriteSectors(uint8_t drive, uint8_t head, uint8_t track, uint8_t sector,
                               uint8_t count, std::span<const uint8_t> buffer) {
  Regs r = Load(kFnWriteSectors, drive);
  r.SetAL(count);
  r.SetCH(track);
  r.SetCL(sector);
  r.SetDH(head);
  r.esbx = buffer;
  return Attempts(r);
}

uint8_t DiskBios::Attempts(const Regs& loaded) {
  for (int left = kAttempts;;) {
    // Each try starts from a fresh copy, since the call writes its results into the registers.
    // ResetDrive loads its own set, so AH still holds the failed call's status.
    Regs r = loaded;
    int13_.Call(r);
    const bool failed = r.Carry();
    if (failed) ResetDrive();
    --left;
    if (!failed || left == 0) return r.AH();
  }
}

void DiskBios::InstallParamTable(const DriveParams& params) {
  // A second install without a restore between would save the first install's table as the old
  // vector.
  savedVector_ = dos_.GetVector(kParamTableVector);
  dos_.SetVector(kParamTableVector, params.paramTable.Vector());
}

void DiskBios::RestoreParamTable() {
  if (savedVector_) dos_.SetVector(kParamTableVector, *savedVector_);
}

}  // namespace zb::bios
