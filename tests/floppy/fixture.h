// The program fixture with a drive A: as the shipped program has one: the
// folder A (what packers write to a:) and the image A.IMG beside it.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/headless.h"
#include "common/program_fixture.h"

namespace zb::testing {

class FloppyFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    fs::create_directories(Root() / "A");
    WriteHost("A.IMG", "");
    Bind(disk);
  }
  void TearDown() override {
    programA_.reset();
    dosA_.reset();
    ProgramFixture::TearDown();
  }

  // The program over drives C: and A:, with `int13` as its disk BIOS.
  void Bind(bios::Int13& int13) {
    programA_.reset();
    dosA_.reset();
    std::vector<dos::DriveBinding> drives = {
        {'A', (Root() / "A").string(), (Root() / "A.IMG").string()},
        {'C', Root().string(), ""}};
    dosA_ = std::make_unique<dos::Dos>(drives, (Root() / "ZB" / "zorbel").string());
    std::string error;
    dosA_->SetStartDirectory((Root() / "WORK").string(), error);
    UseDisk(int13);
  }
  // The same drives (and vector table), another disk BIOS.
  void UseDisk(bios::Int13& int13) {
    programA_ = std::make_unique<Program>(Program{state, *dosA_, P().tk, P().out, runner, int13});
  }

  // Runs an operation on the scripted keys; true when it ran out of them
  // (it was still waiting for a key).
  template <typename Operation>
  bool RunWith(Operation op, const std::vector<int>& keys) {
    backend.PushKeys(keys);
    try {
      op(PA());
    } catch (const video::ScriptExhausted&) {
      return true;
    }
    return false;
  }

  Program& PA() { return *programA_; }
  dos::Dos& DosA() { return *dosA_; }

 private:
  std::unique_ptr<dos::Dos> dosA_;
  std::unique_ptr<Program> programA_;
};

}  // namespace zb::testing
