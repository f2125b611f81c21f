// Packing the current directory: the lines handed to the runner over packer,
// subdirectory answer and comment flag, the targets, the prompts' cancels
// and notices, and the packer choice.
#include <algorithm>

#include "pack/choose_packer.h"
#include "pack/pack_prompts.h"
#include "pack/fixture.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

using testing::PackFixture;
using video::kKeyDown;
using video::kKeyEnter;
using video::kKeyEsc;
using video::kKeyF1;
namespace fs = std::filesystem;

// Works in C:\WORK\TOOLS, which has a file and a subdirectory, with C:\ARCHIV as a target that
// does not exist yet. The name prompt proposes TOOLS, so accepting name and target leads to
// C:\ARCHIV\TOOLS.
class PackDirectoryTest : public PackFixture {
 protected:
  void SetUp() override {
    // The base comes first: it sets the packer to ARJ and enters C:\WORK, which EnterDir below
    // then replaces.
    PackFixture::SetUp();
    fs::create_directories(Root() / "WORK" / "TOOLS" / "SUB");
    WriteHost("WORK/TOOLS/A.TXT", "a");
    EnterDir("C:\\WORK\\TOOLS");
    state.SubdirFlag = "1";
    state.settings.PackDir = "C:\\ARCHIV";
  }
};

TEST_F(PackDirectoryTest, LinesOverPackerSubdirAnswerAndComment) {
  // answer: the subdirectory question's keys (none: not asked, flag "0").
  struct Case {
    const char* packer;
    std::vector<int> answer;
    // SubdirChoice: 0 means never asked, 1 is the first item (without subdirectories), 2 the
    // second (with them). The question starts on the first item whatever the last answer was: in
    // the PKARC row a plain Enter turns 2 into 1.
    int choiceBefore;
    // "1" brings a second line for ARJ and RAR; the rows of the other packers have the flag set
    // too and still give one line.
    const char* addComment;
    std::vector<const char*> lines;
    int choiceAfter;
  } cases[] = {
      {"ARJ", {kKeyDown, kKeyEnter}, 0, "1",
       {"ARJ A -R -I1 C:\\ARCHIV\\TOOLS", "ARJ c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\TOOLS"}, 2},
      {"ARJ", {kKeyEnter}, 0, "", {"ARJ A -I1 C:\\ARCHIV\\TOOLS"}, 1},
      {"RAR", {kKeyDown, kKeyEnter}, 1, "1",
       {"RAR A -R C:\\ARCHIV\\TOOLS", "RAR c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\TOOLS"}, 2},
      {"LHA", {kKeyDown, kKeyEnter}, 0, "1", {"LHA A -R C:\\ARCHIV\\TOOLS"}, 2},
      {"PKARC", {kKeyEnter}, 2, "1", {"PKARC A C:\\ARCHIV\\TOOLS"}, 1},
      {"LIMIT", {kKeyDown, kKeyEnter}, 0, "1", {"LIMIT A -S C:\\ARCHIV\\TOOLS"}, 2},
      // Not asked: never asked in this run packs with subdirectories, else
      // the answer given last counts.
      {"PKZIP", {}, 0, "1", {"PKZIP -RP C:\\ARCHIV\\TOOLS"}, 0},
      {"PKZIP", {}, 1, "1", {"PKZIP C:\\ARCHIV\\TOOLS"}, 1},
      {"ARJ", {}, 2, "1",
       {"ARJ A -R -I1 C:\\ARCHIV\\TOOLS", "ARJ c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\TOOLS"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.packer) + " asked " + std::to_string(c.answer.size()));
    state.CurrentPacker = c.packer;
    state.SubdirChoice = c.choiceBefore;
    state.SubdirFlag = c.answer.empty() ? "0" : "1";
    state.settings.AddComment = c.addComment;
    state.settings.PackDir = "C:\\ARCHIV";
    // Starts from 1 so that the 7 checked below must come from this round.
    state.PackSubmenuChoice = 1;
    runner.tails.clear();
    backend.PushKeys(c.answer);
    backend.PushKeys({kKeyEnter, kKeyEnter, kKeyEsc});  // name, target, end message
    PackDirectory(P());
    // An empty script shows that no expected prompt was left out; a prompt too many would have
    // ended the run with ScriptExhausted.
    EXPECT_TRUE(backend.ScriptEmpty());
    std::vector<std::string> expected;
    for (const char* l : c.lines) expected.push_back(std::string("/C ") + l);
    EXPECT_EQ(runner.tails, expected);
    EXPECT_EQ(state.SubdirChoice, c.choiceAfter);
    // The line is built from the shared CommandPrefix.
    EXPECT_EQ(expected[0], "/C " + state.CurrentPacker + state.CommandPrefix + "C:\\ARCHIV\\TOOLS");
    EXPECT_EQ(state.PackSubmenuChoice, 7);
    EXPECT_TRUE(Shown("Packen beendet:  Weiter mit ESC-Taste"));
  }
  EXPECT_TRUE(fs::is_directory(Root() / "ARCHIV"));
}

TEST_F(PackDirectoryTest, Targets) {
  // A null typed accepts the proposed target, a null made has no directory to look for. The
  // backslash before the archive name is added only when it is missing: "C:\ARCHIV" and
  // "C:\ARCHIV\" both give C:\ARCHIV\TOOLS, and "C:\" gives C:\TOOLS.
  struct Case { const char* packDir; const char* typed; const char* line; const char* made; } cases[] = {
      {"C:\\ARCHIV", nullptr, "ARJ A -R -I1 C:\\ARCHIV\\TOOLS", "ARCHIV"},
      {"C:\\ARCHIV\\", nullptr, "ARJ A -R -I1 C:\\ARCHIV\\TOOLS", "ARCHIV"},
      {"C:\\", nullptr, "ARJ A -R -I1 C:\\TOOLS", nullptr},
      {"", nullptr, "ARJ A -R -I1 C:\\WORK\\TOOLS\\TOOLS", nullptr},  // the current directory
      {"C:\\ARCHIV", "c:\\neu", "ARJ A -R -I1 C:\\NEU\\TOOLS", "NEU"},  // typed in capitals
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packDir);
    runner.tails.clear();
    state.settings.PackDir = c.packDir;
    // Down and Enter choose packing with subdirectories, hence -R in each line; the last Enter
    // takes the name TOOLS.
    backend.PushKeys({kKeyDown, kKeyEnter, kKeyEnter});
    if (c.typed) Answer(c.typed); else backend.PushKey(kKeyEnter);
    backend.PushKey(kKeyEsc);
    PackDirectory(P());
    ASSERT_EQ(runner.tails.size(), 1u);
    EXPECT_EQ(runner.tails[0], std::string("/C ") + c.line);
    if (c.made) {
      EXPECT_TRUE(fs::is_directory(Root() / c.made));
    }
    EXPECT_FALSE(Shown("kann nicht angelegt werden"));
  }
  // The typed target lives in memory only.
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG"), "ARJ\r\n\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n1\r\n0\r\n0\r\n");
}

TEST_F(PackDirectoryTest, TargetThatCannotBeMadeIsNamedInTheWindowAndThePackerStillRuns) {
  WriteHost("DATEI", "not a directory");
  // Two ways to fail: FEHLT does not exist, and a missing parent is not made along with the last
  // directory; DATEI exists but is a file.
  for (const char* target : {"C:\\FEHLT\\NEU", "C:\\DATEI"}) {
    SCOPED_TRACE(target);
    runner.tails.clear();
    state.settings.PackDir = target;
    backend.PushKeys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc});
    PackDirectory(P());
    ASSERT_EQ(runner.tails.size(), 1u);
    // The directory that could not be made is a message, not a stop: the packer gets its usual
    // line with that target, and the submenu choice still moves on to 7.
    EXPECT_EQ(runner.tails[0], std::string("/C ARJ A -I1 ") + target + "\\TOOLS");
    EXPECT_TRUE(Shown(std::string("Das Zielverzeichnis ") + target + "\\ kann nicht angelegt werden."));
    EXPECT_EQ(state.PackSubmenuChoice, 7);
  }
  EXPECT_FALSE(HostExists("FEHLT"));
  EXPECT_EQ(ReadHost("DATEI"), "not a directory");
}

// Unlike a directory that merely cannot be made, a target that is no usable DOS path ends the
// operation: the box appears, then control returns with no run and the submenu choice still at 1.
TEST_F(PackDirectoryTest, UnusableTargetsAreRefusedBeforeAnythingIsMadeOrRun) {
  struct Case { const char* target; const char* reason; } cases[] = {
      {"C:\\MEIN ZIEL", "Ein Leerzeichen ist in DOS-Namen nicht erlaubt."},
      {"Q:\\X", "ungültiges Laufwerk"},
      {"C:C:\\TMP\\ZIEL", "Verzeichnis nicht gefunden"},
      {"C:\\A*B", "Verzeichnis nicht gefunden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    state.settings.PackDir = "C:\\ARCHIV";
    state.PackSubmenuChoice = 1;
    backend.PushKeys({kKeyEnter, kKeyEnter});
    // Answer empties the field, types the target and presses Enter itself, so one key is left for
    // the box.
    Answer(c.target);
    backend.PushKey(kKeyEnter);  // the box
    PackDirectory(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_TRUE(Shown(Cp("Ungültiges Ziel: ") + c.target));
    EXPECT_TRUE(Shown(Cp(c.reason)));
    EXPECT_EQ(state.PackSubmenuChoice, 1);
  }
  EXPECT_TRUE(runner.tails.empty());
  // Only what the tree held before: no "MEIN", "C:", "A*B" or "Q:" anywhere.
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(Root())) top.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before comparing; WORK below
  // holds a single entry and needs no sorting.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"WORK", "ZB"}));
  std::vector<std::string> work;
  for (const auto& e : fs::directory_iterator(Root() / "WORK")) work.push_back(e.path().filename().string());
  EXPECT_EQ(work, (std::vector<std::string>{"TOOLS"}));
}

// A target that is a link out of every drive, or a new directory to be made
// in one, is refused: nothing is made there, nothing runs.
TEST_F(PackDirectoryTest, TargetThatIsALinkOutOfTheDrivesIsRefused) {
  // A tree of its own, outside the directory that serves as drive C:.
  testing::TempTree outside;
  fs::create_directory_symlink(outside.root(), Root() / "RAUS");
  // The link itself, and a new directory below it. The second does not exist yet, so its place can
  // be judged only by following the link in its parent.
  for (const char* target : {"C:\\RAUS", "C:\\RAUS\\NEU"}) {
    SCOPED_TRACE(target);
    state.settings.PackDir = "C:\\ARCHIV";
    state.PackSubmenuChoice = 1;
    backend.PushKeys({kKeyEnter, kKeyEnter});
    Answer(target);
    backend.PushKey(kKeyEnter);  // the box
    PackDirectory(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_TRUE(Shown(Cp("Ungültiges Ziel: ") + target));
    EXPECT_TRUE(Shown(Cp("Das Verzeichnis liegt außerhalb aller Laufwerke.")));
  }
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_TRUE(fs::is_empty(outside.root()));
}

TEST_F(PackDirectoryTest, EndMessageNamesTheFirstFailedRun) {
  struct Case {
    // Exit codes handed to the runs in order. The first one that is not 0 decides the message:
    // {143, 1} names signal 15, not code 1. 128 + n is the shell's code for an end by signal n,
    // yet 255 is shown as a plain code.
    std::vector<int> results;  // pack, comment
    std::string shown;
  } cases[] = {
      {{0, 0}, "Packen beendet:  Weiter mit ESC-Taste"},
      {{0, 255}, "Packen mit Fehler beendet (Code 255):  Weiter mit ESC-Taste"},  // the comment failed
      {{2, 0}, "Packen mit Fehler beendet (Code 2):  Weiter mit ESC-Taste"},
      {{128 + 15, 1}, "Packen abgebrochen (Signal 15):  Weiter mit ESC-Taste"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    runner.tails.clear();
    runner.results = c.results;
    // ARJ with the comment flag makes two runs, so both results are used.
    state.settings.AddComment = "1";
    backend.PushKeys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc});
    PackDirectory(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(runner.tails.size(), 2u);  // the comment runs whatever the pack did
    EXPECT_TRUE(Shown(c.shown));
  }
}

TEST_F(PackDirectoryTest, ArchiveNameLongerThan8IsRefusedAndAnEmptyNameGivesTheNotice) {
  // The proposal is the directory's whole name; accepted, it is longer
  // than an archive name may be: the box names it and nothing runs.
  fs::create_directories(Root() / "WORK" / "WINDOWS.OLD");
  EnterDir("C:\\WORK\\WINDOWS.OLD");
  // With "0" the question is left out and the keys begin at the name prompt. No answer was given
  // earlier in this test, so packing includes subdirectories: the -R expected below.
  state.SubdirFlag = "0";
  backend.PushKeys({kKeyEnter});
  // The run ends in the box for want of keys, which leaves the box on the screen to be looked at.
  // The next call starts the operation again from the beginning and has a second Enter to close
  // the box.
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  // \x81 is ü in the DOS code page.
  EXPECT_TRUE(Shown("Ung\x81ltiger Archivname: WINDOWS.OLD"));
  backend.PushKeys({kKeyEnter, kKeyEnter});
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(runner.tails.empty());
  // Eight characters are taken as they are.
  state.PackSubmenuChoice = 1;
  // Three backspaces turn WINDOWS.OLD (11 characters) into "WINDOWS.", which is 8 with its dot;
  // the dot stays in the line.
  backend.PushKeys({video::kKeyBackspace, video::kKeyBackspace, video::kKeyBackspace, kKeyEnter, kKeyEnter, kKeyEsc});
  PackDirectory(P());
  ASSERT_EQ(runner.tails.size(), 1u);
  EXPECT_EQ(runner.tails[0], "/C ARJ A -R -I1 C:\\ARCHIV\\WINDOWS.");

  // In a root directory nothing is proposed; accepting that gives the
  // notice, and the screen of the operation's start is back.
  runner.tails.clear();
  state.PackSubmenuChoice = 1;
  EnterDir("C:\\");
  P().tk.ClearBox(1, 1, 80, 25, 7);
  P().tk.WriteAt(30, 12, "BEFORE");
  // The first Enter accepts the empty name, the second closes the notice.
  backend.PushKeys({kKeyEnter, kKeyEnter});
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  // WriteAt counts columns from 1, so 29 blanks, the 6 letters and 45 blanks fill the 80 columns.
  EXPECT_EQ(BufferRow(12), std::string(29, ' ') + "BEFORE" + std::string(45, ' '));
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_EQ(state.PackSubmenuChoice, 1);
  backend.PushKeys({kKeyEnter});
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  EXPECT_TRUE(Shown("kein \"Archivname\" angegeben"));
}

TEST_F(PackDirectoryTest, CancelsAndEmptyAnswersRunNothing) {
  // The answer to the subdirectory question is kept even when a later prompt is cancelled: 2 and 1
  // remain in the second and third case.
  struct Case { const char* what; std::vector<int> keys; int subdirChoice; } cases[] = {
      {"Esc in the subdirectory question", {kKeyDown, kKeyEsc}, 1},  // the preselected item is kept
      {"Esc in the name prompt", {kKeyDown, kKeyEnter, kKeyEsc}, 2},
      {"Esc in the target prompt", {kKeyEnter, kKeyEnter, kKeyEsc}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state.SubdirChoice = 0;
    backend.PushKeys(c.keys);
    PackDirectory(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(state.SubdirChoice, c.subdirChoice);
  }
  // An emptied target: the notice, then nothing.
  backend.PushKeys({kKeyEnter, kKeyEnter});
  Answer("");
  backend.PushKey(kKeyEnter);  // the notice
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_EQ(state.PackSubmenuChoice, 1);
  EXPECT_FALSE(HostExists("ARCHIV"));
  backend.PushKeys({kKeyEnter, kKeyEnter});
  Answer("");
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  EXPECT_TRUE(Shown("kein \"Verzeichnis\" angegeben"));
}

TEST_F(PackDirectoryTest, HelpTextsOfTheThreeQuestions) {
  struct Case { std::vector<int> keys; std::string text; } cases[] = {
      {{kKeyF1}, "ob diese mitgepackt werden sollen."},
      {{kKeyEnter, kKeyF1}, Cp("Sie müssen dem zu packenden Archiv einen Namen geben.")},
      {{kKeyEnter, kKeyEnter, kKeyF1}, "wohin Sie die Dateien Packen wollen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The keys pass the questions before the wanted one and then press F1; the help window,
    // waiting for a key, ends the run.
    backend.PushKeys(c.keys);
    EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
    EXPECT_TRUE(Shown(c.text));
    EXPECT_TRUE(Shown(" Hilfe "));
  }
}

TEST_F(PackDirectoryTest, PackerChoiceWhenNoneIsSet) {
  // Cancelled: nothing more is asked and nothing runs.
  state.CurrentPacker = "***";
  // An old status line to be overwritten: the same place must read "PACKER: PKZIP" once the choice
  // is made.
  P().tk.WriteAt(65, 25, "PACKER: ***");
  backend.PushKey(kKeyEsc);
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_EQ(state.CurrentPacker, "***");
  EXPECT_TRUE(runner.tails.empty());

  // The dialog, its help, then item 4 (PKZIP): the status line shows it at once.
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  EXPECT_TRUE(Shown(Cp(" Bitte Packer auswählen")));
  for (const char* item : {"ARJ-Packer", "LHA-Packer", "RAR-Packer", "PKZIP-Packer", "PKARC-Packer", "Limit-Packer"})
    EXPECT_TRUE(Shown(item)) << item;
  backend.PushKeys({kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  EXPECT_TRUE(Shown(Cp("Wählen Sie den gewünschten Packer aus,")));

  // An empty packer counts as none set, just as "***" does. Three times Down from the first item
  // reaches the fourth, PKZIP.
  state.CurrentPacker = "";
  backend.PushKeys({kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));  // now in the subdirectory question
  EXPECT_EQ(state.CurrentPacker, "PKZIP");
  // Columns 65 to 77 are exactly the 13 characters of the text.
  EXPECT_EQ(BufferRow(25, 65, 77), "PACKER: PKZIP");
  EXPECT_TRUE(Shown(" Wie packen "));
}

TEST_F(PackDirectoryTest, ChoiceItemsMapToTheSixPackers) {
  const char* names[] = {"ARJ", "LHA", "RAR", "PKZIP", "PKARC", "LIMIT"};
  for (int item = 1; item <= 6; ++item) {
    state.CurrentPacker = "***";
    // The dialog opens on item 1, so that one needs no Down and item 6 needs five.
    for (int i = 1; i < item; ++i) backend.PushKey(kKeyDown);
    backend.PushKey(kKeyEnter);
    ChoosePacker(P());
    EXPECT_EQ(state.CurrentPacker, names[item - 1]);
  }
  // Only the in-memory value changes.
  EXPECT_EQ(ReadHost("ZB/ZORBEL.CFG").substr(0, 5), "ARJ\r\n");
}

TEST_F(PackDirectoryTest, ARowThatIsOnlyReadPacksNothing) {
  // A hand-edited ZORBEL.CFG can name one as the standard packer.
  state.CurrentPacker = "TAR";
  // TAR is known but cannot pack. The box comes before any question, so this one Enter, which
  // closes it, is all the operation takes.
  backend.PushKey(kKeyEnter);
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("TAR-Archive werden nur aufgelistet und entpackt."));
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_FALSE(HostExists("ARCHIV"));
}

TEST_F(PackDirectoryTest, UnknownPackerIsRefusedByName) {
  state.CurrentPacker = "ZOO";
  // A name the program does not know is refused, unlike "***" and the empty name, which open the
  // choice.
  EXPECT_TRUE(RunsOutOfKeys(PackDirectory));
  EXPECT_TRUE(Shown("Unbekannter Packer: ZOO"));
  EXPECT_TRUE(Shown(" Fehler "));
  backend.PushKey(kKeyEnter);
  PackDirectory(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_FALSE(HostExists("ARCHIV"));
}

}  // namespace
}  // namespace zb
