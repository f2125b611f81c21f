#include "platform/codepage/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace zb::codepage {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    char32_t u = UnicodeFromCp437(static_cast<uint8_t>(b));
    EXPECT_EQ(Cp437FromUnicode(u), b) << std::hex << b;
  }
}

TEST(Cp437, KnownCharacters) {
  struct Case { uint8_t byte; char32_t uni; } cases[] = {
      {0x84, U'ä'}, {0x94, U'ö'}, {0x81, U'ü'}, {0x8E, U'Ä'}, {0x99, U'Ö'}, {0x9A, U'Ü'},
      {0xE1, U'ß'}, {0xC4, U'─'}, {0xB3, U'│'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'},
      {0xD9, U'┘'}, {0xCD, U'═'}, {0xBA, U'║'}, {0xC9, U'╔'}, {0xBC, U'╝'}, {0xB0, U'░'},
      {0xB1, U'▒'}, {0xB2, U'▓'}, {0xDB, U'█'}, {0xFE, U'■'}, {0x10, U'►'}, {0x1E, U'▲'},
      {0x07, U'•'}, {0x7F, U'⌂'}, {0xFF, 0x00A0}, {'A', U'A'},
  };
  for (auto c : cases) {
    EXPECT_EQ(UnicodeFromCp437(c.byte), c.uni) << std::hex << int(c.byte);
    EXPECT_EQ(Cp437FromUnicode(c.uni), c.byte);
  }
  EXPECT_EQ(Cp437FromUnicode(U'β'), 0xE1);  // look-alike typed for ß
  EXPECT_EQ(Cp437FromUnicode(U'€'), -1);
  EXPECT_EQ(Cp437FromUnicode(U'中'), -1);
}

TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(Cp437FromUtf8("Grüße äöü ß"), "Gr\x81\xE1" "e \x84\x94\x81 \xE1");
  EXPECT_EQ(Cp437FromUtf8("Zurück zum Hauptmenü"), "Zur\x81" "ck zum Hauptmen\x81");
  EXPECT_EQ(Cp437FromUtf8("╔═╗"), "\xC9\xCD\xBB");
  EXPECT_EQ(Cp437FromUtf8("5 €"), "5 ?");
  EXPECT_EQ(Cp437FromUtf8("a\xC3"), "a?");       // cut-off sequence
  EXPECT_EQ(Cp437FromUtf8("\xFF" "b"), "?b");     // never valid in UTF-8
  EXPECT_EQ(Utf8FromCp437("\xDA\xC4\xBF \x84\xE1"), "┌─┐ äß");
  EXPECT_EQ(Utf8FromCp437(std::string(1, '\0')), " ");
}

// Feeds the bytes in pieces of every size and returns the decoded output.
std::string Decode(const std::string& in, size_t piece) {
  Utf8ToCp437 d;
  std::string out;
  auto emit = [&](uint8_t c) { out += static_cast<char>(c); };
  for (size_t i = 0; i < in.size(); i += piece)
    for (size_t k = i; k < std::min(in.size(), i + piece); ++k) d.Feed(static_cast<uint8_t>(in[k]), emit);
  d.Finish(emit);
  return out;
}

TEST(Utf8ToCp437, ChildOutputDecoding) {
  struct Case { std::string in, out; } cases[] = {
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\x81\xE1" "e"},         // UTF-8 umlauts
      {"\xE2\x94\x8C\xE2\x94\x80", "\xDA\xC4"},             // box drawing
      {"Gr\x81\xE1" "e", "Gr\x81\xE1" "e"},                  // CP437 passes as it is
      {"\xE2\x82\xAC!", "\xE2\x82\xAC!"},                    // € has no CP437 form
      {"\xE2\x80\xA2", "\xE2\x80\xA2"},                      // • would be BEL: raw
      {"\xC3", "\xC3"},                                      // cut off at the end
      {"\xC3" "A\xC3\xA4", "\xC3" "A\x84"},                  // broken, then a good one
      {"\xE0\x80\x80", "\xE0\x80\x80"},                      // overlong
      {"\xED\xA0\x80", "\xED\xA0\x80"},                      // surrogate
      {"\xC0\xAF\xFE", "\xC0\xAF\xFE"},                      // never-valid bytes
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},              // emoji: no form
  };
  for (const auto& c : cases)
    for (size_t piece : {1u, 2u, 3u, 100u}) EXPECT_EQ(Decode(c.in, piece), c.out) << c.in << " piece " << piece;
}

}  // namespace
}  // namespace zb::codepage
