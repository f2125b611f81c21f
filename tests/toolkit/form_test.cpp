// The input form, built like the settings form of the program.
#include "fixture.h"
#include "platform/toolkit/form.h"

namespace zb::toolkit::testing {
namespace {

// Runs input forms over the headless back end: each test queues keys or clicks ending in Esc, lets
// Run consume them, then reads the form's values, its focus or the screen. Fields and items are
// numbered from 1 in the order they were added. A form keeps its values between runs, so later
// steps in a test may build on earlier ones. Shown() is the picture while the form was still open,
// tk.Screen() what is left after it closed.
const std::vector<std::string> kPackers = {" KEIN-PACKER  ", " ARJ -PACKER  ", " RAR -PACKER  ",
                                           " LHA -PACKER  ", "PKZIP-PACKER", "LIMIT-PACKER",
                                           "PKARC-PACKER"};
// The last text is split into two literals because an `e` directly after \xE1 would be read as
// another hex digit.
const std::vector<std::string> kFlags = {
    "Werbung (ZORBEL.CMT) mit einpacken  ", "Uhrzeit ein bzw- ausschalten        ",
    "Sicherheitsabfragen einschalten     ", "Beschreibung (File_id.Diz) abfragen ",
    "Unterverzeichnis-Gr\x94\xE1" "e mit einlesen "};

class FormTest : public ToolkitTest {
 protected:
  // The numbers used throughout come from this order: text fields 1 to 3, radio group 4, check
  // group 5. A text field's position is that of its input area; its label is placed to the left of
  // it.
  FormTest() {
    form.AddText(25, 7, 50, "~P~ackverzeichnis: ", "");
    form.AddText(25, 8, 50, "~E~ntpackverzeichnis: ", "");
    form.AddText(25, 9, 50, "~T~emp-Verzeichnis: ", "C:\\TEMP");
    form.AddRadio(7, 14, 23, "~S~tandart-Packer", 7, 13, kPackers, 2);
    // The width 27 is too small on purpose: the first item needs 4 columns for its box and 36 for
    // its text, so the group must reach from column 35 to 74.
    form.AddChecks(35, 14, 27, "~A~llgemeines", 35, 13, kFlags, {true, false, false, true, false});
  }
  // Adds the closing Esc itself, so callers list only the keys before it.
  void Run(std::vector<int> keys, int start = 1) {
    io.PushKeys(keys);
    io.PushKey(vk::kKeyEsc);
    form.Run(tk, start);
  }
  InputForm form;
};

TEST_F(FormTest, LabelsEndOneBlankBeforeTheirFields) {
  tk.FillScreen(0x7F, ' ');
  Run({0});
  const vk::ScreenBuffer& s = Shown();
  // Each label's last character (a blank) is column 23; column 24 is blank.
  EXPECT_EQ(Column(s, 7, "Packverzeichnis: "), 7);
  // Without its marks this label has 20 characters, so it starts in column 4 to end in column 23.
  EXPECT_EQ(Column(s, 8, "Entpackverzeichnis: "), 4);
  EXPECT_EQ(Column(s, 9, "Temp-Verzeichnis: "), 6);
  EXPECT_EQ(Attr(s, 7, 7), tk.Colors().dialogMarked);  // the marked P
  EXPECT_EQ(Attr(s, 8, 7), tk.Colors().dialogText);
  EXPECT_EQ(Attr(s, 24, 7), 0x7F);
  EXPECT_EQ(Attr(s, 25, 7), tk.Colors().field);
  // The field is 50 wide from column 25, so 74 is its last column.
  EXPECT_EQ(Attr(s, 74, 7), tk.Colors().field);
  EXPECT_EQ(Attr(s, 75, 7), 0x7F);
  EXPECT_EQ(Row(s, 9, 25, 31), "C:\\TEMP");
  // Group labels where they were put; items on the rows below.
  EXPECT_EQ(Column(s, 13, "Standart-Packer"), 7);
  EXPECT_EQ(Column(s, 13, "Allgemeines"), 35);
  // Items start on row 14, so item 2, chosen when the form was built, is on row 15.
  EXPECT_EQ(Row(s, 15, 7, 24), "(\x07)  ARJ -PACKER  ");
  EXPECT_EQ(Row(s, 14, 7, 24), "( )  KEIN-PACKER  ");
  // Check texts wider than the group are shown whole: the group grows.
  EXPECT_EQ(Row(s, 14, 35, 74), "[\xFB] Werbung (ZORBEL.CMT) mit einpacken  ");
  EXPECT_EQ(Row(s, 15, 35, 38), "[ ] ");
  // The cursor stands in field 1.
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.cursor.x, 25);
  EXPECT_EQ(s.cursor.y, 7);
  // After Esc nothing has the focus.
  EXPECT_FALSE(tk.Screen().cursor.visible);
}

TEST_F(FormTest, TabOrderFollowsTheFieldNumbers) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int start;
    int focus;
  } cases[] = {
      {"start", {}, 1, 1},
      {"tab", {vk::kKeyTab}, 1, 2},
      {"tab tab tab", {vk::kKeyTab, vk::kKeyTab, vk::kKeyTab}, 1, 4},
      {"tab wraps", {vk::kKeyTab, vk::kKeyTab, vk::kKeyTab, vk::kKeyTab, vk::kKeyTab}, 1, 1},
      {"shift tab wraps back", {vk::kKeyShiftTab}, 1, 5},
      {"enter moves on", {vk::kKeyEnter, vk::kKeyEnter}, 1, 3},
      {"start elsewhere", {vk::kKeyTab}, 4, 5},
      {"start out of range", {}, 9, 5},
  };
  for (const Case& c : cases) {
    // The form is reused, but each case passes its own start field, so the focus left by the case
    // before does not matter. A start of 9 lands on the last field, 5.
    Run(c.keys, c.start);
    EXPECT_EQ(form.Focus(), c.focus) << c.name;
  }
}

TEST_F(FormTest, JumpKeysComeFromTheMarkedLetters) {
  struct Case {
    int key;
    int focus;
  } cases[] = {{vk::AltKey('E'), 2}, {vk::AltKey('T'), 3}, {vk::AltKey('S'), 4}, {vk::AltKey('A'), 5},
               {vk::AltKey('P'), 1}, {vk::AltKey('X'), 3}};
  for (const Case& c : cases) {
    // Two Tabs first bring the focus to field 3. Alt+X belongs to no label, so it must leave the
    // focus there.
    Run({vk::kKeyTab, vk::kKeyTab, c.key});
    EXPECT_EQ(form.Focus(), c.focus) << c.key;
  }
  InputForm own;
  own.AddText(10, 3, 5, "Zeile~1~: ", "");
  own.AddText(10, 4, 5, "Zeile~2~: ", "", false, vk::AltKey('Z'));
  own.AddText(10, 5, 5, "~K~ein: ", "", false, 0);
  io.PushKeys({vk::AltKey('Z'), 'a', vk::AltKey('1'), 'b', vk::AltKey('K'), 'c', vk::kKeyEsc});
  own.Run(tk);
  EXPECT_EQ(own.Text(1), "bc");  // Alt+K jumps nowhere: c goes to line 1
  EXPECT_EQ(own.Text(2), "a");
  EXPECT_EQ(own.Text(3), "");
}

TEST_F(FormTest, TextFieldsEditAndKeepTheirLength) {
  std::vector<int> keys;
  // 55 letters go into a field of 50; the last five must be dropped.
  for (int i = 0; i < 55; ++i) keys.push_back('a' + i % 26);
  keys.push_back(vk::kKeyTab);
  for (int k : {'c', ':', '\\', 'x'}) keys.push_back(k);
  keys.push_back(vk::kKeyTab);
  // Starting with End keeps the old text from being replaced. Backspace and P take off and put
  // back the last letter, then Home and Del remove the C, leaving `:\TEMP`.
  for (int k : {int(vk::kKeyEnd), int(vk::kKeyBackspace), int('P'), int(vk::kKeyHome), int(vk::kKeyDel)})
    keys.push_back(k);
  Run(keys);
  EXPECT_EQ(form.Text(1).size(), 50u);
  EXPECT_EQ(form.Text(1).substr(0, 3), "abc");
  EXPECT_EQ(form.Text(2), "c:\\x");  // any characters, as typed
  EXPECT_EQ(form.Text(3), ":\\TEMP");
}

TEST_F(FormTest, EnteringATextFieldPutsTheCursorAtTheEndAndTypingReplaces) {
  // Tab into field 3: the cursor stands behind "C:\TEMP".
  io.PushKeys({vk::kKeyTab, vk::kKeyTab});
  io.PushKey(0);  // nothing: the picture of field 3 entered is shown
  io.PushKey(vk::kKeyEsc);
  form.Run(tk);
  // The text has 7 characters from column 25, so the cursor stands in column 32.
  EXPECT_EQ(io.Shown().cursor.x, 25 + 7);
  EXPECT_EQ(io.Shown().cursor.y, 9);
  EXPECT_TRUE(io.Shown().cursor.visible);
  EXPECT_EQ(io.Shown().At(25, 9).attr, io.Shown().At(31, 9).attr);
  EXPECT_NE(io.Shown().At(25, 9).attr, io.Shown().At(32, 9).attr);  // the text to be replaced, inverted

  // Only a character typed straight after entering by Tab or jump key replaces the text. Backspace
  // first gives `C:\TEM`, and X is then appended. In the last case `1` is added after End, but
  // leaving and re-entering the field makes `2` replace it all.
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* text;
  } cases[] = {
      {"TypedPathReplacesTheOldOne", {vk::kKeyTab, vk::kKeyTab, 'C', ':', '\\', 'N', 'E', 'U'}, "C:\\NEU"},
      {"JumpKeyEntersLikeTab", {vk::AltKey('T'), 'X'}, "X"},
      {"EditingKeyKeepsTheText", {vk::AltKey('T'), vk::kKeyBackspace, 'X'}, "C:\\TEMX"},
      {"CtrlYClears", {vk::AltKey('T'), vk::kKeyHome, vk::kKeyClearField}, ""},
      {"ReenteredFieldReplacesAgain",
       {vk::AltKey('T'), vk::kKeyEnd, '1', vk::kKeyShiftTab, vk::kKeyTab, '2'}, "2"},
  };
  for (const auto& c : cases) {
    // A new form for each case, so that field 3 starts from `C:\TEMP` again.
    InputForm f;
    f.AddText(25, 7, 50, "~P~ackverzeichnis: ", "");
    f.AddText(25, 8, 50, "~E~ntpackverzeichnis: ", "");
    f.AddText(25, 9, 50, "~T~emp-Verzeichnis: ", "C:\\TEMP");
    io.PushKeys(c.keys);
    io.PushKey(vk::kKeyEsc);
    f.Run(tk);
    EXPECT_EQ(f.Text(3), c.text) << c.name;
  }
}

TEST_F(FormTest, RadioGroupChoosesOneOrNone) {
  Run({vk::AltKey('S'), vk::kKeyDown, vk::kKeyDown, vk::kKeySpace});
  EXPECT_EQ(form.Chosen(4), 4);
  // The bar is still on item 4 from the run before: three Ups reach item 1 and the fourth has no
  // effect.
  Run({vk::AltKey('S'), vk::kKeyUp, vk::kKeyUp, vk::kKeyUp, vk::kKeyUp, vk::kKeySpace});
  EXPECT_EQ(form.Chosen(4), 1);  // Up stops at the first item
  // End goes to item 7, and Down does not wrap from there.
  Run({vk::AltKey('S'), vk::kKeyEnd, vk::kKeyDown, vk::kKeySpace});
  EXPECT_EQ(form.Chosen(4), 7);

  InputForm none;
  none.AddRadio(7, 14, 23, "~S~tandart-Packer", 7, 13, kPackers, 0);
  io.PushKeys({vk::kKeyDown, vk::kKeyEsc});
  none.Run(tk);
  EXPECT_EQ(none.Chosen(1), 0);  // moving alone chooses nothing
  EXPECT_EQ(Row(tk.Screen(), 14, 7, 9), "( )");
  io.PushKeys({vk::kKeySpace, vk::kKeyEsc});
  none.Run(tk);
  EXPECT_EQ(none.Chosen(1), 2);  // the group's bar stayed on item 2
}

TEST_F(FormTest, CheckBoxesSwitchOneMarkEach) {
  // The group starts with items 1 and 4 marked. The keys switch 1 off, then 2 and 5 on, and leave
  // 3 and 4 alone.
  Run({vk::AltKey('A'), vk::kKeySpace, vk::kKeyDown, vk::kKeySpace, vk::kKeyEnd, vk::kKeySpace});
  const bool want[] = {false, true, false, true, true};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(form.Marked(5, i), want[i - 1]) << i;
  // Item 6 does not exist and field 4 is a radio group; both simply read as unmarked.
  EXPECT_FALSE(form.Marked(5, 6));
  EXPECT_FALSE(form.Marked(4, 1));
}

// Items start on row 14, so row 15 is item 2 and row 17 item 4. Column 27 is two columns into
// field 3, so x goes in behind `C:`. The last click hits nothing and must leave the focus on field
// 3.
TEST_F(FormTest, ClicksFocusFieldsAndSwitchItems) {
  io.PushMouse(40, 15);  // check box 2
  io.PushMouse(10, 17);  // radio item 4
  io.PushMouse(30, 8);   // field 2, behind its (empty) text
  io.PushKey('q');
  io.PushMouse(27, 9);   // field 3 between "C:" and "\TEMP": a click keeps the text
  io.PushKey('x');
  io.PushMouse(5, 5);    // nothing there
  io.PushKey(vk::kKeyEsc);
  form.Run(tk);
  EXPECT_TRUE(form.Marked(5, 2));
  EXPECT_EQ(form.Chosen(4), 4);
  EXPECT_EQ(form.Text(2), "q");
  EXPECT_EQ(form.Text(3), "C:x\\TEMP");
  EXPECT_EQ(form.Focus(), 3);
}

TEST_F(FormTest, UpperCasingFieldAndIdleHook) {
  InputForm f;
  f.AddText(10, 3, 8, "Name: ", "", true);
  int idle = 0;
  tk.SetIdleHook([&] { ++idle; });
  // 0x84 is the small a umlaut in CP437, so the field must raise more than plain letters.
  io.PushKeys({'a', 0x84});
  io.PushWait(1000);
  io.PushKey(vk::kKeyEsc);
  f.Run(tk);
  EXPECT_EQ(f.Text(1), "A\x8E");
  // Only a lower bound is checked, so the test does not depend on exactly how often the form polls
  // during the wait.
  EXPECT_GE(idle, 4);
}

}  // namespace
}  // namespace zb::toolkit::testing
