// Message box, button dialog and prompts driven by scripted keys and clicks.
#include <cstdlib>
#include <functional>
#include <vector>

#include "fixture.h"

namespace zb::toolkit::testing {
namespace {

using DialogTest = ToolkitTest;

// The closing key is scripted before the box opens, because MessageBox returns only after it has
// read one. Afterwards two pictures are compared: Shown() still holds the box as the terminal got
// it, while tk.Screen() must already equal the copy taken before the call.
TEST_F(DialogTest, MessageBoxLaysOutMarkedAndCentredLines) {
  Pattern();
  const vk::ScreenBuffer before = tk.Screen();
  io.PushKey(vk::kKeyEnter);
  tk.MessageBox(" Hilfe ", "^~Titel~|links und weiter|^ab");
  const vk::ScreenBuffer& s = Shown();

  // All positions below are derived from the frame's corners, so the test doesn't fix where the
  // box stands. A box 22 wide on 80 columns gives left 30, with corners at 31 and 50: 50 + 1 - 30
  // + 1 = 22, and 29 columns stay free on either side.
  std::optional<Pos> corner = Find(s, kSTL);
  ASSERT_TRUE(corner);
  const int left = corner->x - 1;  // the box's first column; the frame stands inside
  std::optional<Pos> right = Find(s, kSTR);
  ASSERT_TRUE(right);
  const int width = right->x + 1 - left + 1;
  // Sized to the text: its widest line (16 visible characters) plus the
  // blank, the frame and the blank on each side.
  EXPECT_EQ(width, 16 + 6);
  // Centred horizontally.
  EXPECT_EQ(left - 1, vk::kCols - (left + width - 1));

  // Plain lines start in the window's column 4; ^ lines are centred.
  const int top = corner->y;
  EXPECT_EQ(Column(s, top + 3, "links und weiter"), left + 3);
  // Titel is 5 characters long, so titel + 4 is its last column. In a box 22 wide 17 columns are
  // left over, an odd number, which can only be split 8 and 9; hence the two margins may differ by
  // one.
  const int titel = Column(s, top + 2, "Titel");
  EXPECT_LE(std::abs((titel - left) - (left + width - 1 - (titel + 4))), 1);
  // The tildes, the bar and the caret are marks and take up no column: text between tildes gets
  // the marked colour, a bar starts the next line, a leading caret centres its line.
  EXPECT_EQ(Attr(s, titel, top + 2), tk.Colors().dialogMarked);
  EXPECT_EQ(Attr(s, left + 3, top + 3), tk.Colors().dialogText);
  EXPECT_NE(Column(s, top, " Hilfe "), 0);
  // The three text lines stand in rows top + 2 to top + 4, and the button follows two rows below
  // the last of them.
  EXPECT_NE(Row(s, corner->y + 6).find("OK"), std::string::npos);

  // Closed, everything it covered is back.
  EXPECT_EQ(tk.Screen().cells, before.cells);
}

// The x goes in ahead of each closing input. If it closed the box, the real closing input would
// stay in the script and ScriptEmpty would fail, so this one check covers both the ignored key and
// the accepted one.
TEST_F(DialogTest, MessageBoxClosesWithEnterEscOrAClick) {
  for (int way = 0; way < 3; ++way) {
    io.PushKey('x');  // other keys do nothing
    if (way == 0) io.PushKey(vk::kKeyEnter);
    if (way == 1) io.PushKey(vk::kKeyEsc);
    if (way == 2) io.PushMouse(40, 13);
    tk.MessageBox("", "Kein ~\"Verzeichnis\"~ angegeben");
    EXPECT_TRUE(io.ScriptEmpty()) << way;
  }
}

// The text is too big both ways: a first line of 100 characters on 80 columns, and 41 lines on 25
// rows. The title, at 90 characters, is too wide as well.
TEST_F(DialogTest, OversizedTextsStayOnTheScreen) {
  std::string text(100, 'w');
  for (int i = 0; i < 40; ++i) text += "|line " + std::to_string(i);
  io.PushKeys({0, vk::kKeyEnter});
  tk.MessageBox(std::string(90, 't'), text);
  const vk::ScreenBuffer& s = Shown();
  // The frame stands one column inside the window, so corners in columns 2 and 79 mean a window
  // over the full 80 columns, and rows 1 and 25 mean the full height. Row 24 is left to the button
  // and row 23 must hold no text line.
  EXPECT_EQ(Ch(s, 2, 1), kSTL);
  EXPECT_EQ(Ch(s, 79, 25), kSBR);
  EXPECT_NE(Row(s, 24).find("OK"), std::string::npos);  // the button is not overwritten
  EXPECT_EQ(Row(s, 23, 2, 79).find("line"), std::string::npos);
  std::string r;
  // The same limit for a prompt: a label of 78 characters and a field of 60 columns can't stand
  // side by side, yet the field must still take a key and return it.
  io.PushKeys({'x', vk::kKeyEnter});
  EXPECT_TRUE(tk.PromptString(r, 0, 5, 60, std::string(78, 'L'), "", "", false));
  EXPECT_EQ(r, "x");
}

// One scripted run of a button dialog. The name becomes part of the test's name, so gtest wants it
// unique and made of letters, digits or underscores. An empty label means that this button isn't
// there; expected is the number of the chosen button, counted from 1.
struct ButtonCase {
  const char* name;
  const char* label2;
  const char* label3;
  std::vector<int> keys;
  int expected;
};

class ButtonDialogTest : public ToolkitTest, public ::testing::WithParamInterface<ButtonCase> {};

// The empty script at the end matters as much as the number: a dialog that closed one key too
// early could return the right button and leave the remaining keys unread.
TEST_P(ButtonDialogTest, ChoosesTheRightButton) {
  const ButtonCase& c = GetParam();
  io.PushKeys(c.keys);
  EXPECT_EQ(tk.ButtonDialog(" Speichern ", "^Konfiguration Abspeichern?", " ~O~k ", c.label2, c.label3),
            c.expected);
  EXPECT_TRUE(io.ScriptEmpty());
}

// The first button is preselected and the row wraps at both ends. With two buttons, Right twice
// goes 1, 2, 1; with three, Shift-Tab goes from 1 straight to 3. A missing middle button is
// skipped but keeps its number, so Tab goes from 1 to 3 and the last button still returns 3, not
// 2. A marked letter chooses at once in either case, without Enter.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonDialogTest,
    ::testing::Values(
        ButtonCase{"EnterTakesThePreselectedFirst", " ~N~ein ", "", {vk::kKeyEnter}, 1},
        ButtonCase{"TabMoves", " ~N~ein ", "", {vk::kKeyTab, vk::kKeyEnter}, 2},
        ButtonCase{"RightWraps", " ~N~ein ", "", {vk::kKeyRight, vk::kKeyRight, vk::kKeyEnter}, 1},
        ButtonCase{"LeftWrapsBack", " ~N~ein ", "", {vk::kKeyLeft, vk::kKeyEnter}, 2},
        ButtonCase{"ShiftTab", " ~N~ein ", " ~A~bbruch ", {vk::kKeyShiftTab, vk::kKeyEnter}, 3},
        ButtonCase{"MarkedLetterLower", " ~N~ein ", "", {'n'}, 2},
        ButtonCase{"MarkedLetterUpper", " ~N~ein ", "", {'N'}, 2},
        ButtonCase{"EscDoesNothing", " ~N~ein ", "", {vk::kKeyEsc, vk::kKeyTab, vk::kKeyEnter}, 2},
        ButtonCase{"OtherLettersDoNothing", " ~N~ein ", "", {'x', vk::kKeyEnter}, 1},
        ButtonCase{"EmptyMiddleLabelKeepsNumbers", "", " ~N~ein ", {'n'}, 3},
        ButtonCase{"EmptyMiddleTab", "", " ~N~ein ", {vk::kKeyTab, vk::kKeyEnter}, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// The dialog is run twice with the same texts. The first run only serves to find out where the
// button stands, the second gets the click at that place.
TEST_F(DialogTest, ButtonDialogTakesAClickOnAButton) {
  io.PushKey(0);  // a key no dialog knows: the first screen is shown
  io.PushKey(vk::kKeyEnter);
  tk.ButtonDialog("", "x", " ~O~k ", " ~N~ein ", "");
  // The buttons stand in the row just above the bottom frame. Column finds the label without its
  // tildes and gives 0 when the text isn't there.
  const int y = Find(Shown(), kSBL)->y - 1;
  const int x = Column(Shown(), y, "Nein");
  ASSERT_NE(x, 0);
  io.PushMouse(1, 1);  // outside every button: nothing
  io.PushMouse(x, y);
  EXPECT_EQ(tk.ButtonDialog("", "x", " ~O~k ", " ~N~ein ", ""), 2);
}

// --- PromptString ---------------------------------------------------------------

struct EditCase {
  const char* name;
  const char* initial;
  // Without a separate maximum the field's width also limits typing: a, b, c, d in 3 columns gives
  // abc. It doesn't cut the initial text, which may be longer than the field and comes back whole.
  int width;
  bool upper;
  std::vector<int> keys;  // Enter follows
  const char* expected;
};

class PromptEditTest : public ToolkitTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PromptEditTest, EditsTheField) {
  const EditCase& c = GetParam();
  io.PushKeys(c.keys);
  io.PushKey(vk::kKeyEnter);
  // Starts with a value that no case expects, so a prompt that returned true without setting the
  // result would fail, even where the expected text is empty.
  std::string result = "untouched";
  EXPECT_TRUE(tk.PromptString(result, 0, 5, c.width, "Name: ", "", c.initial, c.upper));
  EXPECT_EQ(result, c.expected);
}

// Traces of the less obvious cases: Backspace on ABC leaves AB and ends the replacing, so x gives
// ABx. Leaving the field with Tab and coming back arms the replacing again, so ABc becomes x.
// Home, Ins, x, y writes over A and B and leaves xyC. The umlauts are DOS code page bytes: 0x84,
// 0x94 and 0x81 become 0x8E, 0x99 and 0x9A. The digit 1 needs its own literal, since directly
// after \x9A it would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, PromptEditTest,
    ::testing::Values(
        EditCase{"DefaultAccepted", "C:\\ARCHIV", 30, true, {}, "C:\\ARCHIV"},
        // The cursor starts at the end; a character typed first replaces the
        // whole text, after any editing or moving key it is inserted.
        EditCase{"FirstTypedKeyReplaces", "AB", 8, false, {'c', 'd'}, "cd"},
        EditCase{"EndThenTypingAppends", "AB", 8, false, {vk::kKeyEnd, 'c', 'd'}, "ABcd"},
        EditCase{"BackspaceFirstKeepsTheRest", "ABC", 8, false, {vk::kKeyBackspace, 'x'}, "ABx"},
        EditCase{"CtrlYClears", "OLD", 8, true, {vk::kKeyLeft, vk::kKeyClearField, 'n'}, "N"},
        EditCase{"CtrlYOnAnEmptyField", "", 8, false, {vk::kKeyClearField}, ""},
        EditCase{"BackInTheFieldReplacesAgain", "AB", 8, false,
                 {vk::kKeyEnd, 'c', vk::kKeyTab, vk::kKeyShiftTab, 'x'}, "x"},
        EditCase{"UpperCasesLettersAndUmlauts", "", 8, true, {'a', 'z', 0x84, 0x94, 0x81, '1'},
                 "AZ\x8E\x99\x9A" "1"},
        EditCase{"NoUpperKeepsCase", "", 8, false, {'a', 0x84}, "a\x84"},
        EditCase{"WidthLimitsTyping", "", 3, false, {'a', 'b', 'c', 'd'}, "abc"},
        EditCase{"LongDefaultIsKeptWhole", "C:\\A\\VERY\\LONG\\PATH", 8, false, {}, "C:\\A\\VERY\\LONG\\PATH"},
        EditCase{"HomeDelInsert", "HELLO", 8, false, {vk::kKeyHome, vk::kKeyDel, 'J'}, "JELLO"},
        EditCase{"EndBackspace", "HELLO", 8, false, {vk::kKeyHome, vk::kKeyEnd, vk::kKeyBackspace}, "HELL"},
        EditCase{"LeftThenInsert", "AC", 8, false, {vk::kKeyLeft, 'B'}, "ABC"},
        EditCase{"InsTogglesOverwrite", "ABC", 8, false, {vk::kKeyHome, vk::kKeyIns, 'x', 'y'}, "xyC"},
        EditCase{"OverwriteAtEndAppends", "AB", 8, false, {vk::kKeyIns, 'c'}, "ABc"},
        EditCase{"BackspaceAtStartDoesNothing", "AB", 8, false, {vk::kKeyHome, vk::kKeyBackspace}, "AB"},
        EditCase{"DelAtEndDoesNothing", "AB", 8, false, {vk::kKeyDel, vk::kKeyRight}, "AB"},
        EditCase{"ClearAndRetype", "OLD", 8, true,
                 {vk::kKeyBackspace, vk::kKeyBackspace, vk::kKeyBackspace, 'n', 'e', 'u'}, "NEU"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, PromptStringCancelLeavesTheDefault) {
  // Esc, the Abbruch button reached with Tab, and a click on Abbruch.
  for (int way = 0; way < 3; ++way) {
    // Something is typed first in every round, so that the typed text, the default and the old
    // content of result all differ. On cancel, result must get the default TOOLS, neither xyz nor
    // before.
    io.PushText("xyz");
    if (way == 0) io.PushKey(vk::kKeyEsc);
    // The order of Tab is field, Ok, Abbruch: two steps reach the button and Enter presses it.
    if (way == 1) io.PushKeys({vk::kKeyTab, vk::kKeyTab, vk::kKeyEnter});
    if (way == 2) {
      io.PushKey(0);
      io.PushKey(vk::kKeyEsc);
    }
    std::string result = "before";
    bool ok = tk.PromptString(result, 0, 5, 8, "Archivname: ", "", "TOOLS", true);
    if (way == 2) {
      // The first run showed where Abbruch is; now click it.
      const int y = Find(Shown(), kSBL)->y - 1;
      const int x = Column(Shown(), y, "Abbruch");
      ASSERT_NE(x, 0);
      // The script is empty again after the first run, so the second needs its own typed character
      // to show that the click drops it too.
      io.PushText("q");
      io.PushMouse(x, y);
      ok = tk.PromptString(result, 0, 5, 8, "Archivname: ", "", "TOOLS", true);
    }
    EXPECT_FALSE(ok) << way;
    EXPECT_EQ(result, "TOOLS") << way;
    EXPECT_TRUE(io.ScriptEmpty()) << way;
  }
}

// The same string is passed as result and as default. Typed characters must therefore not reach it
// while the prompt is open: after X and Esc the old path has to come back.
TEST_F(DialogTest, PromptStringResultMayBeItsOwnDefault) {
  std::string dir = "C:\\PACK";
  io.PushKeys({'X', vk::kKeyEsc});
  EXPECT_FALSE(tk.PromptString(dir, 0, 5, 30, "Verzeichnis: ", "", dir, true));
  EXPECT_EQ(dir, "C:\\PACK");
  // End comes first because a character typed straight away would replace the whole path; after a
  // moving key the 2 is appended.
  io.PushKeys({vk::kKeyEnd, '2', vk::kKeyEnter});
  EXPECT_TRUE(tk.PromptString(dir, 0, 5, 30, "Verzeichnis: ", "", dir, true));
  EXPECT_EQ(dir, "C:\\PACK2");
}

// Plain letters belong to the text while the field has the focus, so buttons are reached from
// there with Alt and their letter. The letter's case doesn't matter: Alt-A cancels and Alt-o
// accepts.
TEST_F(DialogTest, PromptStringOkButtonAcceptsAndAltKeysReachButtons) {
  std::string r;
  io.PushKeys({'a', vk::kKeyTab, vk::kKeyEnter});
  EXPECT_TRUE(tk.PromptString(r, 0, 5, 8, "N: ", "", "", false));
  EXPECT_EQ(r, "a");
  io.PushKeys({'b', vk::AltKey('A')});
  EXPECT_FALSE(tk.PromptString(r, 0, 5, 8, "N: ", "", "", false));
  io.PushKeys({'c', vk::AltKey('o')});
  EXPECT_TRUE(tk.PromptString(r, 0, 5, 8, "N: ", "", "", false));
  EXPECT_EQ(r, "c");
}

TEST_F(DialogTest, PromptStringPlacesWindowLabelAndField) {
  io.PushKey(vk::kKeyEnter);
  std::string r;
  tk.PromptString(r, 0, 5, 8, "Archivname: ", " Titel ", "TOOLS", true);
  const vk::ScreenBuffer& s = Shown();
  std::optional<Pos> corner = Find(s, kSTL);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->y, 5);  // y is the top row
  const int left = corner->x - 1;
  const int right = Find(s, kSTR)->x + 1;
  EXPECT_EQ(left - 1, vk::kCols - right);  // x 0 centres
  EXPECT_EQ(Column(s, 7, "Archivname: "), left + 3);
  // The label starts in the window's column 4 and is 12 characters long, and the field follows
  // directly. TOOLS fills 5 of its 8 columns, so the cursor waits at field + 5, and the blanks up
  // to field + 7 carry the field's colour too.
  const int field = left + 3 + 12;
  EXPECT_EQ(Row(s, 7, field, field + 7), "TOOLS   ");
  EXPECT_EQ(Attr(s, field + 7, 7), tk.Colors().field);
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.cursor.x, field + 5);
  EXPECT_NE(Column(s, 5, " Titel "), 0);
  // No help hook: no help button.
  EXPECT_EQ(Row(s, 9).find("Hilfe"), std::string::npos);

  // An x other than 0 is the window's first column. The frame stands one column further in, so 12
  // puts the corner at 13.
  io.PushKey(vk::kKeyEnter);
  tk.PromptString(r, 12, 3, 8, "N: ", "", "", true);
  EXPECT_EQ(Find(Shown(), kSTL)->x, 13);
  EXPECT_EQ(Find(Shown(), kSTL)->y, 3);
}

TEST_F(DialogTest, AFieldShowsMarksWhereItsTextGoesOnAndTheCursorNeverOnOne) {
  // 40 characters in a field of 10 columns that holds 60: after the keys,
  // what the 10 columns show and the cursor's column in them.
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  struct Case { const char* name; std::vector<int> keys; std::string shown; int cursor; } cases[] = {
      {"at the end", {}, "\x11" "6789abcd ", 9},
      {"home", {vk::kKeyHome}, "ABCDEFGHI\x10", 0},
      {"home, then right to the last text column", std::vector<int>{vk::kKeyHome, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight,
           vk::kKeyRight, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight}, "ABCDEFGHI\x10", 8},
      {"one further scrolls", std::vector<int>{vk::kKeyHome, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight,
           vk::kKeyRight, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight, vk::kKeyRight}, "\x11" "CDEFGHIJ\x10", 8},
      {"end, then left", {vk::kKeyLeft, vk::kKeyLeft, vk::kKeyLeft, vk::kKeyLeft, vk::kKeyLeft, vk::kKeyLeft,
                          vk::kKeyLeft, vk::kKeyLeft, vk::kKeyLeft}, "\x11" "56789abcd", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    io.PushKeys(c.keys);
    io.PushKey(0);  // shows the field, then the script runs out
    std::string r;
    // The script has no Enter, so the prompt is left by the exception while its field is still on
    // the terminal. That is the picture the case checks.
    EXPECT_THROW(tk.PromptString(r, 0, 5, 10, "N: ", "", text, false, 60), vk::ScriptExhausted);
    const int field = Column(Shown(), 7, "N: ") + 3;
    EXPECT_EQ(Row(Shown(), 7, field, field + 9), c.shown);
    EXPECT_EQ(Shown().cursor.x - field, c.cursor);
    // The exception skips the prompt's normal end, so the cursor and the screen are reset by hand
    // before the next case draws its field.
    tk.Screen().cursor.visible = false;
    tk.ClearBox(1, 1, 80, 25, 7);
  }
  // A full field takes no more and beeps; the text is whole.
  io.PushKeys({vk::kKeyEnd, 'x', 'y', vk::kKeyEnter});
  std::string r;
  // The maximum is 41 here: the 40 characters and x fill it, and y is refused with the one beep.
  // The count covers the whole test, so the cursor moves above must have been silent.
  EXPECT_TRUE(tk.PromptString(r, 0, 5, 10, "N: ", "", text, false, 41));
  EXPECT_EQ(r, text + "x");
  EXPECT_EQ(io.beeps, 1);
}

TEST_F(DialogTest, ButtonDialogKeysAndF1OnItsHilfeButton) {
  // The third label decides what F1 does: with Hilfe it chooses button 3 as if pressed, without it
  // the key is ignored, as Esc is. Space presses the focused button like Enter: Right twice goes
  // from 1 to 3, then Space returns 3. With two buttons Shift-Tab wraps from 1 to 2.
  struct Case { std::vector<int> keys; std::string third; int chosen; } cases[] = {
      {{vk::kKeyEnter}, "", 1},
      {{vk::kKeyTab, vk::kKeyEnter}, "", 2},
      {{vk::kKeyRight, vk::kKeyRight, vk::kKeySpace}, " ~H~ilfe ", 3},
      {{vk::kKeyShiftTab, vk::kKeyEnter}, "", 2},
      {{'n'}, "", 2},
      {{vk::AltKey('N')}, "", 2},
      {{vk::kKeyEsc, vk::kKeyF1, vk::kKeyEnter}, "", 1},  // neither Esc nor F1 without Hilfe
      {{vk::kKeyF1}, " ~H~ilfe ", 3},
  };
  for (const auto& c : cases) {
    io.PushKeys(c.keys);
    EXPECT_EQ(tk.ButtonDialog("", "x", " ~O~k ", " ~N~ein ", c.third), c.chosen) << c.keys.size() << c.third;
    EXPECT_TRUE(io.ScriptEmpty());
  }
}

TEST_F(DialogTest, PromptHelpComesFromF1AndTheHelpButton) {
  int calls = 0;
  // The hook's message box reads from the same script as the prompt below it, so every help call
  // needs an Enter of its own to close the box before the prompt gets the next key.
  tk.SetHelpHook([&] {
    ++calls;
    tk.MessageBox(" Hilfe ", "Text");
  });
  std::string r;
  io.PushKeys({vk::kKeyF1, vk::kKeyEnter, 'a'});  // Enter closes the help box
  // The help button is the third: Tab Tab Tab reaches it.
  io.PushKeys({vk::kKeyTab, vk::kKeyTab, vk::kKeyTab, vk::kKeyEnter, vk::kKeyEnter});
  // The focus is still on the help button after its box has closed. One Tab goes round to the
  // field, where Enter accepts; without it, Enter would ask for help again.
  io.PushKeys({vk::kKeyTab, vk::kKeyEnter});  // back round to the field, Enter accepts
  EXPECT_TRUE(tk.PromptString(r, 0, 5, 8, "N: ", "", "", false));
  EXPECT_EQ(r, "a");
  EXPECT_EQ(calls, 2);
  EXPECT_NE(Row(Shown(), 9).find("Hilfe"), std::string::npos);

  io.PushKeys({vk::kKeyF1, vk::kKeyEnter, vk::kKeyEnter});
  tk.PromptChoice(0, 5, " Archiv", "", "Entpacken|Kopieren", 1);
  EXPECT_EQ(calls, 3);
}

// --- PromptChoice --------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  // Counted from 1. A number outside the list counts as 1: with four items, 9 and 0 both start on
  // the first.
  int preselected;
  std::vector<int> keys;
  ChoiceResult expected;
};

class PromptChoiceTest : public ToolkitTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PromptChoiceTest, ReturnsNumberAndCancel) {
  const ChoiceCase& c = GetParam();
  io.PushKeys(c.keys);
  ChoiceResult r = tk.PromptChoice(0, 5, " Archiv", "", "Entpacken|Kopieren|Umbenennen|L\x94schen",
                                   c.preselected);
  EXPECT_EQ(r.number, c.expected.number);
  EXPECT_EQ(r.cancelled, c.expected.cancelled);
  EXPECT_TRUE(io.ScriptEmpty());
}

// The list wraps at both ends: Up from 1 goes to 4, Down from 4 to 1. A first letter moves the bar
// but doesn't choose, so Enter must follow. Cancelling returns the preselected number, not the
// bar's: starting at 2, Down and Esc give 2 with cancelled set. Tab goes from the list to Ok and
// then to Abbruch, and Ok takes the item under the bar.
INSTANTIATE_TEST_SUITE_P(
    Keys, PromptChoiceTest,
    ::testing::Values(
        ChoiceCase{"EnterTakesPreselected", 3, {vk::kKeyEnter}, {3, false}},
        ChoiceCase{"DownMoves", 1, {vk::kKeyDown, vk::kKeyEnter}, {2, false}},
        ChoiceCase{"UpWraps", 1, {vk::kKeyUp, vk::kKeyEnter}, {4, false}},
        ChoiceCase{"DownWraps", 4, {vk::kKeyDown, vk::kKeyEnter}, {1, false}},
        ChoiceCase{"EndHome", 2, {vk::kKeyEnd, vk::kKeyEnter}, {4, false}},
        ChoiceCase{"FirstLetterJumps", 1, {'u', vk::kKeyEnter}, {3, false}},
        ChoiceCase{"UpperFirstLetter", 1, {'L', vk::kKeyEnter}, {4, false}},
        ChoiceCase{"EscReportsCancelWithPreselected", 2, {vk::kKeyDown, vk::kKeyEsc}, {2, true}},
        ChoiceCase{"AbbruchButton", 1, {vk::kKeyDown, vk::kKeyTab, vk::kKeyTab, vk::kKeyEnter}, {1, true}},
        ChoiceCase{"OkButton", 1, {vk::kKeyDown, vk::kKeyTab, vk::kKeyEnter}, {2, false}},
        ChoiceCase{"PreselectionOutOfRange", 9, {vk::kKeyEnter}, {1, false}},
        ChoiceCase{"PreselectionZeroCancelled", 0, {vk::kKeyEsc}, {1, true}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, PromptChoiceShowsItemsAndTakesAClick) {
  io.PushKey(0);
  io.PushKey(vk::kKeyEsc);
  tk.PromptChoice(18, 13, "Formatieren", "", "Ja|Nein", 1);
  const vk::ScreenBuffer& s = Shown();
  EXPECT_EQ(Find(s, kSTL)->y, 13);
  EXPECT_EQ(Find(s, kSTL)->x, 19);
  const int jaX = Column(s, 16, "Ja");
  ASSERT_NE(jaX, 0);
  EXPECT_EQ(Attr(s, jaX, 16), tk.Colors().choiceBar);
  const int neinX = Column(s, 17, "Nein");
  EXPECT_EQ(neinX, jaX);
  EXPECT_EQ(Attr(s, neinX, 17), tk.Colors().dialogText);
  // The script holds no key after the click, so the click on an item must both choose it and close
  // the dialog.
  io.PushMouse(neinX + 1, 17);
  EXPECT_EQ(tk.PromptChoice(18, 13, "Formatieren", "", "Ja|Nein", 1).number, 2);
}

// --- the idle hook ---------------------------------------------------------------

struct WaitCase {
  const char* name;
  // Opens one kind of dialog, which has to return once it has read the keys in closing.
  std::function<void(Toolkit&)> run;
  std::vector<int> closing;
};

class IdleHookTest : public ToolkitTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(IdleHookTest, RunsAtLeastTwiceASecondWhileADialogWaits) {
  std::vector<int64_t> calls;
  tk.SetIdleHook([&] { calls.push_back(io.NowMs()); });
  // The wait runs on the backend's own clock, which NowMs reads and the hook records. In 3000 ms a
  // call at least every 500 ms makes 6 or more.
  io.PushWait(3000);
  io.PushKeys(GetParam().closing);
  GetParam().run(tk);
  ASSERT_GE(calls.size(), 6u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i] - calls[i - 1], 500);
  // The gaps between calls say nothing about the time after the last one. This catches a hook that
  // stops running before the wait is over.
  EXPECT_GE(calls.back(), 2500);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, IdleHookTest,
    ::testing::Values(
        WaitCase{"MessageBox", [](Toolkit& kit) { kit.MessageBox("", "x"); }, {vk::kKeyEsc}},
        WaitCase{"ButtonDialog", [](Toolkit& kit) { kit.ButtonDialog("", "x", " ~O~k ", "", ""); },
                 {vk::kKeyEnter}},
        WaitCase{"PromptString",
                 [](Toolkit& kit) {
                   std::string r;
                   kit.PromptString(r, 0, 5, 8, "N: ", "", "", false);
                 },
                 {vk::kKeyEnter}},
        WaitCase{"PromptChoice", [](Toolkit& kit) { kit.PromptChoice(0, 5, "", "", "a|b", 1); },
                 {vk::kKeyEnter}},
        WaitCase{"MenuChoose",
                 [](Toolkit& kit) {
                   Menu m;
                   m.items = {"Eins", "Zwei"};
                   int choice = 1, result = 0;
                   kit.MenuChoose(m, true, choice, result);
                 },
                 {vk::kKeyEnter}}),
    [](const auto& p) { return std::string(p.param.name); });

// The wait, the click and the resize all come before the key, so ReadKeyDirect has to pass over
// each of them to return x. The clock shows that the wait really took place, so a count of 0 means
// the hook was left out and not that there was no time for it.
TEST_F(DialogTest, ReadKeyDirectNeverRunsTheIdleHookAndIgnoresTheMouse) {
  int calls = 0;
  tk.SetIdleHook([&] { ++calls; });
  io.PushWait(3000);
  io.PushMouse(3, 3);
  io.PushResize();
  io.PushKey('x');
  EXPECT_EQ(tk.ReadKeyDirect(), 'x');
  EXPECT_EQ(calls, 0);
  EXPECT_GE(io.NowMs(), 3000);
}

TEST_F(DialogTest, IdleHookWritesShowWhileTheDialogWaits) {
  // The hook only writes to the toolkit's screen. The text can reach the terminal only if the
  // waiting dialog sends the screen out again after the hook has run.
  tk.SetIdleHook([&] { tk.WriteAt(3, 25, "12:00:00 pm"); });
  io.PushWait(500);
  io.PushKey(vk::kKeyEsc);
  tk.MessageBox("", "x");
  EXPECT_EQ(Row(Shown(), 25, 3, 13), "12:00:00 pm");
  // A resize while waiting only shows the screen again.
  int flushes = io.flushes;
  io.PushResize();
  io.PushKey(vk::kKeyEsc);
  tk.MessageBox("", "x");
  EXPECT_GE(io.flushes, flushes + 2);
}

}  // namespace
}  // namespace zb::toolkit::testing
