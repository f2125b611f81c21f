// Screen writing: boxes and their frames, shadows, texts, saved screens and
// the cursor.
#include <vector>

#include "fixture.h"
#include "platform/toolkit/marked.h"

namespace zb::toolkit::testing {
namespace {

using DrawTest = ToolkitTest;

// Drives a toolkit over the headless back end and checks the cells and cursor it leaves behind.
// The cell tests mostly fill the screen with a known character and attribute, draw, and read cells
// back, so that a stray or skipped write shows. Coordinates start at 1 and name the column first,
// while the fixture's Row and Column take the row first. The MarkedText tests need no screen: they
// check the string helpers behind the `~`, `^` and `|` marks and their escaping.
constexpr uint8_t kFill = 0x1F, kFrame = 0x10, kBg = 0x42;

struct Probe {
  int x, y;
  uint8_t ch, attr;
};

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2, style;
  std::vector<Probe> probes;
};

class DrawBoxTest : public ToolkitTest, public ::testing::WithParamInterface<BoxCase> {};

// The top and left lines, including the bottom left corner, take the fill attribute; the right
// line and the rest of the bottom line take the frame attribute. The frame stands in columns x1+1
// and x2-1: for 10..15 that is 11 and 14, with columns 10 and 15 left blank.
TEST_P(DrawBoxTest, FrameStandsOneColumnInsideWithTheRightAttributes) {
  const BoxCase& c = GetParam();
  // The dot and kBg differ from everything DrawBox is expected to write, so the loop over the
  // outside cells can tell a stray write from an untouched cell.
  tk.FillScreen(kBg, '.');
  tk.DrawBox(c.x1, c.y1, c.x2, c.y2, kFill, kFrame, c.style);
  for (const Probe& p : c.probes) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << p.x << "," << p.y);
    EXPECT_EQ(Ch(Buf(), p.x, p.y), p.ch);
    EXPECT_EQ(Attr(Buf(), p.x, p.y), p.attr);
  }
  // Nothing outside the rectangle changes.
  for (int y = 1; y <= vk::kRows; ++y)
    for (int x = 1; x <= vk::kCols; ++x)
      if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) {
        // ASSERT ends the test at the first changed cell instead of reporting a failure for each
        // one.
        ASSERT_EQ(Ch(Buf(), x, y), '.') << x << "," << y;
        ASSERT_EQ(Attr(Buf(), x, y), kBg) << x << "," << y;
      }
}

// The lambda at the end turns each case name into part of the test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, DrawBoxTest,
    ::testing::Values(
        // x2-x1 = 5, y2-y1 = 3: the smallest width with a frame.
        BoxCase{"single5", 10, 5, 15, 8, 1,
                {{10, 5, ' ', kFill}, {15, 5, ' ', kFill}, {10, 6, ' ', kFill}, {15, 8, ' ', kFill},
                 {11, 5, kSTL, kFill}, {12, 5, kSH, kFill}, {13, 5, kSH, kFill}, {14, 5, kSTR, kFrame},
                 {11, 6, kSV, kFill}, {11, 7, kSV, kFill}, {14, 6, kSV, kFrame}, {14, 7, kSV, kFrame},
                 {11, 8, kSBL, kFill}, {12, 8, kSH, kFrame}, {13, 8, kSH, kFrame}, {14, 8, kSBR, kFrame},
                 {12, 6, ' ', kFill}, {13, 7, ' ', kFill}}},
        // x2-x1 = 4: cleared, no frame.
        BoxCase{"narrow4", 10, 5, 14, 8, 1,
                {{11, 5, ' ', kFill}, {13, 5, ' ', kFill}, {11, 8, ' ', kFill}, {13, 6, ' ', kFill}}},
        // y2-y1 = 1: cleared, no frame.
        BoxCase{"flat1", 10, 5, 30, 6, 1,
                {{11, 5, ' ', kFill}, {29, 5, ' ', kFill}, {11, 6, ' ', kFill}, {29, 6, ' ', kFill}}},
        // y2-y1 = 2: one row between the lines.
        BoxCase{"flat2", 10, 5, 30, 7, 1,
                {{11, 5, kSTL, kFill}, {29, 5, kSTR, kFrame}, {11, 6, kSV, kFill}, {29, 6, kSV, kFrame},
                 {11, 7, kSBL, kFill}, {29, 7, kSBR, kFrame}, {20, 7, kSH, kFrame}, {20, 6, ' ', kFill}}},
        // Style 2 is double; any other style single.
        BoxCase{"double", 1, 2, 80, 24, 2,
                {{2, 2, kDTL, kFill}, {40, 2, kDH, kFill}, {79, 2, kDTR, kFrame}, {2, 10, kDV, kFill},
                 {79, 10, kDV, kFrame}, {2, 24, kDBL, kFill}, {40, 24, kDH, kFrame},
                 {79, 24, kDBR, kFrame}, {1, 10, ' ', kFill}, {80, 10, ' ', kFill}}},
        BoxCase{"style5", 10, 5, 20, 8, 5, {{11, 5, kSTL, kFill}, {19, 8, kSBR, kFrame}}}),
    [](const auto& p) { return std::string(p.param.name); });

// For a box of 10..20 by 5..8 the shadow is columns 21 and 22 on rows 6 to 9, plus columns 12 to
// 20 on row 9: 8 + 9 = 17 cells.
TEST_F(DrawTest, ShadowDarkensTheCellsRightOfAndBelowTheBoxKeepingCharacters) {
  tk.FillScreen(0x1F, 'x');
  tk.DrawShadow(10, 5, 20, 8);
  std::vector<Pos> shaded;
  for (int y = 1; y <= vk::kRows; ++y)
    for (int x = 1; x <= vk::kCols; ++x) {
      EXPECT_EQ(Ch(Buf(), x, y), 'x');
      if (Attr(Buf(), x, y) == 0x08) shaded.push_back({x, y});
    }
  std::vector<Pos> expected;
  for (int y = 6; y <= 9; ++y) {
    // The vectors are compared in order, so row 9 must list columns 12 to 20 before 21 and 22,
    // just as the scan above finds them.
    if (y == 9)
      for (int x = 12; x <= 20; ++x) expected.push_back({x, y});
    expected.push_back({21, y});
    expected.push_back({22, y});
  }
  EXPECT_EQ(shaded, expected);
}

// The shadow of a box ending at 80,25 would fall on columns 81 and 82 and on row 26, wholly off
// the screen. The window covers the whole screen with its edges outside, so cell 1,1 is a blank
// from its inside.
TEST_F(DrawTest, ShadowAndBoxesAtTheScreenEdgeAreClipped) {
  tk.DrawBox(70, 20, 80, 25, kFill, kFrame, 1);
  tk.DrawShadow(70, 20, 80, 25);
  tk.DrawWindow(-3, -3, 90, 40, 0x07, 1);
  EXPECT_EQ(Ch(Buf(), 1, 1), ' ');
}

TEST_F(DrawTest, MonochromeShadowUsesThePlainAttribute) {
  io.color = false;
  // The fixture's tk was constructed before the colour flag changed, so a second toolkit is built
  // over the same back end.
  Toolkit mono(io);
  mono.FillScreen(0x70, 'x');
  mono.DrawShadow(10, 5, 20, 8);
  EXPECT_EQ(mono.Screen().At(21, 6).attr, kMonoScheme.shadow);
  for (uint8_t a : {kMonoScheme.dialogText, kMonoScheme.menuBar, kMonoScheme.field, kMonoScheme.buttonHot})
    EXPECT_TRUE(a == 0x07 || a == 0x70 || a == 0x0F || a == 0x01) << int(a);
}

// Unlike DrawBox, DrawWindow puts the frame on the given corners themselves, so 10,5 and 20,8 hold
// corner characters and 11,6 is already inside.
TEST_F(DrawTest, WindowFrameIsItsEdgeAndStyleZeroIsBlank) {
  tk.FillScreen(kBg, '.');
  tk.DrawWindow(1, 2, 80, 24, 0x0F, 0);
  EXPECT_EQ(Row(Buf(), 2), std::string(80, ' '));
  EXPECT_EQ(Attr(Buf(), 1, 2), 0x0F);
  EXPECT_EQ(Row(Buf(), 1), std::string(80, '.'));
  tk.DrawWindow(10, 5, 20, 8, 0x1F, 2);
  EXPECT_EQ(Ch(Buf(), 10, 5), kDTL);
  EXPECT_EQ(Ch(Buf(), 20, 8), kDBR);
  EXPECT_EQ(Ch(Buf(), 11, 6), ' ');
}

TEST_F(DrawTest, TextWriters) {
  tk.FillScreen(0x1F, '.');
  tk.WriteAt(3, 2, "keep");
  EXPECT_EQ(Row(Buf(), 2, 3, 6), "keep");
  EXPECT_EQ(Attr(Buf(), 3, 2), 0x1F);

  tk.WriteAttr(3, 3, 0x4E, "new");
  EXPECT_EQ(Attr(Buf(), 3, 3), 0x4E);
  // Attribute 0 means keep what the cells have, here the 0x1F from FillScreen.
  tk.WriteAttr(3, 4, 0, "zero");
  EXPECT_EQ(Attr(Buf(), 3, 4), 0x1F);

  tk.WriteCentered(5, 0x70, " Danksagungen ");  // 14 characters: columns 34..47
  EXPECT_EQ(Column(Buf(), 5, " Danksagungen "), 34);
  EXPECT_EQ(Attr(Buf(), 34, 5), 0x70);
  // Two characters leave 78 columns, 39 on each side, so the text starts in column 40.
  tk.WriteCentered(6, 0, "ab");
  EXPECT_EQ(Attr(Buf(), 40, 6), 0x1F);

  // Writing stops at the right edge; nothing wraps.
  tk.WriteAt(78, 7, "abcdef");
  EXPECT_EQ(Row(Buf(), 7, 78, 80), "abc");
  EXPECT_EQ(Ch(Buf(), 1, 8), '.');
}

TEST_F(DrawTest, WriteMarkedTogglesStartingPlain) {
  tk.FillScreen(0x07, '.');
  // The marked attribute comes before the plain one. The two leading marks switch on and off again
  // before any character, so the whole text gets the plain 31.
  tk.WriteMarked(3, 25, 30, 31, "~~12:05:09 pm");
  EXPECT_EQ(Row(Buf(), 25, 3, 13), "12:05:09 pm");
  for (int x = 3; x <= 13; ++x) EXPECT_EQ(Attr(Buf(), x, 25), 31);
  EXPECT_EQ(Ch(Buf(), 14, 25), '.');

  // An unclosed mark runs to the end of the text: a and d are plain, b, c and e marked. The marks
  // take no columns, so column 6 keeps its dot.
  tk.WriteMarked(1, 1, 0x1E, 0x1F, "a~bc~d~e");
  EXPECT_EQ(Row(Buf(), 1, 1, 6), "abcde.");
  const uint8_t want[] = {0x1F, 0x1E, 0x1E, 0x1F, 0x1E};
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(Attr(Buf(), x, 1), want[x - 1]) << x;
}

TEST_F(DrawTest, FillClearAndPaintRow) {
  tk.FillScreen(15, 178);
  EXPECT_EQ(Ch(Buf(), 80, 25), 178);
  tk.PaintRow(25, 30);
  EXPECT_EQ(Row(Buf(), 25), std::string(80, ' '));
  EXPECT_EQ(Attr(Buf(), 1, 25), 30);
  EXPECT_EQ(Ch(Buf(), 1, 24), 178);
  // Both corners belong to the box, so columns 2 and 3 are blanked while 1 and 4 keep character
  // 178, which is 0xB2.
  tk.ClearBox(2, 2, 3, 3, 0x70);
  EXPECT_EQ(Row(Buf(), 2, 1, 4), "\xB2  \xB2");
}

TEST_F(DrawTest, SlotsKeepPictureCursorAndShape) {
  tk.FillScreen(0x1F, 'A');
  tk.MoveCursor(5, 6);
  tk.Screen().cursor.shape = 0x0007;
  tk.SaveScreen(1);
  // A copy, not a reference, because the live buffer is about to change.
  const vk::ScreenBuffer saved = tk.Screen();

  tk.ResetVideoMode();
  EXPECT_EQ(Ch(Buf(), 1, 1), ' ');
  EXPECT_EQ(Attr(Buf(), 1, 1), 0x07);
  EXPECT_EQ(tk.Screen().cursor, vk::CursorState{});

  tk.RestoreScreen(3);  // empty slot: nothing happens
  EXPECT_EQ(Ch(Buf(), 1, 1), ' ');
  // Numbers 0 and 9 are no slots: restoring from them and saving to 9 must be harmless, and 9 must
  // not count as filled afterwards.
  tk.RestoreScreen(0);
  tk.RestoreScreen(9);
  tk.SaveScreen(9);
  EXPECT_FALSE(tk.SlotFilled(9));

  tk.RestoreScreen(1);
  EXPECT_EQ(tk.Screen().cells, saved.cells);
  EXPECT_EQ(tk.Screen().cursor, saved.cursor);
  // The slot is kept: a second restore brings it back again.
  tk.FillScreen(0x07, 'B');
  tk.RestoreScreen(1);
  EXPECT_EQ(tk.Screen().cells, saved.cells);
}

// HideCursor remembers position and shape. What is set while hidden, here 1,1 and 0x0607, is
// dropped when RestoreCursor brings back 7,9 and 0x0102.
TEST_F(DrawTest, HideAndRestoreCursor) {
  tk.MoveCursor(7, 9);
  tk.Screen().cursor.shape = 0x0102;
  tk.HideCursor();
  EXPECT_FALSE(tk.Screen().cursor.visible);
  tk.MoveCursor(1, 1);
  tk.Screen().cursor.shape = 0x0607;
  tk.RestoreCursor();
  EXPECT_EQ(tk.Screen().cursor, (vk::CursorState{7, 9, true, 0x0102}));
}

TEST_F(DrawTest, DevicePassThroughs) {
  tk.SetFastTypematic();
  ASSERT_EQ(io.typematic.size(), 1u);
  EXPECT_EQ(io.typematic[0], std::make_pair(250, 30));
  tk.ShowMouse();
  EXPECT_TRUE(io.mouseShown);
  tk.Tone(220, 200);
  EXPECT_EQ(io.tones.back(), std::make_pair(220, 200));
  // The back end's shown picture is compared only after Flush has handed it the toolkit's buffer.
  tk.Flush();
  EXPECT_EQ(io.Shown().cells, tk.Screen().cells);
}

TEST(MarkedText, VisibleWidthsAndSplitting) {
  EXPECT_EQ(VisibleLength("~O~k"), 2);
  // Marks are kept but not counted: a and b are the two visible characters, and the cut leaves the
  // mark between them unclosed.
  EXPECT_EQ(CutVisible("a~bc~d", 2), "a~b");
  EXPECT_EQ(MarkedLetter(" ~N~ein "), 'N');
  EXPECT_EQ(MarkedLetter("plain"), 0);
  // Each `|` ends a line, even an empty one, giving `^~Titel~`, an empty line, `links` and a lone
  // `^`. The leading `^` is taken off and sets centred.
  auto lines = SplitDialogText("^~Titel~||links|^");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].centred);
  EXPECT_EQ(lines[0].text, "~Titel~");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_FALSE(lines[2].centred);
  EXPECT_TRUE(lines[3].centred);
  EXPECT_EQ(DialogTextWidth(lines), 5);
}

TEST(MarkedText, EscapedDataShowsAsItIs) {
  // Every mark character and the escape itself, as data.
  const std::string data = std::string("^A~1|B") + kLiteral + "C";
  const std::string text = "^~Name:~ " + EscapeMarks(data) + "|zwei";
  auto lines = SplitDialogText(text);
  // Only the bar before `zwei` splits; the one inside the escaped data does not.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].centred);
  EXPECT_EQ(StripMarks(lines[0].text), "Name: " + data);
  EXPECT_EQ(VisibleLength(lines[0].text), 6 + static_cast<int>(data.size()));
  // A cut never splits an escaped character from its escape.
  EXPECT_EQ(StripMarks(CutVisible(EscapeMarks("A~B"), 2)), "A~");
  EXPECT_EQ(StripMarks(CutVisible(EscapeMarks("A~B"), 1)), "A");
  // A `^` in data at a line's start does not centre it.
  EXPECT_FALSE(SplitDialogText(EscapeMarks("^X"))[0].centred);
  // The escaped `~` opens no mark, so X is passed over and O is the first marked letter.
  EXPECT_EQ(MarkedLetter(EscapeMarks("~X") + " ~O~k"), 'O');
}

TEST_F(DrawTest, WriteMarkedShowsEscapedDataInTheCurrentColour) {
  tk.WriteMarked(1, 1, 0x4E, 0x1F, "~Datei:~ " + EscapeMarks("A~1|^.ZIP") + " ~x~");
  EXPECT_EQ(tk.Screen().Text(1, 1, 18), "Datei: A~1|^.ZIP x");
  EXPECT_EQ(tk.Screen().At(1, 1).attr, 0x4E);
  // Columns 1 to 6 hold the marked `Datei:`. The nine data characters stand in 8 to 16 with a
  // blank on either side, and the `~` among them must not switch the colour.
  for (int x = 7; x <= 17; ++x) EXPECT_EQ(tk.Screen().At(x, 1).attr, 0x1F) << x;
  EXPECT_EQ(tk.Screen().At(18, 1).attr, 0x4E);
}

// In CP437 0x84, 0x94 and 0x81 are the small umlauts. The sharp s, 0xE1, has no capital there and
// stays as it is.
TEST(MarkedText, UpperCasingCoversUmlauts) {
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
      {0xE1, 0xE1}};
  for (auto [in, out] : cases) EXPECT_EQ(UpperCp437(in), out) << int(in);
}

}  // namespace
}  // namespace zb::toolkit::testing
