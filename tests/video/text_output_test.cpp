#include "platform/video/text_output.h"

#include <gtest/gtest.h>

#include "platform/video/headless.h"

namespace zb::video {
namespace {

// A screen full of '#' in attribute 0x1E, and output into the rectangle
// (11,6)-(15,8): five columns, three rows.
class TextOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& row : screen.cells) row.fill(Cell{'#', 0x1E});
    out.SetWindow(11, 6, 15, 8);
    out.SetAttr(0x70);
  }
  std::string Row(int y) const { return screen.Text(y, 11, 15); }
  // Everything outside the rectangle is as SetUp left it.
  void ExpectOutsideUntouched() const {
    for (int y = 1; y <= kRows; ++y)
      for (int x = 1; x <= kCols; ++x) {
        if (x >= 11 && x <= 15 && y >= 6 && y <= 8) continue;
        ASSERT_EQ(screen.At(x, y), (Cell{'#', 0x1E})) << x << "," << y;
      }
  }

  ScreenBuffer screen;
  HeadlessBackend backend;
  TextOutput out{screen, backend};
};

TEST_F(TextOutputTest, NormalAttributeIsTheOneUnderTheCursorAtStart) {
  ScreenBuffer s;
  s.cursor = {5, 3};
  s.At(5, 3).attr = 0x4F;
  TextOutput t(s, backend);
  EXPECT_EQ(t.NormalAttr(), 0x4F);
  EXPECT_EQ(t.Attr(), 0x4F);
  t.SetForeground(14);
  t.SetBackground(1);
  EXPECT_EQ(t.Attr(), 0x1E);
  t.SetForeground(15 + 16);  // blink bit
  EXPECT_EQ(t.Attr(), 0x9F);
  t.SetBackground(12);       // only 0..7
  EXPECT_EQ(t.Attr(), 0xCF);
  t.Normal();
  EXPECT_EQ(t.Attr(), 0x4F);
  EXPECT_EQ(t.Window(), (Rect{1, 1, 80, 25}));
}

TEST_F(TextOutputTest, WindowMovesCursorAndBadWindowsAreIgnored) {
  EXPECT_EQ(out.X(), 11);
  EXPECT_EQ(out.Y(), 6);
  out.SetWindow(0, 1, 10, 10);
  out.SetWindow(5, 5, 4, 10);
  out.SetWindow(1, 1, 81, 25);
  EXPECT_EQ(out.Window(), (Rect{11, 6, 15, 8}));
  out.GotoXY(13, 7);
  EXPECT_EQ(out.X(), 13);
  out.GotoXY(16, 7);  // outside: ignored
  EXPECT_EQ(out.X(), 13);
  EXPECT_EQ(out.Y(), 7);
}

TEST_F(TextOutputTest, WrapsAtRightEdgeAndScrollsAtBottom) {
  out.Write("abcdefghijklm");
  EXPECT_EQ(Row(6), "abcde");
  EXPECT_EQ(Row(7), "fghij");
  EXPECT_EQ(Row(8), "klm##");
  out.Write("no");  // fills the last cell: the rectangle scrolls at once
  EXPECT_EQ(Row(6), "fghij");
  EXPECT_EQ(Row(7), "klmno");
  EXPECT_EQ(Row(8), "     ");
  EXPECT_EQ(screen.At(11, 8).attr, 0x70);  // new line in the current attribute
  EXPECT_EQ(out.X(), 11);
  EXPECT_EQ(out.Y(), 8);
  EXPECT_EQ(screen.At(11, 6).attr, 0x70);
  ExpectOutsideUntouched();
}

TEST_F(TextOutputTest, ControlCharacters) {
  out.Write("abc\rX");  // CR: first column, no erase
  EXPECT_EQ(Row(6).substr(0, 3), "Xbc");
  out.Write("\n");      // LF: next row, same column
  EXPECT_EQ(out.X(), 12);
  EXPECT_EQ(out.Y(), 7);
  out.Write("\b\b\b\bY");  // BS stops at the first column and does not erase
  EXPECT_EQ(Row(7).substr(0, 2), "Y#");
  out.Write("\a\a");
  EXPECT_EQ(backend.beeps, 2);
  EXPECT_EQ(out.X(), 12);   // BEL writes nothing
  out.Write("\n\n");        // LF at the bottom scrolls
  EXPECT_EQ(Row(6), "Y####");
  EXPECT_EQ(Row(7), "#####");
  EXPECT_EQ(Row(8), "     ");
  out.Write("\x01\t");      // other controls are glyphs
  EXPECT_EQ(Row(8).substr(1, 2), "\x01\t");
  ExpectOutsideUntouched();
}

TEST_F(TextOutputTest, ClrScrWriteIntWriteLn) {
  out.SetAttr(0x1F);
  out.ClrScr();
  EXPECT_EQ(Row(6), "     ");
  EXPECT_EQ(screen.At(15, 8), (Cell{' ', 0x1F}));
  out.WriteInt(42, 4);
  out.WriteLn();
  out.WriteInt(-7);
  out.WriteInt(123456, 2);  // wider than width: all digits
  EXPECT_EQ(Row(6), "  42 ");
  EXPECT_EQ(Row(7), "-7123");
  EXPECT_EQ(Row(8), "456  ");
  out.WriteLn("x");
  EXPECT_EQ(Row(8), "     ");  // scrolled
  EXPECT_EQ(Row(7), "456x ");
  ExpectOutsideUntouched();
}

TEST_F(TextOutputTest, CursorMovedOutsideByOthersIsBroughtBackIn) {
  screen.cursor = {40, 20};
  out.Write("Z");  // written in the last cell, which then scrolls up
  EXPECT_EQ(screen.At(15, 7).ch, 'Z');
  EXPECT_EQ(out.X(), 11);
  EXPECT_EQ(out.Y(), 8);
  ExpectOutsideUntouched();
}

TEST_F(TextOutputTest, ChildOutputDecodesUtf8AndExpandsTabs) {
  out.SetWindow(11, 6, 30, 8);
  for (char c : std::string("\xC3\xA4" "b\tc\r\n\t\tx\t")) out.WriteByte(static_cast<uint8_t>(c));
  EXPECT_EQ(screen.Text(6, 11, 30), "\x84" "b      c###########");
  EXPECT_EQ(screen.Text(7, 11, 30), "                x   ");  // tab at 17 fills to the edge
  EXPECT_EQ(out.Y(), 8);
  EXPECT_EQ(out.X(), 11);
  out.WriteByte(0xC3);  // pending until the output ends
  EXPECT_EQ(screen.At(11, 8).ch, '#');
  out.EndChildOutput();
  EXPECT_EQ(screen.At(11, 8).ch, 0xC3);
}

TEST_F(TextOutputTest, KeysToneAndDelayGoToTheBackend) {
  backend.PushMouse(1, 1);
  backend.PushKey('q');
  out.Write("w");
  EXPECT_EQ(out.ReadKey(), 'q');  // the mouse is not read here
  EXPECT_EQ(backend.Shown().At(11, 6).ch, 'w');
  out.Tone(1000, 20);
  out.Delay(30);
  EXPECT_EQ(backend.NowMs(), 50);
  EXPECT_EQ(backend.tones.size(), 1u);
  EXPECT_FALSE(out.KeyPressed());
}

}  // namespace
}  // namespace zb::video

namespace zb::video {
namespace {

// A run of child output written at once gives the very screen that the same
// bytes give one by one, however the run is split.
TEST(TextOutputRuns, SameScreenAsByteByByte) {
  const std::string inputs[] = {
      std::string(200, 'x') + "\r\nshort\n" + std::string(79, 'y'),
      "Gr\xC3\xBC\xC3\x9F" "e\tTab\x08\x08\x07 \xE2\x94\x80\xE2\x94\x80 end\xC3",
      "a\xC3" "b\xFF\xFE plain \x1B[0m cp437 \x84\x94\x81",
      std::string(5000, 'z'),
      [] {  // far more lines than the window has rows, with every kind of byte
        std::string many;
        for (int i = 0; i < 120; ++i)
          many += "Zeile " + std::to_string(i) + (i % 7 ? "\t\xC3\xA4" : std::string(100, '-')) +
                  (i % 5 ? "\r\n" : "\n\x08\x07") + (i % 11 ? "" : "\xE2\x94");
        return many;
      }(),
  };
  for (const std::string& input : inputs) {
    for (size_t split : {size_t{1}, size_t{3}, size_t{64}, input.size()}) {
      ScreenBuffer a, b;
      HeadlessBackend backend;
      TextOutput one(a, backend), runs(b, backend);
      for (TextOutput* out : {&one, &runs}) {
        out->SetWindow(2, 3, 79, 23);
        out->SetAttr(14);
      }
      for (char c : input) one.WriteByte(static_cast<uint8_t>(c));
      for (size_t i = 0; i < input.size(); i += split)
        runs.WriteBytes(input.data() + i, std::min(split, input.size() - i));
      one.EndChildOutput();
      runs.EndChildOutput();
      for (int y = 1; y <= kRows; ++y) ASSERT_EQ(a.Text(y), b.Text(y)) << "row " << y << ", split " << split;
      EXPECT_EQ(a.cursor, b.cursor);
    }
  }
}

}  // namespace
}  // namespace zb::video
