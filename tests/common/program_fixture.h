// A whole program for tests: a temporary host tree with drive C: bound to
// it, the program directory C:\ZB with ZORBEL.CFG, the headless screen, a
// runner that records command lines, and a fake disk BIOS.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/fake_disk.h"
#include "common/recording_runner.h"
#include "common/temp_tree.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/headless.h"
#include "platform/video/text_output.h"
#include "core/state.h"

namespace zb::testing {

namespace fs = std::filesystem;

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "ZB");
    fs::create_directories(root_ / "WORK");
    WriteHost("ZB/zorbel", "");
    WriteConfig({"ARJ", "", "", "", "", "", "0", "0", "1", "0", "0"});
    Rebuild();
  }
  void TearDown() override { program_.reset(); }

  // Makes the services anew (after changing files the constructor reads).
  void Rebuild() {
    program_.reset();
    out_.reset();
    tk_.reset();
    dos_.reset();
    // A: as shipped: a folder (which a test makes when it needs it).
    std::vector<dos::DriveBinding> drives = {{'A', (root_ / "A").string(), ""}, {'C', root_.string(), ""}};
    dos_ = std::make_unique<dos::Dos>(drives, (root_ / "ZB" / "zorbel").string());
    std::string error;
    dos_->SetStartDirectory((root_ / "WORK").string(), error);
    tk_ = std::make_unique<toolkit::Toolkit>(backend);
    out_ = std::make_unique<video::TextOutput>(tk_->Screen(), backend);
    program_ = std::make_unique<Program>(Program{state, *dos_, *tk_, *out_, runner, disk});
    state.ProgramDir = "C:\\ZB\\";
  }

  void WriteHost(const std::string& rel, const std::string& bytes) {
    fs::path path = root_ / rel;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool HostExists(const std::string& rel) const { return fs::exists(root_ / rel); }
  void WriteConfig(std::initializer_list<const char*> lines) {
    std::string bytes;
    for (const char* l : lines) bytes += std::string(l) + "\r\n";
    WriteHost("ZB/ZORBEL.CFG", bytes);
  }

  // The text of a screen row as the last flush showed it.
  std::string Row(int y, int x1 = 1, int x2 = 80) const { return backend.Shown().Text(y, x1, x2); }
  std::string BufferRow(int y, int x1 = 1, int x2 = 80) const { return tk_->Screen().Text(y, x1, x2); }
  uint8_t AttrAt(int x, int y) const { return tk_->Screen().At(x, y).attr; }

  Program& P() { return *program_; }
  const fs::path& Root() const { return root_; }

  video::HeadlessBackend backend;
  ProgramState state;
  RecordingRunner runner;
  bios::FakeDisk disk;

 private:
  TempTree tree_;  // removed after everything below
  fs::path root_ = tree_.root();
  std::unique_ptr<dos::Dos> dos_;
  std::unique_ptr<toolkit::Toolkit> tk_;
  std::unique_ptr<video::TextOutput> out_;
  std::unique_ptr<Program> program_;
};

}  // namespace zb::testing
