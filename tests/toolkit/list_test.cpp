// The mark list, the string list and its loading, and the list viewer.
#include <vector>

#include "fixture.h"
#include "platform/dos/dos.h"

namespace zb::toolkit::testing {
namespace {

// Each name gets one trailing blank and starts unmarked. The parameter is a copy, so a caller's
// vector stays as it was.
std::vector<ListItem> Files(std::vector<std::string> names) {
  std::vector<ListItem> items;
  for (std::string& n : names) items.push_back({n + " ", false});
  return items;
}

// Gives one character per item in list order, 'x' for marked and '.' for unmarked, so a whole list
// compares with one string such as ".x...".
std::string MarksOf(const std::vector<ListItem>& items) {
  std::string m;
  for (const ListItem& i : items) m += i.marked ? 'x' : '.';
  return m;
}

// The frame runs from column 5, row 3 to column 24, row 18. That leaves rows 4 to 17 for items, 14
// to a page, and columns 6 to 23 for one sign column plus 17 of text.
const ListWindow kMarkWindow{5, 3, 24, 18, 1, 17, true, ""};

struct MarkCase {
  const char* name;
  std::vector<int> keys;  // then Enter
  // Expected marks in the form MarksOf gives, so it needs one character for each of the five
  // items.
  std::string marks;
  // Counted from 1, as RunList counts.
  int current;
};

class MarkListTest : public ToolkitTest, public ::testing::WithParamInterface<MarkCase> {};

// The five names are chosen for the letter keys: B.TXT and BETA.DOC share a first letter, so
// pressing 'b' three times from item 1 goes to 2, to 3, and round again to 2. Five items also fit
// on one page, so PgDn has to stop at 5.
TEST_P(MarkListTest, KeysMarkAndMove) {
  const MarkCase& c = GetParam();
  auto items = Files({"A.TXT", "B.TXT", "BETA.DOC", "C.EXE", "D.BAT"});
  io.PushKeys(c.keys);
  io.PushKey(vk::kKeyEnter);
  int current = 1;
  EXPECT_EQ(tk.RunList(kMarkWindow, items, current), vk::kKeyEnter);
  EXPECT_EQ(MarksOf(items), c.marks);
  EXPECT_EQ(current, c.current);
}

// The case names become part of the test names, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Keys, MarkListTest,
    ::testing::Values(
        MarkCase{"SpaceSwitches", {' ', vk::kKeyDown, ' ', ' '}, "x....", 2},
        MarkCase{"SpaceMarksCurrent", {vk::kKeyDown, ' '}, ".x...", 2},
        MarkCase{"TMarksUUnmarksEitherCase", {'t', vk::kKeyDown, 'T', 'T', vk::kKeyUp, 'u'}, ".x...", 1},
        MarkCase{"UUpper", {'T', 'U'}, ".....", 1},
        MarkCase{"CtrlTMarksAll", {vk::CtrlKey('T')}, "xxxxx", 1},
        MarkCase{"CtrlUUnmarksAll", {vk::CtrlKey('T'), vk::kKeyDown, ' ', vk::CtrlKey('U')}, ".....", 2},
        MarkCase{"EndHome", {vk::kKeyEnd, ' ', vk::kKeyHome}, "....x", 1},
        MarkCase{"NoWrapAtTheEnds", {vk::kKeyUp, vk::kKeyEnd, vk::kKeyDown}, ".....", 5},
        MarkCase{"PgDnStopsAtTheLast", {vk::kKeyPgDn}, ".....", 5},
        MarkCase{"PgUpStopsAtTheFirst", {vk::kKeyEnd, vk::kKeyPgUp}, ".....", 1},
        MarkCase{"LetterJumpsToNextBeginningWithIt", {'b', 'b', 'b'}, ".....", 2},
        MarkCase{"LetterEitherCase", {'D'}, ".....", 5},
        MarkCase{"UnknownLetterStays", {vk::kKeyDown, 'z'}, ".....", 2}),
    [](const auto& p) { return std::string(p.param.name); });

using ListTest = ToolkitTest;

TEST_F(ListTest, MarkListEndsWithEscTooAndShowsMarks) {
  auto items = Files({"A.TXT", "B.TXT"});
  // Moving down before the space makes item 2 both current and marked, while item 1 is neither, so
  // one screen shows both colours checked below.
  io.PushKeys({vk::kKeyDown, ' ', vk::kKeyEsc});
  int current = 1;
  EXPECT_EQ(tk.RunList(kMarkWindow, items, current), vk::kKeyEsc);
  EXPECT_EQ(MarksOf(items), ".x");
  // As shown before Esc: frame on the edge, sign and colour on the marked
  // item, item text 17 wide after the sign column.
  const vk::ScreenBuffer& s = Shown();
  EXPECT_EQ(Ch(s, 5, 3), kSTL);
  EXPECT_EQ(Ch(s, 24, 18), kSBR);
  EXPECT_EQ(Row(s, 4, 6, 23), " A.TXT            ");
  // The sign stands in column 6, the first one inside the frame, and the text follows from column
  // 7.
  EXPECT_EQ(Ch(s, 6, 5), 0xFB);
  EXPECT_EQ(Row(s, 5, 7, 12), "B.TXT ");
  EXPECT_EQ(Attr(s, 7, 5), tk.Colors().listBarMarked);
  EXPECT_EQ(Attr(s, 7, 4), tk.Colors().listItem);
}

// With 14 rows a page, two PgDn go from item 1 to 15 and then 29. Names count from F100, so item
// 29 is F128, and it stands on row 17, the last row inside the frame.
TEST_F(ListTest, MarkListScrollsAndTakesClicks) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back(std::string("F").append(std::to_string(100 + i)).append(".TXT"));
  auto items = Files(names);
  io.PushKeys({vk::kKeyPgDn, vk::kKeyPgDn, 0});
  io.PushKey(vk::kKeyEnter);
  int current = 1;
  tk.RunList(kMarkWindow, items, current);
  EXPECT_EQ(current, 29);  // 14 rows a page
  EXPECT_EQ(Row(Shown(), 17, 7, 14), "F128.TXT");
  // A click makes an item current and switches its mark.
  io.PushMouse(10, 4);
  // Row 4 holds item 1, so row 6 is item 3. Its two clicks mark and unmark it but leave it
  // current, and the click on row 40 lies outside the window and changes nothing. Hence current 3
  // and marks "x...".
  io.PushMouse(10, 6);
  io.PushMouse(10, 6);
  io.PushMouse(10, 40);
  io.PushKey(vk::kKeyEnter);
  // Starting again from item 1 puts the first page back in view, which the click rows rely on.
  current = 1;
  tk.RunList(kMarkWindow, items, current);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(MarksOf(items).substr(0, 4), "x...");
}

// With no items there is nothing to stand on, so current comes back as 0 although 1 went in. The
// mark, movement and letter keys must all pass without effect until Esc.
TEST_F(ListTest, EmptyMarkListEndsNormally) {
  std::vector<ListItem> items;
  io.PushKeys({' ', 't', vk::CtrlKey('T'), vk::kKeyDown, 'a', vk::kKeyEsc});
  int current = 1;
  EXPECT_EQ(tk.RunList(kMarkWindow, items, current), vk::kKeyEsc);
  EXPECT_EQ(current, 0);
}

// Without marking, 'u' is an ordinary letter and jumps to UTE, item 2. Space and Ctrl+T then
// change nothing.
TEST_F(ListTest, PlainListChoosesWithEnterOrClickAndIgnoresMarkKeys) {
  auto items = Files({"TOM", "UTE", "TIM"});
  ListWindow w{10, 5, 30, 12, 2, 0, false, " Wahl "};
  io.PushKeys({'u', ' ', vk::CtrlKey('T'), vk::kKeyEnter});
  int current = 1;
  EXPECT_EQ(tk.RunList(w, items, current), vk::kKeyEnter);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(MarksOf(items), "...");
  // The frame's top is row 5, so row 8 holds item 3. Here a click chooses at once: RunList returns
  // Enter without a key having been pushed.
  io.PushMouse(12, 8);
  EXPECT_EQ(tk.RunList(w, items, current), vk::kKeyEnter);
  EXPECT_EQ(current, 3);
}

// --- string lists ------------------------------------------------------------------

TEST(StringListTest, TagItemSetsAndClearsOneBit) {
  StringList list;
  list.Add("a");
  list.Add(std::string(300, 'x'));
  // Add keeps only the first 255 characters of a longer string.
  EXPECT_EQ(list.items[1].text.size(), 255u);
  // TagItem counts strings from 1 and takes a bit number, while Tagged counts from 0. Setting
  // kTagBit and bit 0 gives status 0x03, and clearing kTagBit leaves 0x01, so the other bit is
  // untouched.
  TagItem(list, 1, kTagBit, true);
  TagItem(list, 1, 0, true);
  EXPECT_TRUE(list.Tagged(0));
  EXPECT_EQ(list.items[0].status, 0x03);
  TagItem(list, 1, kTagBit, false);
  EXPECT_FALSE(list.Tagged(0));
  EXPECT_EQ(list.items[0].status, 0x01);
  TagItem(list, 0, 1, true);  // out of range: nothing
  TagItem(list, 3, 1, true);
  // The second string is the last one, so a status of 0 shows that index 3 was not moved back onto
  // it.
  EXPECT_EQ(list.items[1].status, 0);
}

class LoadTest : public ::testing::Test {
 protected:
  LoadTest() : dos({{'C', tmp.root(), ""}}, tmp.Path("zorbel")) {}
  // Must stay declared before dos: members are built in declaration order, and the constructor
  // hands tmp's paths to dos, which maps drive C to this directory.
  TempTree tmp;
  dos::Dos dos;
};

TEST_F(LoadTest, LoadTextListResults) {
  // The change from 'a' to 'b' falls at the 255 limit, so the expected lines show that the excess
  // is dropped and does not turn up as a line of its own.
  const std::string longLine = std::string(255, 'a') + std::string(45, 'b');
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    std::string bytes;
    int result;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "EMPTY.TMP", "", 0, {}},
      {"crlf", "CRLF.TMP", "eins\r\nzwei\r\n", 0, {"eins", "zwei"}},
      {"blank lines kept", "BLANK.TMP", "a\r\n\r\n\r\nb", 0, {"a", "", "", "b"}},
      {"lf and cr", "MIXED.TMP", "a\nb\rc\r\n", 0, {"a", "b", "c"}},
      {"300 characters", "LONG.TMP", longLine + "\r\nnext\r\n", 0, {std::string(255, 'a'), "next"}},
      {"ctrl-z ends", "EOF.TMP", "a\r\n\x1A" "rest\r\n", 0, {"a"}},
      {"missing", nullptr, "", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.file ? c.file : "NONE.TMP";
    if (c.file) tmp.File(c.file, c.bytes);
    StringList list;
    list.Add("old");  // loading adds to what the list holds
    EXPECT_EQ(LoadTextList(dos, &list, "C:\\" + name), c.result);
    std::vector<std::string> got;
    // Starts at 1 to step over "old". If loading replaced the list instead of adding to it, the
    // first loaded line would be missing here.
    for (size_t i = 1; i < list.Count(); ++i) got.push_back(list.items[i].text);
    EXPECT_EQ(got, c.lines);
  }
  // EMPTY.TMP was written by the loop and NONE.TMP never was, so a null list gives 99 whether or
  // not the file exists, ahead of the 1 for a missing file.
  EXPECT_EQ(LoadTextList(dos, nullptr, "C:\\EMPTY.TMP"), 99);
  EXPECT_EQ(LoadTextList(dos, nullptr, "C:\\NONE.TMP"), 99);
}

// Conversion must not disturb how lines are split. An arrow becomes 0x1A without ending the text
// as a raw Ctrl-Z would, and a lone lead byte before a line end stays as it is without swallowing
// that line end. A character with no CP437 form becomes one '?', however many bytes it had.
TEST_F(LoadTest, LoadTextListFromUtf8GivesCp437Characters) {
  std::string manyUmlauts;
  // The 255 limit counts converted characters. These 600 bytes give 300 characters, cut to 255;
  // cutting at 255 bytes first would leave 127 and half of another.
  for (int i = 0; i < 300; ++i) manyUmlauts += "\xC3\xBC";  // ü, two bytes each
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"umlauts", "\xC3\xBC" "bung.txt\r\nGr\xC3\xB6\xC3\x9F" "e\r\n", {"\x81" "bung.txt", "Gr\x94\xE1" "e"}},
      {"no cp437 form", "\xE6\x97\xA5\xE6\x9C\xAC.txt\r\n", {"??.txt"}},
      {"control-range glyph, not an end", "a\xE2\x86\x92" "b\r\nc\r\n", {"a\x1A" "b", "c"}},
      {"cp437 bytes stay", "\x81" "bung\r\n", {"\x81" "bung"}},
      {"cut at a line end", "a\xC3\r\nb\r\n", {"a\xC3", "b"}},
      {"255 characters", manyUmlauts + "\r\n", {std::string(255, '\x81')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmp.File("UTF8.TMP", c.bytes);
    StringList list;
    EXPECT_EQ(LoadTextList(dos, &list, "C:\\UTF8.TMP", true), kLoadOk);
    std::vector<std::string> got;
    for (const auto& item : list.items) got.push_back(item.text);
    EXPECT_EQ(got, c.lines);
  }
  // Without the conversion the bytes stay as they are.
  tmp.File("UTF8.TMP", "\xC3\xBC\r\n");
  StringList raw;
  LoadTextList(dos, &raw, "C:\\UTF8.TMP");
  EXPECT_EQ(raw.items.at(0).text, "\xC3\xBC");
}

// --- the viewer --------------------------------------------------------------------

class BrowseTest : public ToolkitTest {
 protected:
  BrowseTest() {
    std::string line;
    // Neighbouring characters differ, so a view that is one column off cannot match the expected
    // slice.
    for (int i = 1; i <= 300; ++i) line += static_cast<char>(i % 7 == 0 ? 0x20 + i % 90 : 0x41 + i % 23);
    lines.Add(line);  // kept as its first 255 characters
    for (int i = 2; i <= 60; ++i) lines.Add("Zeile " + std::to_string(i) + (i == 5 ? " {tag}" : ""));
    TagItem(lines, 5, kTagBit, true);
    // Even an empty string takes a row. Between the frame rows 2 and 24, two headers and one
    // footer leave rows 5 to 22, which is 18 lines a page.
    window.headers = {"", ""};
    window.footers = {""};
  }
  // Runs the viewer with keys, then one key that shows the screen, then Esc.
  const vk::ScreenBuffer& View(std::vector<int> keys) {
    // Shown() holds the screen as it stood before the last key, so the 0 ahead of Esc makes sure
    // the effect of the last real key is in it. Read the result before calling View again, as it
    // refers to the latest shown screen.
    io.PushKeys(keys);
    io.PushKeys({0, vk::kKeyEsc});
    tk.BrowseList(lines, window);
    return Shown();
  }
  // What row 5 (line 1) shows with the view's left edge on text column left.
  std::string Slice(int left) const {
    const std::string& full = lines.items[0].text;
    // Past the end of the text the row is blank, and the test also keeps substr from throwing.
    // From column 235 the slice is 21 characters and 57 blanks.
    std::string out = left <= static_cast<int>(full.size()) ? full.substr(static_cast<size_t>(left - 1)) : "";
    out.resize(78, ' ');
    return out;
  }
  StringList lines;
  BrowseWindow window;
};

TEST_F(BrowseTest, LayoutHeadersFootersAndTags) {
  const vk::ScreenBuffer& s = View({});
  EXPECT_EQ(Ch(s, 1, 2), kSTL);
  EXPECT_EQ(Ch(s, 80, 24), kSBR);
  EXPECT_EQ(Row(s, 3, 2, 79), std::string(78, ' '));  // two blank header rows
  EXPECT_EQ(Row(s, 4, 2, 79), std::string(78, ' '));
  EXPECT_EQ(Row(s, 5, 2, 79), lines.items[0].text.substr(0, 78));
  EXPECT_EQ(Row(s, 6, 2, 8), "Zeile 2");
  EXPECT_EQ(Row(s, 22, 2, 9), "Zeile 18");  // 18 rows of lines
  EXPECT_EQ(Row(s, 23, 2, 79), std::string(78, ' '));  // one blank footer row
  EXPECT_EQ(Attr(s, 2, 9), tk.Colors().listTagged);
  EXPECT_EQ(Attr(s, 2, 8), tk.Colors().listItem);
  window.tagColours = false;
  EXPECT_EQ(Attr(View({}), 2, 9), tk.Colors().listItem);
}

// Of 60 lines, 18 fit, so the last page begins at 60 - 18 + 1 = 43. PgDn goes from 1 to 19 to 37
// and then stops at 43 instead of 55; PgUp from there gives 25.
TEST_F(BrowseTest, VerticalMovement) {
  struct Case {
    std::vector<int> keys;
    const char* firstShown;
  } cases[] = {
      {{vk::kKeyDown}, "Zeile 2"},
      {{vk::kKeyUp}, nullptr},  // stays on line 1
      {{vk::kKeyPgDn}, "Zeile 19"},
      {{vk::kKeyPgDn, vk::kKeyPgDn, vk::kKeyPgDn, vk::kKeyPgDn}, "Zeile 43"},  // last page
      {{vk::kKeyCtrlPgDn}, "Zeile 43"},
      {{vk::kKeyCtrlPgDn, vk::kKeyDown}, "Zeile 43"},
      {{vk::kKeyCtrlPgDn, vk::kKeyPgUp}, "Zeile 25"},
      {{vk::kKeyCtrlPgDn, vk::kKeyCtrlPgUp}, nullptr},
      {{vk::kKeyEnter, vk::kKeyDown}, "Zeile 2"},  // Enter does nothing
  };
  for (const Case& c : cases) {
    const vk::ScreenBuffer& s = View(c.keys);
    if (c.firstShown == nullptr) {
      EXPECT_EQ(Row(s, 5, 2, 79), lines.items[0].text.substr(0, 78));
    } else {
      EXPECT_EQ(Row(s, 5, 2, 1 + static_cast<int>(std::string(c.firstShown).size())), c.firstShown);
    }
  }
}

// Tab moves by the 78 visible columns: 1, 79, 157, 235. A fourth would reach 313, beyond 255, so
// the view stays at 235 and does not move part of the way. End and Right may go on to 255, where a
// single character is left.
TEST_F(BrowseTest, HorizontalLimits) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int left;
  } cases[] = {
      {"right", {vk::kKeyRight, vk::kKeyRight}, 3},
      {"left stops at 1", {vk::kKeyLeft}, 1},
      {"tab one width", {vk::kKeyTab}, 79},
      {"tab tab tab", {vk::kKeyTab, vk::kKeyTab, vk::kKeyTab}, 235},
      {"tab stops before passing 255", {vk::kKeyTab, vk::kKeyTab, vk::kKeyTab, vk::kKeyTab}, 235},
      {"shift tab back", {vk::kKeyTab, vk::kKeyTab, vk::kKeyShiftTab}, 79},
      {"shift tab stops at 1", {vk::kKeyRight, vk::kKeyShiftTab}, 1},
      {"end", {vk::kKeyEnd}, 255},
      {"right stops at 255", {vk::kKeyEnd, vk::kKeyRight}, 255},
      {"home", {vk::kKeyEnd, vk::kKeyHome}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vk::ScreenBuffer& s = View(c.keys);
    EXPECT_EQ(Row(s, 5, 2, 79), Slice(c.left));
  }
}

TEST_F(BrowseTest, ClosesWithEscAClickOnTheCloseMarkOrTheRightButton) {
  Pattern();
  // A copy, because the viewer draws on this same screen. Equal cells afterwards mean that closing
  // put back what was underneath.
  const vk::ScreenBuffer before = tk.Screen();
  io.PushKey(vk::kKeyEsc);
  tk.BrowseList(lines, window);
  EXPECT_EQ(tk.Screen().cells, before.cells);
  io.PushMouse(40, 10);  // a left click inside: nothing
  io.PushMouse(4, 2);    // the close mark
  tk.BrowseList(lines, window);
  io.PushMouse(40, 10, 3);
  tk.BrowseList(lines, window);
  // Shows which event closed which run. Had the left click inside closed the viewer, the close
  // mark would have ended the next run and the right click would still be in the script.
  EXPECT_TRUE(io.ScriptEmpty());
  StringList empty;
  // Movement in an empty list has no line to go to; the run only has to reach Esc and return.
  io.PushKeys({vk::kKeyDown, vk::kKeyCtrlPgDn, vk::kKeyEsc});
  tk.BrowseList(empty, window);
}

TEST_F(BrowseTest, KeepBottomRowKeepsRow25) {
  // The window asks for row 25, but with the bottom row kept its frame ends on row 24. The dots
  // filled in beforehand make any drawing on row 25 visible.
  window.y2 = 25;
  tk.FillScreen(0x1E, '.');
  tk.SetKeepBottomRow(true);
  io.PushKeys({0, vk::kKeyEsc});
  tk.BrowseList(lines, window);
  EXPECT_EQ(Row(Shown(), 25), std::string(80, '.'));
  EXPECT_EQ(Ch(Shown(), 1, 24), kSBL);
}

}  // namespace
}  // namespace zb::toolkit::testing
