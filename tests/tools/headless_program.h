// The program's services over the headless screen, for the test tools that
// drive one operation without a terminal.
#pragma once

#include "../common/fake_disk.h"
#include "../common/recording_runner.h"
#include "pack/runner.h"
#include "platform/dos/dos.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/headless.h"
#include "platform/video/text_output.h"
#include "core/state.h"

namespace zb::tools {

struct HeadlessProgram {
  explicit HeadlessProgram(dos::Dos& dos) : tk(backend), out(tk.Screen(), backend), p{state, dos, tk, out, runner, disk} {}
  video::HeadlessBackend backend;
  toolkit::Toolkit tk;
  video::TextOutput out;
  RecordingRunner runner;
  bios::FakeDisk disk;
  ProgramState state;
  Program p;
};

}  // namespace zb::tools
