/*
 * Checks how a single key code turns into the bytes a terminal program would read on its input.
 * Both tests call KeyToBytes alone, without a session or a child. The first compares chosen keys
 * with their exact bytes, and the second walks the upper half of code page 437 for form and
 * uniqueness.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/pty/pty.h"
#include "platform/video/keys.h"

namespace zb::pty {
namespace {

namespace k = zb::video;

TEST(KeyToBytes, KeysAsTheChildsTerminalSendsThem) {
  const struct {
    int key;
    // An empty string means that the key sends nothing.
    std::string bytes;
  } cases[] = {
      {'a', "a"}, {' ', " "}, {'~', "~"}, {'\\', "\\"},
      {0x84, "\xc3\xa4"},          // ä
      {0xE1, "\xc3\x9f"},          // ß
      {0xDB, "\xe2\x96\x88"},      // full block
      {0xFF, "\xc2\xa0"},          // no-break space
      {k::kKeyEnter, "\r"}, {k::kKeyBackspace, "\x7f"}, {k::kKeyTab, "\t"}, {k::kKeyEsc, "\x1b"},
      {k::CtrlKey('A'), "\x01"}, {k::CtrlKey('C'), "\x03"}, {k::CtrlKey('Z'), "\x1a"},
      {k::kKeyUp, "\x1b[A"}, {k::kKeyDown, "\x1b[B"}, {k::kKeyRight, "\x1b[C"},
      {k::kKeyLeft, "\x1b[D"}, {k::kKeyHome, "\x1b[H"}, {k::kKeyEnd, "\x1b[F"},
      {k::kKeyPgUp, "\x1b[5~"}, {k::kKeyPgDn, "\x1b[6~"}, {k::kKeyIns, "\x1b[2~"},
      {k::kKeyDel, "\x1b[3~"}, {k::kKeyF1, "\x1bOP"}, {k::kKeyF4, "\x1bOS"},
      {k::kKeyF5, "\x1b[15~"}, {k::kKeyF6, "\x1b[17~"}, {k::kKeyF10, "\x1b[21~"},
      // Keys the child's terminal has no byte for.
      {k::kKeyNone, ""}, {127, ""}, {28, ""}, {k::kKeyShiftTab, ""}, {k::kKeyCtrlLeft, ""},
      {k::kKeyCtrlPgUp, ""}, {k::kExt + 45 /* Alt+X */, ""}, {k::kExt + 133 /* F11 */, ""},
      {-1, ""}, {1000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyToBytes(c.key), c.bytes) << "key " << c.key;
}

TEST(KeyToBytes, EveryHighCp437CharacterHasItsOwnUtf8Form) {
  std::set<std::string> seen;
  for (int c = 128; c < 256; ++c) {
    const std::string b = KeyToBytes(c);
    ASSERT_GE(b.size(), 2u) << c;
    // The mask keeps the top two bits: 0xC3 gives 0xC0 and passes, while a continuation byte such
    // as 0x9F gives 0x80 and fails.
    EXPECT_EQ(static_cast<unsigned char>(b[0]) & 0xC0, 0xC0) << c;  // a UTF-8 lead byte
    seen.insert(b);
  }
  // Two codes with equal bytes would collapse into one entry and leave fewer than 128.
  EXPECT_EQ(seen.size(), 128u);
}

}  // namespace
}  // namespace zb::pty
