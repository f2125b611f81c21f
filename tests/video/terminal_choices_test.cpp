// What the terminal back end takes from the environment, and the request a
// terminal too small for the screen shows.
#include <gtest/gtest.h>

#include "platform/video/terminal.h"
#include "platform/video/terminal_keys.h"

namespace zb::video {
namespace {

// The value counts only when all of it is digits: a sign, a leading blank or a trailing unit
// rejects it whole, so "12ms" gives the default and not 12. "0" is a real delay of zero, and 10001
// is already too large.
TEST(TerminalChoices, EscDelayFromTheEnvironmentOrTheProgramsOwn) {
  struct Case { const char* env; int ms; } cases[] = {
      {nullptr, kDefaultEscDelayMs}, {"", kDefaultEscDelayMs}, {"0", 0},   {"100", 100},
      {"1000", 1000},  {"10001", kDefaultEscDelayMs}, {"-5", kDefaultEscDelayMs},
      {"12ms", kDefaultEscDelayMs}, {" 50", kDefaultEscDelayMs},
  };
  // Streaming a null char pointer is undefined, so the unset case needs a text of its own.
  for (const auto& c : cases) EXPECT_EQ(EscapeDelayMs(c.env), c.ms) << (c.env ? c.env : "(unset)");
}

TEST(TerminalChoices, NoColorSetAndNotEmptyAsksForMonochrome) {
  EXPECT_FALSE(MonochromeAsked(nullptr));
  EXPECT_FALSE(MonochromeAsked(""));
  EXPECT_TRUE(MonochromeAsked("1"));
  EXPECT_TRUE(MonochromeAsked("0"));  // any value counts
}

TEST(TerminalChoices, EnlargeRequestSaysHowToLeaveAndFitsTheTerminal) {
  for (auto [cols, rows] : {std::pair{80, 24}, {40, 10}, {20, 30}, {79, 25}}) {
    const std::vector<std::wstring> lines = EnlargeRequest(cols, rows);
    std::wstring all;
    for (const auto& l : lines) {
      EXPECT_LE(static_cast<int>(l.size()), cols) << l.size();
      // Rejoins the wrapped lines with blanks, so a sentence is found wherever it was broken. At
      // 20 columns the 37-character leave hint must span lines, and it is found only if breaks
      // fall between words.
      all += l + L" ";
    }
    EXPECT_NE(all.find(L"mindestens 80x25"), std::wstring::npos);
    EXPECT_NE(all.find(L"(jetzt " + std::to_wstring(cols) + L"x" + std::to_wstring(rows) + L")"),
              std::wstring::npos);
    EXPECT_NE(all.find(L"Strg+C oder Esc beendet das Programm."), std::wstring::npos);
  }
  EXPECT_EQ(EnlargeRequest(30, 2).size(), 2u);  // no row beyond the terminal
  // One short dimension is enough: 80x24 lacks a row, 79x25 a column.
  EXPECT_TRUE(TooSmallFor(80, 24));
  EXPECT_TRUE(TooSmallFor(79, 25));
  EXPECT_FALSE(TooSmallFor(80, 25));
}

}  // namespace
}  // namespace zb::video
