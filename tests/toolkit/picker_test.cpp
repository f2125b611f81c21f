// The file and directory pickers over a DOS view of a temporary tree.
#include <filesystem>
#include <map>

#include "fixture.h"
#include "platform/dos/dos.h"

namespace zb::toolkit::testing {
namespace {

class PickerTest : public ToolkitTest {
 protected:
  PickerTest() : dos(Bind(), tmp.Path("c/ZORBEL")) {
    std::string err;
    if (!dos.SetStartDirectory(tmp.Path("c/ARCHIV"), err)) throw std::runtime_error(err);
  }
  std::vector<dos::DriveBinding> Bind() {
    tmp.File("c/ARCHIV/DATEN.ARJ");
    tmp.File("c/ARCHIV/alt.zip");
    tmp.File("c/ARCHIV/NOTE.TXT");
    tmp.File("c/ARCHIV/SUB/INNER.RAR");
    tmp.Dir("c/TOOLS");
    tmp.File("c/ROOT.LZH");
    tmp.File("d/E.ARJ");
    return {{'C', tmp.Path("c"), ""}, {'D', tmp.Path("d"), ""}};
  }
  // Runs the picker once with a key no picker knows, so that Shown() holds
  // its screen, and Esc.
  const vk::ScreenBuffer& Look(bool file, const std::string& mask = "*.arj *.zip ") {
    io.PushKeys({0, vk::kKeyEsc});
    std::string r = file ? tk.PickFile(dos, mask, "") : tk.PickDirectory(dos, "", "");
    EXPECT_EQ(r, "");
    return Shown();
  }
  std::string PickFileWith(std::vector<int> keys, const std::string& mask = "*.arj *.zip ") {
    io.PushKeys(keys);
    return tk.PickFile(dos, mask, "");
  }
  void ExpectDosUntouched() {
    EXPECT_EQ(dos.CurrentDrive(), 'C');
    EXPECT_EQ(dos.CurrentDirectory(), "C:\\ARCHIV");
    EXPECT_EQ(dos.CurrentDirectory('D'), "D:\\");
  }

  TempTree tmp;
  dos::Dos dos;
};

TEST_F(PickerTest, FilePickerListsMatchingFilesDirectoriesAndDrives) {
  const vk::ScreenBuffer& s = Look(true);
  auto root = FindText(s, "<Hauptverzeichnis>");
  ASSERT_TRUE(root);
  // In order, one a row: root entry, "..", directories, files, drives.
  const char* order[] = {"<Hauptverzeichnis>", "..\\", "SUB\\", "ALT.ZIP", "DATEN.ARJ", "[-C-]", "[-D-]"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Column(s, root->y + i, order[i]), root->x) << order[i];
  EXPECT_FALSE(FindText(s, "NOTE.TXT"));  // matches no pattern
  EXPECT_TRUE(FindText(s, "C:\\ARCHIV"));  // the directory shown
  EXPECT_EQ(Attr(s, root->x, root->y), tk.Colors().listBar);
}

TEST_F(PickerTest, TheRealNameOfAnAliasUnderTheBarShowsOnTheListFrame) {
  // Host name, and what stands for it under the list while the bar is on
  // its alias: the short names whole, the long one cut around "..." with its
  // end in sight (on screen only).
  const std::pair<std::string, std::string> hosts[] = {
      {"Alte Sachen", " Alte Sachen "},
      {"Jahresbericht 2023.zip", " Jahresbericht 2023.zip "},
      {"ein sehr langer Name f\xc3\xbcr den Jahresbericht 2024.zip", " ein sehr langer Nam...t 2024.zip "}};
  std::map<std::string, std::string> underAlias;
  for (const auto& [host, text] : hosts) {
    const std::string path = tmp.Path("c/ARCHIV/" + host);
    if (host.find('.') == std::string::npos) tmp.Dir("c/ARCHIV/" + host); else tmp.File("c/ARCHIV/" + host);
    const std::string dosPath = dos.ToDos(path).value_or("");
    underAlias[dosPath.substr(dosPath.rfind('\\') + 1)] = text;
  }
  int shownNames = 0;
  for (int down = 0; down < 10; ++down) {
    std::vector<int> keys(static_cast<size_t>(down), vk::kKeyDown);
    keys.push_back(0);
    keys.push_back(vk::kKeyEsc);
    io.PushKeys(keys);
    EXPECT_EQ(tk.PickFile(dos, "*.arj *.zip", ""), "");
    const vk::ScreenBuffer& scr = Shown();
    const std::optional<Pos> top = FindText(scr, "<Hauptverzeichnis>");
    ASSERT_TRUE(top);
    std::string screen, bar;
    for (int y = 1; y <= vk::kRows; ++y) {
      screen += Row(scr, y) + "\n";
      if (bar.empty() && y >= top->y && Attr(scr, top->x, y) == tk.Colors().listBar) {
        bar = Row(scr, y, top->x, top->x + 12);
        bar = bar.substr(0, bar.find_first_of(" \\"));
      }
    }
    for (const auto& [alias, text] : underAlias) {
      const bool shown = screen.find(text) != std::string::npos;
      EXPECT_EQ(shown, alias == bar) << "bar on " << bar << ", " << text << "\n" << screen;
      shownNames += shown;
    }
  }
  EXPECT_EQ(shownNames, 3);
}

TEST_F(PickerTest, MaskPatternsMatchCaseInsensitively) {
  struct Case {
    const char* mask;
    bool arj, zip, txt;
  } cases[] = {{"*.ARJ", true, false, false},
               {"*.arj *.zip ", true, true, false},
               {"  *.Zip   *.TXT", false, true, true},
               {"D*.*", true, false, false},
               {"*.*", true, true, true},
               {"", false, false, false}};
  for (const Case& c : cases) {
    const vk::ScreenBuffer& s = Look(true, c.mask);
    EXPECT_EQ(FindText(s, "DATEN.ARJ").has_value(), c.arj) << c.mask;
    EXPECT_EQ(FindText(s, "ALT.ZIP").has_value(), c.zip) << c.mask;
    EXPECT_EQ(FindText(s, "NOTE.TXT").has_value(), c.txt) << c.mask;
    EXPECT_TRUE(FindText(s, "SUB\\")) << c.mask;  // directories always
  }
}

TEST_F(PickerTest, FilePickerReturnsFullPathsAndMovesThroughDirectoriesAndDrives) {
  // Letter jumps, Enter on a file.
  EXPECT_EQ(PickFileWith({'d', vk::kKeyEnter}), "C:\\ARCHIV\\DATEN.ARJ");
  // Into SUB (the bar on its first entry, the root) and back up with "..":
  // the bar stands on SUB again.
  EXPECT_EQ(PickFileWith({'s', vk::kKeyEnter, vk::kKeyDown, vk::kKeyEnter, vk::kKeyDown, vk::kKeyEnter},
                         "*.rar *.zip"),
            "C:\\ARCHIV\\ALT.ZIP");
  EXPECT_EQ(PickFileWith({'s', vk::kKeyEnter, vk::kKeyEnd, vk::kKeyUp, vk::kKeyUp, vk::kKeyEnter},
                         "*.rar"),
            "C:\\ARCHIV\\SUB\\INNER.RAR");
  // The root entry, then a file in the root.
  EXPECT_EQ(PickFileWith({vk::kKeyEnter, 'r', vk::kKeyEnter}, "*.lzh"), "C:\\ROOT.LZH");
  // Another drive, in its current directory.
  EXPECT_EQ(PickFileWith({vk::kKeyEnd, vk::kKeyEnter, vk::kKeyHome, vk::kKeyEnter}), "D:\\E.ARJ");
  // OK acts like Enter; Esc gives nothing.
  EXPECT_EQ(PickFileWith({'a', vk::kKeyTab, vk::kKeyEnter}), "C:\\ARCHIV\\ALT.ZIP");
  EXPECT_EQ(PickFileWith({'d', vk::kKeyEsc}), "");
  EXPECT_EQ(PickFileWith({'d', vk::kKeyTab, vk::kKeyTab, vk::kKeyEnter}), "");
  ExpectDosUntouched();
}

TEST_F(PickerTest, PickersOpenInADeepCurrentDirectory) {
  // A DOS path of more than 64 characters.
  std::string rel = "c/ARCHIV";
  for (char c = 'A'; c <= 'H'; ++c) rel.append("/").append(8, c);
  tmp.File(rel + "/TIEF.ARJ");
  std::string err;
  ASSERT_TRUE(dos.SetStartDirectory(tmp.Path(rel), err)) << err;
  const std::string deep = dos.CurrentDirectory();
  ASSERT_GT(deep.size(), 64u);
  EXPECT_EQ(PickFileWith({'t', vk::kKeyEnter}), deep + "\\TIEF.ARJ");
  // The path row shows the drive and the end of the path.
  const vk::ScreenBuffer& screen = Look(true);
  bool shown = false;
  for (int y = 1; y <= 25; ++y) {
    const std::string row = screen.Text(y);
    shown = shown || (row.find("C:\\...") != std::string::npos && row.find("\\HHHHHHHH ") != std::string::npos);
  }
  EXPECT_TRUE(shown);
  io.PushKeys({vk::kKeyTab, vk::kKeyEnter});
  EXPECT_EQ(tk.PickDirectory(dos, "", ""), deep);
  EXPECT_EQ(dos.CurrentDirectory(), deep);
}

TEST_F(PickerTest, EmptyRootLabelOffersNoRootEntry) {
  tk.SetPickerRootLabel("");
  const vk::ScreenBuffer& s = Look(true);
  EXPECT_FALSE(FindText(s, "<Hauptverzeichnis>"));
  auto up = FindText(s, "..\\");
  ASSERT_TRUE(up);
  EXPECT_EQ(Attr(s, up->x, up->y), tk.Colors().listBar);  // ".." is first now
  EXPECT_EQ(PickFileWith({vk::kKeyEnter, 'r', vk::kKeyEnter}, "*.lzh"), "C:\\ROOT.LZH");

  tk.SetPickerRootLabel("\\ Wurzel");
  EXPECT_TRUE(FindText(Look(true), "\\ Wurzel"));
}

TEST_F(PickerTest, FilePickerTakesClicks) {
  const vk::ScreenBuffer& s = Look(true);
  Pos zip = *FindText(s, "ALT.ZIP");
  io.PushMouse(zip.x, zip.y);  // the bar goes there
  io.PushMouse(zip.x, zip.y);  // a click on the bar's entry picks it
  EXPECT_EQ(tk.PickFile(dos, "*.zip *.arj", ""), "C:\\ARCHIV\\ALT.ZIP");
  Pos cancel = *FindText(s, "Abbruch");
  io.PushMouse(cancel.x, cancel.y);
  EXPECT_EQ(tk.PickFile(dos, "*.zip *.arj", ""), "");
}

// The current directory was removed from outside: both pickers open at the
// nearest parent that is still there, so the user can move elsewhere.
TEST_F(PickerTest, PickersOpenAtTheNearestParentOfARemovedCurrentDirectory) {
  tmp.Dir("c/ARCHIV/WEG/TIEF");
  std::string err;
  ASSERT_TRUE(dos.SetStartDirectory(tmp.Path("c/ARCHIV/WEG/TIEF"), err)) << err;
  std::filesystem::remove_all(tmp.Path("c/ARCHIV/WEG"));
  EXPECT_EQ(PickFileWith({'d', vk::kKeyEnter}), "C:\\ARCHIV\\DATEN.ARJ");
  io.PushKeys({vk::kKeyTab, vk::kKeyEnter});
  EXPECT_EQ(tk.PickDirectory(dos, "", ""), "C:\\ARCHIV");
}

TEST_F(PickerTest, DirectoryPickerReturnsTheDirectoryShown) {
  struct Case {
    const char* name;
    const char* start;
    std::vector<int> keys;
    const char* expected;
  } cases[] = {
      {"ok at once", "", {vk::kKeyTab, vk::kKeyEnter}, "C:\\ARCHIV"},
      {"into SUB", "", {vk::kKeyDown, vk::kKeyEnter, vk::kKeyTab, vk::kKeyEnter}, "C:\\ARCHIV\\SUB"},
      {"up to the root", "", {vk::kKeyEnter, vk::kKeyTab, vk::kKeyEnter}, "C:\\"},
      {"enter on a directory does not end", "", {vk::kKeyDown, vk::kKeyEnter, vk::kKeyEsc}, ""},
      {"esc", "", {vk::kKeyEsc}, ""},
      {"abbruch", "", {vk::kKeyTab, vk::kKeyTab, vk::kKeyEnter}, ""},
      {"alt o", "", {vk::AltKey('O')}, "C:\\ARCHIV"},
      {"start dir", "C:\\TOOLS", {vk::kKeyTab, vk::kKeyEnter}, "C:\\TOOLS"},
      {"missing start dir", "C:\\NIX", {vk::kKeyTab, vk::kKeyEnter}, "C:\\ARCHIV"},
      {"drive", "", {vk::kKeyEnd, vk::kKeyEnter, vk::kKeyTab, vk::kKeyEnter}, "D:\\"},
  };
  for (const Case& c : cases) {
    io.PushKeys(c.keys);
    EXPECT_EQ(tk.PickDirectory(dos, c.start, ""), c.expected) << c.name;
    EXPECT_TRUE(io.ScriptEmpty()) << c.name;
  }
  ExpectDosUntouched();
}

TEST_F(PickerTest, DirectoryPickerListsNoFilesAndCallsThePickerHelp) {
  const vk::ScreenBuffer& s = Look(false);
  EXPECT_FALSE(FindText(s, "DATEN.ARJ"));
  EXPECT_FALSE(FindText(s, "<Hauptverzeichnis>"));
  EXPECT_TRUE(FindText(s, "SUB\\"));
  EXPECT_TRUE(FindText(s, "[-D-]"));

  int helps = 0;
  tk.SetHelpHook([&] { ADD_FAILURE() << "the prompts' help is not the picker's"; });
  tk.SetPickerHelp([&] {
    ++helps;
    tk.MessageBox(" Hilfe ", "Wechseln Sie ...");
  });
  io.PushKeys({vk::kKeyF1, vk::kKeyEnter, vk::kKeyF1, vk::kKeyEsc, vk::kKeyEsc});
  EXPECT_EQ(tk.PickDirectory(dos, "", ""), "");
  EXPECT_EQ(helps, 2);
  // The file picker offers no help.
  io.PushKeys({vk::kKeyF1, vk::kKeyEsc});
  tk.PickFile(dos, "*.*", "");
  EXPECT_EQ(helps, 2);
}

TEST_F(PickerTest, DirectoryPickerTakesClicks) {
  const vk::ScreenBuffer& s = Look(false);
  Pos sub = *FindText(s, "SUB\\");
  Pos ok = *FindText(s, " OK ");
  io.PushMouse(sub.x, sub.y);
  io.PushMouse(sub.x, sub.y);
  io.PushMouse(ok.x + 1, ok.y);
  EXPECT_EQ(tk.PickDirectory(dos, "", ""), "C:\\ARCHIV\\SUB");
  ExpectDosUntouched();
}

TEST_F(PickerTest, ADriveWithoutMediumSaysSoAndStays) {
  std::filesystem::remove_all(tmp.Path("d"));
  // The box names the drive and why; the picker waits behind it.
  io.PushKeys({vk::kKeyEnd, vk::kKeyEnter});
  EXPECT_THROW(tk.PickDirectory(dos, "", ""), vk::ScriptExhausted);
  EXPECT_TRUE(FindText(Shown(), "Im Laufwerk D: ist kein Datentr\x84ger."));
  // Enter closes the box; the picker still shows where it was.
  io.PushKeys({vk::kKeyEnd, vk::kKeyEnter, vk::kKeyEnter, vk::kKeyTab, vk::kKeyEnter});
  EXPECT_EQ(tk.PickDirectory(dos, "", ""), "C:\\ARCHIV");
}

}  // namespace
}  // namespace zb::toolkit::testing
