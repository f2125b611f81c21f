// The program fixture with what the archive operations' tests share: an
// archive chosen without the picker, keys for the picker and the prompts,
// and a look at the last picture the screen showed.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_ops.h"
#include "platform/video/keys.h"
#include "common/program_fixture.h"

namespace zb::testing {

// Records of the kit's reader: each a tag and a text, NUL after each.
inline std::string Records(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + '\0';
  return bytes;
}

class ArchiveFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    state.CurrentDir = "C:\\WORK";
    state.CurrentPacker = "ARJ";
    // The kit's reader before an extraction: `look`, its records.
    runner.onRun = [this](const std::string& tail) {
      if (tail.rfind("/C KITENTRIES ", 0) == 0) WriteHost("ZB/zorbel.lst", look);
    };
  }

  // What the kit's reader hands over (see Records).
  std::string look;

  // An archive file in the host tree, chosen as the picker would have it.
  void Choose(const std::string& rel, const std::string& bytes = "archive") {
    WriteHost(rel, bytes);
    std::string dosPath = "C:\\" + rel;
    for (char& c : dosPath) c = c == '/' ? '\\' : c;
    TakeArchivePath(P(), dosPath, PackerTable::Full);
  }

  // Keys that pick the first entry beginning with `letter` in the picker.
  void PickKeys(char letter) { backend.PushKeys({letter, video::kKeyEnter}); }
  // Keys that replace a prompt's text of `length` characters and accept it.
  void AnswerKeys(size_t length, const std::string& text) {
    for (size_t i = 0; i < length; ++i) backend.PushKey(video::kKeyBackspace);
    backend.PushText(text);
    backend.PushKey(video::kKeyEnter);
  }

  // Whether the last flushed picture holds `text` on one of its rows.
  bool Shown(const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      if (Row(y).find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool InBuffer(const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      if (BufferRow(y).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace zb::testing
