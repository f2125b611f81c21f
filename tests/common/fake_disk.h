// A scriptable disk BIOS for tests: it records every call with its
// registers and the bytes at ES:BX, fails on demand, and otherwise succeeds
// (or passes the call on to another back end, e.g. a sector file).
#pragma once

#include <map>
#include <vector>

#include "platform/bios/int13.h"

namespace zb::bios {

class FakeDisk : public Int13 {
 public:
  struct Record {
    Regs regs;                  // as received (esbx cleared)
    std::vector<uint8_t> data;  // the bytes at ES:BX
  };

  // Calls that no script fails go to `inner` when given.
  explicit FakeDisk(Int13* inner = nullptr) : inner_(inner) {}

  // After `skip` further calls of `function`, the next `count` calls of it
  // fail with `status` (carry set).
  void FailNext(uint8_t function, int count, uint8_t status, int skip = 0);
  // Functions 03h and 05h fail with status 3.
  void SetWriteProtected(bool on) { writeProtected_ = on; }
  // Every call fails with the carry set; 08h still leaves the drive type in
  // BL, as a BIOS may.
  void SetNoDrive(bool on) { noDrive_ = on; }
  // BL of function 08h (4, a 1.44 MB drive, unless set).
  void SetDriveType(uint8_t type) { driveType_ = type; }

  // The medium is held by the system (mounted); Sync fails. Both go to
  // `inner` when it is given and they are not set.
  void SetInUse(bool on) { inUse_ = on; }
  void SetSyncFails(bool on) { syncFails_ = on; }

  void Call(Regs& regs) override;
  bool InUse() override { return inUse_ || (inner_ && inner_->InUse()); }
  bool Sync() override {
    ++syncs_;
    return !syncFails_ && (!inner_ || inner_->Sync());
  }
  int Syncs() const { return syncs_; }

  const std::vector<Record>& Calls() const { return calls_; }
  int Count(uint8_t function) const;
  // The AH of every call in order (a compact trace for tests).
  std::vector<uint8_t> Functions() const;

 private:
  struct Failure {
    int skip = 0;
    int count = 0;
    uint8_t status = 0;
  };

  Int13* inner_;
  std::map<uint8_t, Failure> failures_;
  bool writeProtected_ = false;
  bool noDrive_ = false;
  bool inUse_ = false;
  bool syncFails_ = false;
  int syncs_ = 0;
  uint8_t driveType_ = kDrive1440K;
  std::vector<Record> calls_;
};

}  // namespace zb::bios
