// The program fixture for the packing operations: a standard packer, the
// current directory in CurrentDir, keys for the prompts, and a look at the
// screen while an operation still waits for a key.
#pragma once

#include <string>
#include <vector>

#include "platform/video/keys.h"
#include "common/program_fixture.h"

namespace zb::testing {

class PackFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    state.CurrentPacker = "ARJ";
    EnterDir("C:\\WORK");
  }

  // Makes `dir` current, as the main loop's panel would report it.
  void EnterDir(const std::string& dir) {
    P().dos.ChangeDriveAndDir(dir);
    state.CurrentDir = P().dos.CurrentDirectory();
  }

  // Keys that replace the text of a prompt or form field and accept it.
  void Answer(const std::string& text, int endKey = video::kKeyEnter) {
    backend.PushKey(video::kKeyEnd);
    for (int i = 0; i < 60; ++i) backend.PushKey(video::kKeyBackspace);
    backend.PushText(text);
    backend.PushKey(endKey);
  }

  // Runs an operation on the keys scripted so far; true when it ran out of
  // them, that is, it still waited for a key (the screen shows what it waited in).
  template <typename Operation>
  bool RunsOutOfKeys(Operation op) {
    try {
      op(P());
    } catch (const video::ScriptExhausted&) {
      return true;
    }
    return false;
  }

  // Whether the last flushed screen holds `text` on some row.
  bool Shown(const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      if (Row(y).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The command tails the runner gets for these command lines.
  std::vector<std::string> Lines(const std::vector<const char*>& lines) const {
    std::vector<std::string> tails;
    for (const char* l : lines) tails.push_back(std::string("/C ") + l);
    return tails;
  }
};

}  // namespace zb::testing
