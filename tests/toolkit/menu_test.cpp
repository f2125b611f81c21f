// MenuChoose: movement, hotkeys, Esc in both modes, the key hook, the mouse
// and what the menu leaves on the screen.
#include <tuple>
#include <vector>

#include "fixture.h"

namespace zb::toolkit::testing {
namespace {

// Runs MenuChoose against a headless backend whose keys and clicks are queued beforehand, then
// compares the returned choice and result, and in the drawing tests the screen, with what is
// expected. Most tests share one seven-item menu whose sixth item is empty, so that movement,
// hotkeys and the mouse all have something to pass over. Input must be pushed before the call,
// because MenuChoose returns only once the script has chosen an item or left the menu. Choices
// count from 1, and the call reads the bar's start from the same variable it writes the answer to.
Menu MainLike(bool escLeaves) {
  Menu m;
  m.title = " Zorbel-Box 3.2 ";
  m.items = {"Dateien/Verzeichnisse packen ", "Bearbeiten von einem Archiv",
             "Umwandeln in eine EXE-Datei", "Archivinhalt betrachten", "Verzeichnis wechseln", "",
             "Programm verlassen"};
  // Zero centres the menu; EraseAfterPutsBackWhatTheMenuCovered gives a real column instead.
  m.left = 0;
  m.top = 3;
  m.style = 5;
  m.margin = 5;
  m.escLeaves = escLeaves;
  return m;
}

struct MenuCase {
  const char* name;
  bool escLeaves;
  // Where the bar starts. Values outside 1 to 7 are allowed on purpose: 0, -4 and 8 each put the
  // bar on item 1.
  int choice;
  std::vector<int> keys;
  int expectedChoice;
  // 0 when an item was chosen, 1 when Esc left the menu.
  int expectedResult;
};

class MenuKeysTest : public ToolkitTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeysTest, MovesAndChooses) {
  const MenuCase& c = GetParam();
  Menu m = MainLike(c.escLeaves);
  io.PushKeys(c.keys);
  // The -1 is neither of the two results, so a call that forgot to set it would fail the
  // comparison.
  int choice = c.choice, result = -1;
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(choice, c.expectedChoice);
  EXPECT_EQ(result, c.expectedResult);
  EXPECT_TRUE(io.ScriptEmpty()) << "the menu ended before its last key";
}

// LeftRightSpace traced: from 1, Right goes to 2, two Spaces to 4, Left back to 3, and Enter takes
// 3. The two Esc cases differ by mode: without escLeaves the bar jumps from 2 to 7 and Enter is
// still needed, with it the menu ends at once and returns the item the bar had reached, 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(
        MenuCase{"EnterChoosesTheBar", false, 2, {vk::kKeyEnter}, 2, 0},
        MenuCase{"DownSkipsTheEmptyItem", false, 5, {vk::kKeyDown, vk::kKeyEnter}, 7, 0},
        MenuCase{"UpSkipsTheEmptyItem", false, 7, {vk::kKeyUp, vk::kKeyEnter}, 5, 0},
        MenuCase{"DownWraps", false, 7, {vk::kKeyDown, vk::kKeyEnter}, 1, 0},
        MenuCase{"UpWraps", false, 1, {vk::kKeyUp, vk::kKeyEnter}, 7, 0},
        MenuCase{"LeftRightSpace", false, 1,
                 {vk::kKeyRight, vk::kKeySpace, vk::kKeySpace, vk::kKeyLeft, vk::kKeyEnter}, 3, 0},
        MenuCase{"HomeEnd", false, 3, {vk::kKeyEnd, vk::kKeyEnter}, 7, 0},
        MenuCase{"Home", false, 5, {vk::kKeyHome, vk::kKeyEnter}, 1, 0},
        MenuCase{"HotkeyChoosesAtOnce", false, 1, {'V'}, 5, 0},
        MenuCase{"HotkeyLowerCase", false, 1, {'p'}, 7, 0},
        MenuCase{"HotkeyWrapsAround", false, 4, {'d'}, 1, 0},
        MenuCase{"HotkeyOfTheBarItem", false, 2, {'b'}, 2, 0},
        MenuCase{"UnknownLetterDoesNothing", false, 2, {'q', 'x', vk::kKeyEnter}, 2, 0},
        MenuCase{"EscMovesTheBarToTheLastItem", false, 2, {vk::kKeyEsc, vk::kKeyEnter}, 7, 0},
        MenuCase{"EscLeaves", true, 3, {vk::kKeyDown, vk::kKeyEsc}, 4, 1},
        MenuCase{"ChoiceZeroTakenAsOne", false, 0, {vk::kKeyEnter}, 1, 0},
        MenuCase{"ChoiceNegativeTakenAsOne", false, -4, {vk::kKeyEnter}, 1, 0},
        MenuCase{"ChoiceAboveCountTakenAsOne", false, 8, {vk::kKeyEnter}, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MenuHotkeys, SearchFromTheBarOnwardAndSkipEmptyItems) {
  // Two items share the hotkey A; which one is taken depends on the bar. An
  // umlaut is no hotkey: the last item's is the Z of "Zeit".
  struct Case {
    // An expected value of 0 means that the key is no hotkey and the bar must stay where it was.
    int choice, key, expected;
  } cases[] = {{1, 'a', 1}, {2, 'a', 4}, {4, 'A', 4}, {5, 'a', 1}, {3, 'a', 4}, {1, 'z', 5},
               {1, 0x84, 0}};
  // The search begins at the bar's own item, so 'a' on item 4 takes 4, while from 5 it wraps round
  // to 1. From 3, the empty item, it goes on to 4.
  for (const Case& c : cases) {
    // Each case has its own backend and toolkit, so keys left over by a failed case cannot reach
    // the next one.
    vk::HeadlessBackend io;
    io.maxIdlePolls = 50;
    Toolkit tk(io);
    Menu m;
    m.items = {"Alpha", "Beta", "", "Anton", "\x8Erger Zeit"};
    io.PushKey(c.key);
    // A key that chooses nothing leaves the menu open, so Enter has to end it.
    if (c.expected == 0) io.PushKey(vk::kKeyEnter);
    int choice = c.choice, result = -1;
    tk.MenuChoose(m, true, choice, result);
    EXPECT_EQ(choice, c.expected == 0 ? c.choice : c.expected) << c.choice << " " << c.key;
    EXPECT_TRUE(io.ScriptEmpty());
  }
}

using MenuTest = ToolkitTest;

TEST_F(MenuTest, KeyHookSeesEachKeyBeforeTheMenuActs) {
  Menu m = MainLike(false);
  std::vector<std::tuple<int, int, int>> seen;
  // The values are copied at the time of the call, which is what proves the order: Down is
  // recorded with item 1, before the bar moves to 2.
  m.keyHook = [&](int& key, int item, int& result) { seen.emplace_back(key, item, result); };
  // Esc does not leave this menu but moves the bar to 7, so 'v' is seen with item 7 and its search
  // wraps round to item 5.
  io.PushKeys({vk::kKeyDown, vk::kKeyF1, vk::kKeyEsc, 'v'});
  int choice = 1, result = 0;
  tk.MenuChoose(m, false, choice, result);
  const std::vector<std::tuple<int, int, int>> want = {
      {vk::kKeyDown, 1, 0}, {vk::kKeyF1, 2, 0}, {vk::kKeyEsc, 2, 0}, {'v', 7, 0}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(choice, 5);
}

TEST_F(MenuTest, CtrlZAndCtrlLGoToTheTerminalNotTheMenu) {
  Menu m = MainLike(false);
  std::vector<int> seen;
  m.keyHook = [&](int& key, int, int&) { seen.push_back(key); };
  // Only Down moves the bar, from 1 to 2; the two control keys reach neither the hook nor the
  // choice.
  io.PushKeys({Toolkit::kKeySuspend, vk::kKeyDown, Toolkit::kKeyRedraw, vk::kKeyEnter});
  int choice = 1, result = 0;
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(seen, (std::vector<int>{vk::kKeyDown, vk::kKeyEnter}));
  EXPECT_EQ(io.stops, 1);
  EXPECT_EQ(io.redraws, 1);
  EXPECT_EQ(choice, 2);
}

TEST_F(MenuTest, KeyHookCanShowHelpAndSwallowKeys) {
  Menu m = MainLike(true);
  int helps = 0;
  // The key comes by reference, so the hook can change what the menu acts on.
  m.keyHook = [&](int& key, int item, int&) {
    if (key == vk::kKeyF1) {
      ++helps;
      // Title and text both contain a capital H, which occurs nowhere in the menu itself. The
      // search for 'H' at the end relies on that to detect remains of the box.
      tk.MessageBox(" Hilfe ", "^Hilfe zu " + std::to_string(item));
    }
    if (key == 'v') key = 0;  // swallowed: the hotkey does not fire
  };
  // The first Enter closes the help box, since the box reads from the same script. Had 'v' not
  // been swallowed, the menu would have ended with 5 instead of 2.
  io.PushKeys({vk::kKeyF1, vk::kKeyEnter, 'v', vk::kKeyDown, vk::kKeyEnter});
  int choice = 1, result = 0;
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(choice, 2);
  // The help box was put away: the menu stands complete on the screen.
  EXPECT_EQ(Find(Buf(), 'H'), std::nullopt);
}

TEST_F(MenuTest, DrawsFrameShadowTitleBarAndHotkeys) {
  Menu m = MainLike(false);
  // A known character behind the menu makes it possible to tell that the shadow changes only the
  // attribute.
  tk.FillScreen(0x0F, 178);
  io.PushKey(vk::kKeyEnter);
  int choice = 2, result = 0;
  tk.MenuChoose(m, false, choice, result);
  const vk::ScreenBuffer& s = Shown();
  // 29 columns of the longest item, 5 blanks each side, the frame: 41 wide,
  // centred, with its top on row 3; 7 items.
  const int x1 = (80 - 41) / 2 + 1, x2 = x1 + 40;
  // In numbers: columns 20 to 60, top edge on row 3, items on rows 4 to 10, bottom edge on row 11.
  // The bar is on item 2, thus row 5.
  EXPECT_EQ(Ch(s, x1, 3), kDTL);
  EXPECT_EQ(Ch(s, x2, 3), kDTR);
  EXPECT_EQ(Ch(s, x1, 11), kDBL);
  EXPECT_EQ(Ch(s, x2, 11), kDBR);
  // The shadow starts one row below the top edge and reaches two columns to the right and one row
  // below the frame.
  EXPECT_EQ(Attr(s, x2 + 1, 4), tk.Colors().shadow);
  EXPECT_EQ(Attr(s, x2 + 2, 12), tk.Colors().shadow);
  EXPECT_EQ(Ch(s, x2 + 1, 4), 178);  // the shadow keeps the characters
  EXPECT_NE(Column(s, 3, " Zorbel-Box 3.2 "), 0);
  // Items start after the margin; the bar covers the whole row inside the frame.
  EXPECT_EQ(Column(s, 4, "Dateien"), x1 + 1 + 5);
  EXPECT_EQ(Attr(s, x1 + 1, 5), tk.Colors().menuBar);
  EXPECT_EQ(Attr(s, x2 - 1, 5), tk.Colors().menuBar);
  EXPECT_EQ(Attr(s, x1 + 1 + 5, 5), tk.Colors().menuBarHot);  // the B of "Bearbeiten"
  EXPECT_EQ(Attr(s, x1 + 1 + 5, 4), tk.Colors().menuHot);     // the D of "Dateien"
  EXPECT_EQ(Attr(s, x1 + 1 + 6, 4), tk.Colors().menuItem);
  // The empty item is a blank row.
  EXPECT_EQ(Row(s, 9, x1 + 1, x2 - 1), std::string(39, ' '));
  EXPECT_FALSE(s.cursor.visible);
}

TEST_F(MenuTest, EraseAfterPutsBackWhatTheMenuCovered) {
  Pattern();
  tk.MoveCursor(9, 9);
  const vk::ScreenBuffer before = tk.Screen();
  Menu m = MainLike(true);
  // At 41 columns wide the frame runs from 40 to 80, the last column, so the shadow has no room on
  // its right.
  m.left = 40;
  m.top = 9;
  io.PushKey(vk::kKeyEnter);
  int choice = 1, result = 0;
  tk.MenuChoose(m, true, choice, result);
  // All cells are compared, so the shadow must be taken back as well as the frame.
  EXPECT_EQ(tk.Screen().cells, before.cells);
  EXPECT_EQ(tk.Screen().cursor, before.cursor);

  io.PushKey(vk::kKeyEnter);
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(Ch(Buf(), 40, 9), kDTL);  // without eraseAfter the menu stays
  EXPECT_EQ(tk.Screen().cursor, before.cursor);
}

TEST_F(MenuTest, EraseAfterKeepsWhatTheIdleHookWroteElsewhere) {
  Menu m = MainLike(true);
  // Row 25 lies outside the menu and its shadow. Putting back a copy of the whole screen would
  // wipe out what the hook wrote while the menu was open.
  tk.SetIdleHook([&] { tk.WriteAt(3, 25, "clock"); });
  io.PushKey(vk::kKeyEnter);
  int choice = 1, result = 0;
  tk.MenuChoose(m, true, choice, result);
  EXPECT_EQ(Row(Buf(), 25, 3, 7), "clock");
}

TEST_F(MenuTest, MouseClickChoosesAnItemButNotAnEmptyOne) {
  Menu m = MainLike(false);
  // This first run only serves to find the column of item 4 on the screen; key 0 does nothing in
  // the menu.
  io.PushKey(0);
  io.PushKey(vk::kKeyEnter);
  int choice = 1, result = 0;
  tk.MenuChoose(m, false, choice, result);
  const int x = Column(Shown(), 7, "Archivinhalt");
  ASSERT_NE(x, 0);
  io.PushMouse(x, 9);   // the empty item
  io.PushMouse(1, 1);   // outside the menu
  // Four columns left of the text is still inside the margin of five, so the whole row counts as
  // the item. The two clicks before it must leave the menu open.
  io.PushMouse(x - 4, 7);  // in the margin of item 4
  choice = 1;
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(result, 0);
}

TEST_F(MenuTest, SeveralPicksPerLine) {
  Menu m;
  m.items = {"Eins", "Zwei", "Drei", "Vier", "Fuenf"};
  m.picksPerLine = 2;
  // The rows are 1 2, 3 4 and 5. Down moves by a whole row, from 1 to 3, and Right then goes to 4.
  io.PushKeys({vk::kKeyDown, vk::kKeyRight, vk::kKeyEnter});
  int choice = 1, result = 0;
  tk.MenuChoose(m, false, choice, result);
  EXPECT_EQ(choice, 4);
  // The second item row is two below the frame's top edge.
  const int row = Find(Buf(), kDTL)->y + 2;
  EXPECT_LT(Column(Buf(), row, "Drei"), Column(Buf(), row, "Vier"));
  EXPECT_NE(Column(Buf(), row, "Drei"), 0);
}

}  // namespace
}  // namespace zb::toolkit::testing
