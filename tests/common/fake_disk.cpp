/*
 * Records each disk call before deciding its outcome, so Count and Functions include failed ones;
 * the first match among missing drive, scripted failure, write protection, inner back end and
 * plain success settles it.
 */
#include "common/fake_disk.h"

namespace zb::bios {

void FakeDisk::FailNext(uint8_t function, int count, uint8_t status, int skip) {
  failures_[function] = Failure{skip, count, status};
}

int FakeDisk::Count(uint8_t function) const {
  int n = 0;
  for (const Record& c : calls_) n += c.regs.AH() == function;
  return n;
}

std::vector<uint8_t> FakeDisk::Functions() const {
  std::vector<uint8_t> out;
  out.reserve(calls_.size());
  for (const Record& c : calls_) out.push_back(c.regs.AH());
  return out;
}

void FakeDisk::Call(Regs& r) {
  // The bytes are copied and the view is cleared, because the caller's buffer may change or vanish
  // after the call.
  Record rec{r, std::vector<uint8_t>(r.esbx.begin(), r.esbx.end())};
  rec.regs.esbx = {};
  calls_.push_back(std::move(rec));

  const uint8_t function = r.AH();
  auto fail = [&r](uint8_t status) {
    r.SetAH(status);
    r.SetCarry(true);
  };
  if (noDrive_) {
    if (function == kFnGetDriveParams) r.SetBL(driveType_);
    fail(kStatusTimeout);
    return;
  }
  if (auto it = failures_.find(function); it != failures_.end()) {
    Failure& f = it->second;
    // With skip 1 and count 2, the first call goes on to the checks below, the next two fail, and
    // the fourth goes on again.
    if (f.skip > 0) {
      --f.skip;
    } else if (f.count > 0) {
      --f.count;
      fail(f.status);
      return;
    }
  }
  if (writeProtected_ && (function == kFnFormatTrack || function == kFnWriteSectors)) {
    fail(kStatusWriteProtected);
    return;
  }
  if (inner_) {
    inner_->Call(r);
    return;
  }
  if (function == kFnGetDriveParams) {
    r.SetBL(driveType_);
    r.SetCH(79);
    r.SetCL(18);
    r.SetDH(1);
    r.SetDL(1);
  }
  r.SetAH(kStatusOk);
  r.SetCarry(false);
}

}  // namespace zb::bios
