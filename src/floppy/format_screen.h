// The format screen's part while the tracks are formatted: the track and
// side counter on row 10 and the failure texts on row 16.
#pragma once

#include <string_view>

#include "platform/bios/disk_format.h"

namespace zb::toolkit { class Toolkit; }
namespace zb::video { class TextOutput; }

namespace zb {

class FormatProgressScreen : public bios::FormatScreen {
 public:
  FormatProgressScreen(toolkit::Toolkit& tk, video::TextOutput& out) : tk_(tk), out_(out) {}

  // Track at column 49 and side at column 62 of row 10, each right-aligned
  // in two columns, red on light grey; shown at once.
  void Progress(int track, int head) override;
  // The text at column 25, row 16, in 116.
  void Message(std::string_view marked) override;

 private:
  toolkit::Toolkit& tk_;
  video::TextOutput& out_;
};

}  // namespace zb
