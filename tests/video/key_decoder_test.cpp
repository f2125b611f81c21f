/*
 * Checks how terminal input, given either as character units or as library key codes, becomes the
 * program's int key values. The string cases each go through a helper that feeds a fresh decoder
 * and then lets the escape delay run out; the other tests drive one decoder step by step to see
 * what it holds back. An Esc stays ambiguous until more input or the timeout arrives, so the
 * result depends on the order of the Feed and Timeout calls. Both append to the caller's vector,
 * which can therefore collect the keys of several calls.
 */
#include "platform/video/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/keys.h"
#include "platform/video/terminal_keys.h"

namespace zb::video {
namespace {

// Feeds the terminal's bytes (each one a character unit), then lets the
// escape delay pass, and returns the keys.
std::vector<int> Keys(const std::u32string& in, KeyDecoder d = KeyDecoder()) {
  std::vector<int> keys;
  for (char32_t c : in) d.Feed({TermInput::kChar, static_cast<int>(c)}, keys);
  // Ends whatever is still held: a lone Esc comes out as kKeyEsc and ESC [ as Esc and '[', while
  // the unfinished ESC [1; gives nothing.
  d.Timeout(keys);
  return keys;
}

TEST(KeyDecoder, EscapeSequencesAndCharacters) {
  // Reported for a typed character the program cannot take, so the key press is not lost silently:
  // € has no CP437 byte, and the byte of ☺, 0x01, would read as Ctrl+A.
  const int kR = KeyDecoder::kRefused;
  struct Case { std::u32string in; std::vector<int> keys; } cases[] = {
      {U"\x1b[A", {kKeyUp}},          {U"\x1bOA", {kKeyUp}},         {U"\x1b[B", {kKeyDown}},
      {U"\x1b[C", {kKeyRight}},       {U"\x1b[D", {kKeyLeft}},       {U"\x1b[H", {kKeyHome}},
      {U"\x1b[F", {kKeyEnd}},         {U"\x1b[1~", {kKeyHome}},      {U"\x1b[4~", {kKeyEnd}},
      {U"\x1b[5~", {kKeyPgUp}},       {U"\x1b[6~", {kKeyPgDn}},      {U"\x1b[2~", {kKeyIns}},
      {U"\x1b[3~", {kKeyDel}},        {U"\x1bOP", {kKeyF1}},         {U"\x1bOS", {kKeyF4}},
      {U"\x1b[11~", {kKeyF1}},        {U"\x1b[15~", {kKeyF5}},       {U"\x1b[17~", {kKeyF6}},
      {U"\x1b[21~", {kKeyF10}},       {U"\x1b[[A", {kKeyF1}},        {U"\x1b[Z", {kKeyShiftTab}},
      {U"\x1b[5;5~", {kKeyCtrlPgUp}}, {U"\x1b[6;5~", {kKeyCtrlPgDn}}, {U"\x1b[1;5D", {kKeyCtrlLeft}},
      {U"\x1b[1;5C", {kKeyCtrlRight}}, {U"\x1b[1;2A", {kKeyUp}},
      // Alt+letter and plain Esc
      {U"\x1bx", {AltKey('X')}},      {U"\x1bX", {AltKey('X')}},     {U"\x1bO", {AltKey('O')}},
      {U"\x1b", {kKeyEsc}},           {U"\x1b\x1b", {kKeyEsc, kKeyEsc}},
      {U"\x1b,", {kKeyEsc, ','}},     {U"\x1b\r", {kKeyEsc, kKeyEnter}},
      {U"\x1b[", {kKeyEsc, '['}},
      // Esc and a digit: the function key, for terminals without them
      {U"\x1b" U"1", {kKeyF1}},       {U"\x1b" U"2", {kKeyF2}},      {U"\x1b" U"3", {kKeyF3}},
      {U"\x1b" U"0", {kKeyF10}},      {U"\x1b" U"1x", {kKeyF1, 'x'}},
      // unknown or cut-off sequences are dropped, what follows them is not
      {U"\x1b[1;2Pa", {'a'}},         {U"\x1b[99~", {}},             {U"\x1b[1;", {}},
      {U"\x1bOA\x1b[Bq", {kKeyUp, kKeyDown, 'q'}},
      // characters
      {U"a", {'a'}},                  {U"\r", {kKeyEnter}},          {U"\t", {kKeyTab}},
      {U"\x7f", {kKeyBackspace}},     {U"\b", {kKeyBackspace}},      {U"\x03", {3}},
      {U"\x1a", {26}},                {U"äöüß", {0x84, 0x94, 0x81, 0xE1}},
      {U"ÄÖÜ", {0x8E, 0x99, 0x9A}},   {U"€", {kR}},                  {U"☺", {kR}},
      {U"\x1bü", {kKeyEsc, 0x81}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Keeps the failure label in ASCII: ESC [A shows as ^[A, and ü (0xFC) loses its top bit and
    // shows as '|'.
    for (char32_t ch : c.in) shown += ch < 0x20 ? '^' : static_cast<char>(ch & 0x7F);
    EXPECT_EQ(Keys(c.in), c.keys) << shown;
  }
}

TEST(KeyDecoder, EscWaitsForWhatFollows) {
  KeyDecoder d;
  std::vector<int> keys;
  d.Feed({TermInput::kChar, 27}, keys);
  EXPECT_TRUE(d.Pending());
  d.Feed({TermInput::kChar, '['}, keys);
  d.Feed({TermInput::kChar, '5'}, keys);
  // ESC [5 may still become ESC [5~ or ESC [5;5~, so no key may come out before the final '~'.
  EXPECT_TRUE(keys.empty());
  d.Feed({TermInput::kChar, '~'}, keys);
  EXPECT_EQ(keys, std::vector<int>{kKeyPgUp});
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, LibraryKeyCodes) {
  std::unordered_map<int, int> codes;
  for (auto [code, key] : CursesKeyTable()) codes.emplace(code, key);
  codes.emplace(600, kKeyCtrlPgUp);  // an extended key the terminal defined
  KeyDecoder d(codes);
  // The keys are literal numbers, so a changed constant shows up here. Extended keys are 256 plus
  // the BIOS scan code: F1 is 256 + 59 = 315, and KEY_F(13) is Shift+F1 with scan code 84.
  // Backspace and Enter stay plain characters.
  struct Case { int code, key; } cases[] = {
      {KEY_F(1), 315},         {KEY_F(2), 316},          {KEY_F(3), 317},
      {KEY_F(10), 324},        {KEY_UP, 328},            {KEY_DOWN, 336},
      {KEY_LEFT, 331},         {KEY_RIGHT, 333},         {KEY_HOME, 327},
      {KEY_END, 335},          {KEY_PPAGE, 329},         {KEY_NPAGE, 337},
      {KEY_IC, 338},           {KEY_DC, 339},            {KEY_BTAB, 271},
      {KEY_BACKSPACE, 8},      {KEY_ENTER, 13},          {KEY_F(13), 256 + 84},
      {600, kKeyCtrlPgUp},
  };
  for (auto c : cases) {
    // The vector is new for each case but the decoder is shared, so a code must leave nothing
    // behind that would show up in the next case.
    std::vector<int> keys;
    d.Feed({TermInput::kCode, c.code}, keys);
    EXPECT_EQ(keys, std::vector<int>{c.key}) << c.code;
  }
  // A library key ends a pending Esc; an unknown code is dropped.
  std::vector<int> keys;
  d.Feed({TermInput::kChar, 27}, keys);
  d.Feed({TermInput::kCode, KEY_UP}, keys);
  d.Feed({TermInput::kCode, 12345}, keys);
  EXPECT_EQ(keys, (std::vector<int>{kKeyEsc, kKeyUp}));
}

}  // namespace
}  // namespace zb::video
