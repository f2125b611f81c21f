// The archive choice, the action menu, extraction, rename and delete, and
// the conversion into a self-extracting program, with the command lines
// they hand to the runner.
#include <cstring>

#include "archive/archive_commands.h"
#include "archive/fixture.h"
#include "core/help.h"
#include "core/operations.h"
#include "core/texts.h"

namespace zb {
namespace {

using testing::ArchiveFixture;
using testing::Records;
using video::kKeyEnter;
using video::kKeyEsc;
namespace fs = std::filesystem;

class ArchiveActionsTest : public ArchiveFixture {
 protected:
  // No directory or file was made anywhere, and the chosen archive is as it was.
  void ExpectNothingMadeAndArchiveUntouched() {
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), {}), 3);  // ARCHIV, WORK, ZB
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "ARCHIV"), {}), 1);
    EXPECT_EQ(ReadHost("ARCHIV/DATEN.ARJ"), "inhalt");
  }
};

TEST_F(ArchiveActionsTest, ChoiceSetsPackerStatusAndExtractionLine) {
  struct Case { const char* ext; const char* packer; const char* format; const char* line; } cases[] = {
      {"ARJ", "ARJ", "ARJ", "ARJ X -Y -VV C:\\WORK\\DATEN.ARJ C:\\WORK\\"},
      {"LZH", "LHA", "LHA", "LHA X C:\\WORK\\DATEN.LZH C:\\WORK\\"},
      {"RAR", "RAR", "RAR", "RAR X C:\\WORK\\DATEN.RAR C:\\WORK\\"},
      {"ZIP", "PKZIP", "ZIP", "PKUNZIP -d C:\\WORK\\DATEN.ZIP C:\\WORK\\"},
      {"ARC", "PKARC", "ARC", "PKXARC C:\\WORK\\DATEN.ARC C:\\WORK\\"},
      {"LIM", "LIMIT", "", "LIMIT e -s -dC:\\WORK\\ C:\\WORK\\DATEN.LIM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const std::string file = std::string("WORK/DATEN.") + c.ext;
    WriteHost(file, "x");
    runner.tails.clear();
    // Picker, action 1, the proposed target C:\WORK (it exists), end message.
    PickKeys('d');
    backend.PushKeys({kKeyEnter, kKeyEnter, kKeyEsc});
    ArchiveActions(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(state.CurrentPacker, c.packer);
    EXPECT_EQ(BufferRow(25, 65, 72 + static_cast<int>(strlen(c.packer))),
              std::string("PACKER: ") + c.packer);
    // What the extraction would meet is read first, in the same window, as
    // the packer's format (LIMIT extracts nothing here: no reader).
    const bool read = *c.format != 0;
    ASSERT_EQ(runner.tails.size(), read ? 2u : 1u);
    if (read) {
      EXPECT_EQ(runner.tails[0], std::string("/C KITENTRIES ") + c.format + " C:\\WORK\\DATEN." + c.ext +
                                     " C:\\WORK >C:\\ZB\\zorbel.lst");
    }
    EXPECT_EQ(runner.tails.back(), std::string("/C ") + c.line);
    EXPECT_EQ(state.settings.UnpackDir, "");  // emptied after the run
    EXPECT_TRUE(Shown("Entpacken beendet:  Weiter mit ESC-Taste"));
    fs::remove(Root() / file);
  }
}

TEST_F(ArchiveActionsTest, EscInPickerOrMenuChangesNothing) {
  WriteHost("WORK/DATEN.RAR", "x");
  WritePackerStatus(P());
  backend.PushKey(kKeyEsc);
  ArchiveActions(P());
  EXPECT_EQ(state.CurrentPacker, "ARJ");
  EXPECT_EQ(state.ArchivePath, "");
  EXPECT_EQ(BufferRow(25, 65, 75), "PACKER: ARJ");
  for (auto op : {ConvertToSfx, ListArchive}) {
    backend.PushKey(kKeyEsc);
    op(P());
  }
  EXPECT_TRUE(runner.tails.empty());

  // Esc in the action menu: the packer was taken, nothing runs.
  PickKeys('D');
  backend.PushKey(kKeyEsc);
  ArchiveActions(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_EQ(state.CurrentPacker, "RAR");
  EXPECT_EQ(BufferRow(25, 65, 75), "PACKER: RAR");
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_TRUE(HostExists("WORK/DATEN.RAR"));
}

TEST_F(ArchiveActionsTest, ExtractionTargets) {
  struct Case { const char* unpackDir; const char* answer; const char* target; const char* created; }
  cases[] = {
      {"", "", "C:\\WORK\\", nullptr},              // proposal taken as it is
      {"C:\\ZIEL", "", "C:\\ZIEL\\", "ZIEL"},        // the setting proposed, made
      {"", "C:\\NEU\\", "C:\\NEU\\", "NEU"},          // one final backslash dropped for mkdir
      {"", "C:\\", "C:\\", nullptr},                 // C: cannot be made; C:\ again
      {"", "c:\\klein", "C:\\KLEIN\\", "KLEIN"},     // typed letters in capitals
      {"", "C:\\A\\B", "C:\\A\\B\\", nullptr},       // a missing parent: mkdir fails quietly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Choose("ARCHIV/DATEN.ARJ");
    runner.tails.clear();
    state.settings.UnpackDir = c.unpackDir;
    if (*c.answer) AnswerKeys(30, c.answer); else backend.PushKey(kKeyEnter);
    backend.PushKey(kKeyEsc);
    ExtractArchive(P());
    ASSERT_EQ(runner.tails.size(), 2u);
    EXPECT_EQ(runner.tails[1], std::string("/C ARJ X -Y -VV C:\\ARCHIV\\DATEN.ARJ ") + c.target);
    if (c.created) {
      EXPECT_TRUE(fs::is_directory(Root() / c.created));
    }
    EXPECT_EQ(state.settings.UnpackDir, "");
  }
  EXPECT_FALSE(HostExists("A"));
}

TEST_F(ArchiveActionsTest, ExtractionEscOrEmptyAnswerRunsNothing) {
  Choose("WORK/DATEN.ARJ");
  P().tk.SaveScreen(2);
  state.settings.UnpackDir = "C:\\ZIEL";
  backend.PushKey(kKeyEsc);
  ExtractArchive(P());
  AnswerKeys(7, "");
  backend.PushKey(kKeyEnter);  // the notice
  ExtractArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("kein \"Verzeichnis\" angegeben"));
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_FALSE(HostExists("ZIEL"));
}

TEST_F(ArchiveActionsTest, RenameNoticesAndConfirmation) {
  struct Case {
    const char* confirm;
    std::vector<int> keys;  // after the prompt's answer
    const char* answer;     // nullptr: Esc in the prompt
    const char* shown;
    bool renamed;
    int submenuChoice;
  } cases[] = {
      {"1", {kKeyEnter}, nullptr, "gleicher \"NAME\" angegeben", false, 1},
      {"1", {kKeyEnter}, "DATEN", "gleicher \"NAME\" angegeben", false, 1},
      {"1", {kKeyEnter}, "", "kein \"Name\" angegeben", false, 1},
      {"1", {'N'}, "NEU", "Datei DATEN.ARJ in NEU.ARJ umbenennen ?", false, 7},
      {"1", {kKeyEnter, kKeyEsc}, "neu", "Die Datei : DATEN.ARJ wurde in NEU.ARJ umbenannt.. ", true, 1},
      {"0", {kKeyEsc}, "NEU", "wurde in NEU.ARJ umbenannt..", true, 1},
      {"", {kKeyEsc}, "NEU", "wurde in NEU.ARJ umbenannt..", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.confirm) + "/" + (c.answer ? c.answer : "Esc"));
    fs::remove(Root() / "ARCHIV" / "NEU.ARJ");
    Choose("ARCHIV/DATEN.ARJ", "inhalt");
    P().tk.SaveScreen(2);
    state.settings.ConfirmActions = c.confirm;
    state.PackSubmenuChoice = 1;
    if (c.answer) AnswerKeys(5, c.answer); else backend.PushKey(kKeyEsc);
    backend.PushKeys(c.keys);
    // The confirmation is the last picture when Nein ends it.
    RenameArchive(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(HostExists("ARCHIV/NEU.ARJ"), c.renamed);
    EXPECT_EQ(HostExists("ARCHIV/DATEN.ARJ"), !c.renamed);
    if (c.renamed) {
      EXPECT_EQ(ReadHost("ARCHIV/NEU.ARJ"), "inhalt");
    }
    EXPECT_EQ(state.PackSubmenuChoice, c.submenuChoice);
  }
}

TEST_F(ArchiveActionsTest, ExtractAndCopyRefuseUnusableTargets) {
  // The same rule as for packing: nothing is made, nothing runs, the
  // archive stays as it was.
  for (const char* target : {"C:\\MEIN ZIEL", "Q:\\X", "C:C:\\TMP\\ZIEL"}) {
    for (auto action : {ExtractArchive, CopyArchive}) {
      SCOPED_TRACE(target);
      Choose("ARCHIV/DATEN.ARJ", "inhalt");
      AnswerKeys(30, target);
      backend.PushKey(kKeyEnter);  // the box
      action(P());
      EXPECT_TRUE(backend.ScriptEmpty());
      EXPECT_TRUE(Shown(Cp("Ungültiges Ziel: ") + target));
      EXPECT_EQ(state.settings.UnpackDir, "");
    }
  }
  EXPECT_TRUE(runner.tails.empty());
  ExpectNothingMadeAndArchiveUntouched();
}

TEST_F(ArchiveActionsTest, RenameTakesAPlainNameOnly) {
  state.settings.ConfirmActions = "0";
  for (const char* name : {"..\\OBEN", "A*", "B?", "C:X", "SUB\\X", "A B", "X.Y", ".."}) {
    SCOPED_TRACE(name);
    Choose("ARCHIV/DATEN.ARJ", "inhalt");
    AnswerKeys(5, name);
    backend.PushKey(kKeyEnter);  // the box
    RenameArchive(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_TRUE(Shown(Cp("Ungültiger neuer Name: ") + name));
  }
  ExpectNothingMadeAndArchiveUntouched();
}

TEST_F(ArchiveActionsTest, RenameResultDisplay) {
  Choose("ARCHIV/DATEN.ARJ");
  state.settings.ConfirmActions = "0";
  AnswerKeys(5, "NEU");
  backend.PushKey(kKeyEsc);
  RenameArchive(P());
  const std::string text = "Die Datei : DATEN.ARJ wurde in NEU.ARJ umbenannt.. ";
  const int x = 1 + (80 - static_cast<int>(text.size())) / 2;
  EXPECT_EQ(BufferRow(18, x, x + static_cast<int>(text.size()) - 1), text);
  EXPECT_EQ(AttrAt(x, 18), 30);
  EXPECT_EQ(BufferRow(21, 48, 67), "Weiter mit ESC-Taste");
  EXPECT_EQ(AttrAt(48, 21), 31);
  ASSERT_EQ(backend.tones.size(), 1u);
  EXPECT_EQ(backend.tones[0], std::make_pair(220, 200));
  // The tone comes with the whole box already on the terminal.
  EXPECT_EQ(backend.shownAtTone[0].Text(18, x, x + static_cast<int>(text.size()) - 1), text);
  EXPECT_EQ(backend.shownAtTone[0].Text(21, 48, 67), "Weiter mit ESC-Taste");
}

TEST_F(ArchiveActionsTest, RenameRefusalsLeaveFilesAsTheyWere) {
  state.settings.ConfirmActions = "0";
  // A file of the new name exists: never replaced.
  Choose("ARCHIV/DATEN.ARJ", "alt");
  WriteHost("ARCHIV/NEU.ARJ", "andere");
  AnswerKeys(5, "NEU");
  backend.PushKey(kKeyEnter);
  RenameArchive(P());
  EXPECT_TRUE(Shown("Eine Datei NEU.ARJ gibt es dort schon."));
  EXPECT_EQ(ReadHost("ARCHIV/NEU.ARJ"), "andere");
  EXPECT_EQ(ReadHost("ARCHIV/DATEN.ARJ"), "alt");
  // The archive vanished since it was chosen.
  fs::remove(Root() / "ARCHIV" / "DATEN.ARJ");
  AnswerKeys(5, "ANDERS");
  backend.PushKey(kKeyEnter);
  RenameArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("DATEN.ARJ wurde nicht umbenannt:"));
  EXPECT_TRUE(Shown("Datei nicht gefunden"));
  EXPECT_FALSE(HostExists("ARCHIV/ANDERS.ARJ"));
  EXPECT_TRUE(backend.tones.empty());
}

TEST_F(ArchiveActionsTest, DeleteConfirmationHelpAndResult) {
  Choose("ARCHIV/DATEN.ARJ");
  state.settings.ConfirmActions = "1";
  // Nein keeps the archive; the submenu's bar goes to its last item.
  backend.PushKey('N');
  DeleteArchive(P());
  EXPECT_TRUE(HostExists("ARCHIV/DATEN.ARJ"));
  EXPECT_EQ(state.PackSubmenuChoice, 7);
  EXPECT_TRUE(Shown(Cp("Das Archiv DATEN.ARJ wirklich löschen ?")));
  // Hilfe shows its text and asks again; Ok deletes.
  backend.PushKeys({'H', kKeyEnter, 'O', kKeyEsc});
  DeleteArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_FALSE(HostExists("ARCHIV/DATEN.ARJ"));
  const std::string text = Cp("Die Datei : DATEN.ARJ wurde gelöscht.. ");
  EXPECT_NE(BufferRow(18).find(text), std::string::npos);
  EXPECT_EQ(BufferRow(21, 48, 67), "Weiter mit ESC-Taste");
}

// The real name of an aliased archive stays in sight on row 2 while its
// rename or deletion is asked about; an archive under its own name leaves
// the row as it was.
TEST_F(ArchiveActionsTest, RenameAndDeleteShowTheRealNameOfAnAlias) {
  WriteHost("ARCHIV/Jahresbericht 2023.zip", "z");
  const std::string alias = P().dos.ToDos((Root() / "ARCHIV" / "Jahresbericht 2023.zip").string()).value_or("");
  ASSERT_NE(alias.find('~'), std::string::npos) << alias;
  TakeArchivePath(P(), alias, PackerTable::Full);
  state.settings.ConfirmActions.assign(1, '1');
  const std::string before = BufferRow(2);
  backend.PushKey('N');
  DeleteArchive(P());
  EXPECT_TRUE(Shown(Cp("wirklich löschen ?")));
  EXPECT_NE(Row(2).find(" Datei: Jahresbericht 2023.zip "), std::string::npos) << Row(2);
  EXPECT_EQ(AttrAt(41, 2), 31);
  backend.PushKeys({'X', kKeyEnter, 'N'});  // new name X, Nein
  RenameArchive(P());
  EXPECT_TRUE(Shown("umbenennen ?"));
  EXPECT_NE(Row(2).find(" Datei: Jahresbericht 2023.zip "), std::string::npos) << Row(2);
  EXPECT_TRUE(HostExists("ARCHIV/Jahresbericht 2023.zip"));

  P().tk.WriteAt(1, 2, before);
  Choose("ARCHIV/DATEN.ARJ");
  backend.PushKey('N');
  DeleteArchive(P());
  EXPECT_EQ(Row(2), before);
}

TEST_F(ArchiveActionsTest, DeleteWithoutConfirmationAndOfAVanishedFile) {
  for (const char* confirm : {"0", ""}) {
    Choose("ARCHIV/DATEN.ARJ");
    state.settings.ConfirmActions = confirm;
    backend.PushKey(kKeyEsc);
    DeleteArchive(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_FALSE(HostExists("ARCHIV/DATEN.ARJ")) << confirm;
  }
  // Chosen, then gone: a message, no result display.
  backend.PushKey(kKeyEnter);
  DeleteArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown(Cp("DATEN.ARJ wurde nicht gelöscht:")));
  EXPECT_EQ(backend.tones.size(), 2u);  // only the two deletes beeped
}

TEST_F(ArchiveActionsTest, AFileThatTookTheChosenNameIsLeftAlone) {
  // Chosen, then another file put under the same name: every action says
  // so and does nothing, to either file.
  state.settings.ConfirmActions = "0";
  struct Case {
    std::string action;
    void (*run)(Program&);
    std::vector<int> keys;  // up to the action, then Enter for the box
  } cases[] = {
      {"Entpacken", ExtractArchive, {kKeyEnter}},
      {"Kopieren", CopyArchive, {}},
      {"Umbenennen", RenameArchive, {}},
      {Cp("Löschen"), DeleteArchive, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.action);
    Choose("ARCHIV/DATEN.ARJ", "gewählt");
    WriteHost("ARCHIV/ANDERE.ARJ", "andere");
    fs::rename(Root() / "ARCHIV" / "ANDERE.ARJ", Root() / "ARCHIV" / "DATEN.ARJ");
    // The copy reads the file it opens at once, so it looks before its prompt.
    if (c.run == RenameArchive) AnswerKeys(5, "NEU");
    backend.PushKeys(c.keys);
    backend.PushKey(kKeyEnter);
    c.run(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_TRUE(Shown(Cp("DATEN.ARJ ist nicht mehr die ausgewählte Datei:")));
    EXPECT_EQ(ReadHost("ARCHIV/DATEN.ARJ"), "andere");
  }
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_FALSE(HostExists("KOPIE/DATEN.ARJ"));
  EXPECT_FALSE(HostExists("ARCHIV/NEU.ARJ"));
}

TEST_F(ArchiveActionsTest, SfxLinesFollowTheExtension) {
  struct Case { const char* file; const char* line; } cases[] = {
      {"WORK/DATEN.ARJ", "/C ARJ y -je1 C:\\WORK\\DATEN.ARJ"},
      {"WORK/DATEN.LZH", "/C LHA s C:\\WORK\\DATEN.LZH"},
      {"WORK/DATEN.RAR", "/C RAR s C:\\WORK\\DATEN.RAR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteHost(c.file, "x");
    state.CurrentPacker = "RAR";  // the standard packer does not count
    WritePackerStatus(P());
    runner.tails.clear();
    PickKeys('D');
    backend.PushKey(kKeyEsc);
    ConvertToSfx(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    ASSERT_EQ(runner.tails.size(), 1u);
    EXPECT_EQ(runner.tails[0], c.line);
    EXPECT_EQ(BufferRow(25, 65, 75), "PACKER: RAR");  // the status line is not rewritten
    EXPECT_EQ(BufferRow(21, 20, 58), "Umpacken beendet:  Weiter mit ESC-Taste");
    fs::remove(Root() / c.file);
  }
}

TEST_F(ArchiveActionsTest, EndMessagesOfExtractionAndConversionTellFailures) {
  struct Case {
    void (*run)(Program&);
    int result;
    std::string shown;
  } cases[] = {
      {ExtractArchive, 1, "Entpacken mit Fehler beendet (Code 1):  Weiter mit ESC-Taste"},
      {ExtractArchive, CommandRunner::kNotRun, "Entpacken nicht gestartet:  Weiter mit ESC-Taste"},
      {ConvertToSfx, 128 + 2, "Umpacken abgebrochen (Signal 2):  Weiter mit ESC-Taste"},
      {ConvertToSfx, 0, "Umpacken beendet:  Weiter mit ESC-Taste"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteHost("WORK/DATEN.ARJ", "x");
    runner.tails.clear();
    // The extraction reads the archive first.
    runner.results = c.run == ExtractArchive ? std::vector<int>{0, c.result} : std::vector<int>{c.result};
    if (c.run == ExtractArchive) {
      Choose("WORK/DATEN.ARJ", "x");
      backend.PushKey(kKeyEnter);  // the proposed target
    } else {
      PickKeys('D');
    }
    backend.PushKey(kKeyEsc);
    c.run(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_EQ(runner.tails.size(), c.run == ExtractArchive ? 2u : 1u);
    EXPECT_TRUE(Shown(c.shown));
  }
}

// The extraction with what the kit's reader says it would meet.
class ExtractionEntriesTest : public ArchiveFixture {
 protected:
  void SetUp() override {
    ArchiveFixture::SetUp();
    WriteHost("ZIEL/EINS.TXT", "alt");
  }
  // Extracts DATEN.ARJ into C:\ZIEL with `keys` after the target, the
  // reader giving `records`; the lines that ran.
  std::vector<std::string> Extract(const char* confirm, const std::vector<std::string>& records,
                                   std::vector<int> keys) {
    look = Records(records);
    Choose("ARCHIV/DATEN.ARJ");
    state.settings.ConfirmActions = confirm;
    state.settings.UnpackDir = "C:\\ZIEL";
    runner.tails.clear();
    backend.PushKey(kKeyEnter);
    backend.PushKeys(keys);
    ExtractArchive(P());
    EXPECT_TRUE(backend.ScriptEmpty());
    EXPECT_FALSE(HostExists("ZB/zorbel.lst"));
    EXPECT_EQ(state.settings.UnpackDir, "");
    return runner.tails;
  }
  const std::string entries = "/C KITENTRIES ARJ C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL >C:\\ZB\\zorbel.lst";
  const std::string extract = "/C ARJ X -Y -VV C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\";
};

TEST_F(ExtractionEntriesTest, AsksOnceNamingEveryFileThatWouldBeReplaced) {
  const std::vector<std::string> two = {"FEINS.TXT", "REINS.TXT", "DSUB/", "FSUB/ZWEI.BIN", "RSUB/ZWEI.BIN", "FNEU.TXT"};
  std::vector<bool> confirmed;
  auto read = runner.onRun;
  runner.onRun = [&](const std::string& tail) {
    read(tail);
    confirmed.push_back(state.ReplaceConfirmed);
  };
  // Nein: nothing runs after the look (the question is the last picture).
  EXPECT_EQ(Extract("1", two, {'n'}), (std::vector<std::string>{entries}));
  EXPECT_TRUE(Shown(Cp("2 Dateien im Ziel würden ersetzt:")));
  EXPECT_TRUE(Shown("SUB/ZWEI.BIN"));
  EXPECT_TRUE(Shown("Ersetzen ?"));
  EXPECT_EQ(ReadHost("ZIEL/EINS.TXT"), "alt");
  // Ja: the packer runs, told that the user said Ja (ZB_REPLACE=1).
  EXPECT_EQ(Extract("1", two, {'j', kKeyEsc}), (std::vector<std::string>{entries, extract}));
  EXPECT_TRUE(Shown("Entpacken beendet:"));
  EXPECT_EQ(confirmed, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(state.ReplaceConfirmed);
  // Names of any characters, the first three and how many more.
  EXPECT_EQ(Extract("1", {"RA.TXT", "R\xC3\x9C" "bung.txt", "R\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt", "Reins.txt", "RSUB/X"},
                    {'n'}),
            (std::vector<std::string>{entries}));
  EXPECT_TRUE(Shown(Cp("5 Dateien im Ziel würden ersetzt:")));
  EXPECT_TRUE(Shown(Cp("Übung.txt")));
  EXPECT_TRUE(Shown("und 2 weitere"));
  // Nothing to replace, or confirmations off: no question.
  EXPECT_EQ(Extract("1", {"FNEU.TXT", "FSUB/NEU.BIN"}, {kKeyEsc}), (std::vector<std::string>{entries, extract}));
  EXPECT_EQ(Extract("0", {"FEINS.TXT", "REINS.TXT"}, {kKeyEsc}), (std::vector<std::string>{entries, extract}));
}

TEST_F(ExtractionEntriesTest, AnotherFileUnderTheNameAfterTheQuestionRunsNothing) {
  auto read = runner.onRun;
  runner.onRun = [&](const std::string& tail) {
    read(tail);
    WriteHost("ARCHIV/ANDERE.ARJ", "andere");
    fs::rename(Root() / "ARCHIV" / "ANDERE.ARJ", Root() / "ARCHIV" / "DATEN.ARJ");
  };
  EXPECT_EQ(Extract("1", {"FEINS.TXT", "REINS.TXT"}, {'j', kKeyEnter}), (std::vector<std::string>{entries}));
  EXPECT_TRUE(Shown(Cp("DATEN.ARJ ist nicht mehr die ausgewählte Datei:")));
  EXPECT_EQ(ReadHost("ZIEL/EINS.TXT"), "alt");
}

TEST_F(ExtractionEntriesTest, RefusalsNameTheEntryAndRunNothing) {
  const struct {
    std::vector<std::string> records;
    std::vector<std::string> shown;
  } cases[] = {
      {{"FEINS.TXT", "X..\\EVIL.TXT"}, {"..\\EVIL.TXT", Cp("käme außerhalb des Zielverzeichnisses zu liegen.")}},
      {{"FEINS.TXT", "Lok"}, {"ok", "ist ein Link."}},
      {{"Flnk/x.txt", std::string("Wlnk/x.txt\0lnk", 14)}, {"lnk/x.txt", "durch den symbolischen Link", "C:\\ZIEL\\lnk geschrieben."}},
      {{"EARJ-Archiv beschädigt (Prüfsumme eines Kopfes falsch)"},
       {Cp("sein Inhalt ist nicht vollständig lesbar:"), Cp("Prüfsumme eines Kopfes falsch")}},
      {{"Qunbekannt"}, {Cp("sein Inhalt ist nicht vollständig lesbar.")}},
  };
  for (const char* confirm : {"1", "0"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shown[0]);
      EXPECT_EQ(Extract(confirm, c.records, {kKeyEnter}), (std::vector<std::string>{entries}));
      EXPECT_TRUE(Shown("Das Archiv DATEN.ARJ wird nicht entpackt:"));
      for (const std::string& text : c.shown) EXPECT_TRUE(Shown(text)) << text;
    }
  }
  // The reader failing, or its listing missing (a directory took its name):
  // refused, never extracted unchecked.
  runner.results = {2};
  EXPECT_EQ(Extract("1", {"FEINS.TXT"}, {kKeyEnter}), (std::vector<std::string>{entries}));
  EXPECT_TRUE(Shown(Cp("sein Inhalt ist nicht vollständig lesbar")));
  runner.results.clear();
  runner.onRun = nullptr;
  EXPECT_EQ(Extract("1", {"FEINS.TXT"}, {kKeyEnter}), (std::vector<std::string>{entries}));
  EXPECT_TRUE(Shown(Cp("sein Inhalt ist nicht vollständig lesbar")));
  EXPECT_EQ(ReadHost("ZIEL/EINS.TXT"), "alt");
}

TEST_F(ArchiveActionsTest, ArchivesThatAreOnlyReadMakeNoSelfExtractor) {
  // The picker offers them, to say so; nothing runs, the packer stays.
  WriteHost("WORK/DATEN.TGZ", "x");
  state.CurrentPacker = "ARJ";
  PickKeys('D');
  backend.PushKey(kKeyEnter);
  ConvertToSfx(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("TAR-Archive werden nur aufgelistet und entpackt."));
  EXPECT_TRUE(Shown(Cp("Es wurde nichts ausgeführt.")));
  EXPECT_TRUE(runner.tails.empty());
  EXPECT_EQ(state.CurrentPacker, "ARJ");
}

TEST_F(ArchiveActionsTest, UnknownPackerIsRefused) {
  // An extension outside the table leaves CurrentPacker; one that has no
  // line for the operation runs nothing.
  Choose("WORK/DATEN.ZIP");
  EXPECT_EQ(state.CurrentPacker, "PKZIP");
  TakeArchivePath(P(), "C:\\WORK\\DATEN.ZIP", PackerTable::SfxOnly);
  EXPECT_EQ(state.CurrentPacker, "PKZIP");
  state.CurrentPacker = "ZOO";
  backend.PushKey(kKeyEnter);
  ExtractArchive(P());
  EXPECT_TRUE(backend.ScriptEmpty());
  EXPECT_TRUE(Shown("Unbekannter Packer: ZOO"));
  EXPECT_TRUE(runner.tails.empty());
}

}  // namespace
}  // namespace zb
