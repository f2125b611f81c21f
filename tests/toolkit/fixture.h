// A toolkit over the headless back end, with helpers that read the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "common/temp_tree.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/headless.h"
#include "platform/video/keys.h"

namespace zb::toolkit::testing {

namespace vk = zb::video;

struct Pos {
  int x = 0, y = 0;
  bool operator==(const Pos&) const = default;
};

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() { io.maxIdlePolls = 200; }

  // The screen the toolkit built (what a dialog leaves after closing).
  const vk::ScreenBuffer& Buf() const { return tk.Screen(); }
  // The screen as last shown (a dialog as it stood before its last key).
  const vk::ScreenBuffer& Shown() const { return io.Shown(); }

  static std::string Row(const vk::ScreenBuffer& s, int y, int x1 = 1, int x2 = vk::kCols) {
    return s.Text(y, x1, x2);
  }
  static uint8_t Ch(const vk::ScreenBuffer& s, int x, int y) { return s.At(x, y).ch; }
  static uint8_t Attr(const vk::ScreenBuffer& s, int x, int y) { return s.At(x, y).attr; }
  // The first cell (row by row) holding ch.
  static std::optional<Pos> Find(const vk::ScreenBuffer& s, uint8_t ch) {
    for (int y = 1; y <= vk::kRows; ++y)
      for (int x = 1; x <= vk::kCols; ++x)
        if (s.At(x, y).ch == ch) return Pos{x, y};
    return std::nullopt;
  }
  // Where text starts on row y, or 0.
  static int Column(const vk::ScreenBuffer& s, int y, const std::string& text) {
    size_t at = Row(s, y).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  // Where text first stands on the screen, row by row.
  static std::optional<Pos> FindText(const vk::ScreenBuffer& s, const std::string& text) {
    for (int y = 1; y <= vk::kRows; ++y)
      if (int x = Column(s, y, text); x != 0) return Pos{x, y};
    return std::nullopt;
  }
  // A screen full of a pattern, so that what a dialog leaves is visible.
  void Pattern() {
    for (int y = 1; y <= vk::kRows; ++y)
      for (int x = 1; x <= vk::kCols; ++x)
        tk.Screen().At(x, y) = vk::Cell{static_cast<uint8_t>('a' + (x + y) % 26),
                                        static_cast<uint8_t>(x + y)};
  }

  vk::HeadlessBackend io;
  Toolkit tk{io};
};

// A temporary directory, removed with everything in it.
using zb::testing::TempTree;

// CP437 frame characters.
constexpr uint8_t kSTL = 0xDA, kSTR = 0xBF, kSBL = 0xC0, kSBR = 0xD9, kSH = 0xC4, kSV = 0xB3;
constexpr uint8_t kDTL = 0xC9, kDTR = 0xBB, kDBL = 0xC8, kDBR = 0xBC, kDH = 0xCD, kDV = 0xBA;

}  // namespace zb::toolkit::testing
