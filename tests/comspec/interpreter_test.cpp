#include "platform/comspec/interpreter.h"

#include <gtest/gtest.h>

#include "comspec/fixture.h"
#include "zcmd/kit_names.h"

namespace zb::comspec {
namespace {

using test::DosTree;

TEST(CommandTail, JoinsArgumentsAndNeverCuts) {
  EXPECT_EQ(JoinTail({"/C", "ARJ", "l", "X.ARJ"}), "/C ARJ l X.ARJ");
  EXPECT_EQ(JoinTail({"/C ARJ l X.ARJ"}), "/C ARJ l X.ARJ");
  std::string longLine = "/C ARJ A -I1 C:\\ARCHIV\\NAME " + std::string(200, 'X');
  EXPECT_EQ(JoinTail({longLine}), longLine);
}

TEST(CommandTail, CommandFollowsTheCSwitch) {
  EXPECT_EQ(CommandOfTail("/C ARJ l X"), " ARJ l X");
  EXPECT_EQ(CommandOfTail("/c dir"), " dir");
  EXPECT_EQ(CommandOfTail("  /C dir"), " dir");
  EXPECT_EQ(CommandOfTail("ARJ l X"), std::nullopt);
  EXPECT_EQ(CommandOfTail(""), std::nullopt);
}

TEST(SplitCommand, BlanksAndRedirection) {
  struct Case {
    std::string command;
    std::vector<std::string> words;
    std::optional<std::string> output;
    bool missing;
  } cases[] = {
      {"LHA A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  ", {"LHA", "A", "C:\\ARCHIV\\BRIEFE", "A.TXT", "B.TXT"}, {}, false},
      {"  ARJ   l\tX.ARJ ", {"ARJ", "l", "X.ARJ"}, {}, false},
      {"ARJ l X.ARJ >C:\\ZB\\zorbel.tmp", {"ARJ", "l", "X.ARJ"}, "C:\\ZB\\zorbel.tmp", false},
      {"ARJ l X.ARJ > OUT.TXT", {"ARJ", "l", "X.ARJ"}, "OUT.TXT", false},
      {">FIRST ARJ l >SECOND", {"ARJ", "l"}, "SECOND", false},
      {"ARJ l X.ARJ >", {"ARJ", "l", "X.ARJ"}, {}, true},
      {"   ", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SplitResult r = SplitCommand(c.command);
    EXPECT_EQ(r.words, c.words);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.missingOutput, c.missing);
  }
}

TEST(Classify, ByFormAlone) {
  struct Case {
    const char* word;
    WordKind kind;
  } cases[] = {
      {"-R", WordKind::kSwitch},
      {"-I1", WordKind::kSwitch},
      {"-v1440", WordKind::kSwitch},
      {"-je1", WordKind::kSwitch},
      {"-RP", WordKind::kSwitch},
      {"/X", WordKind::kSwitch},
      {"-zC:\\ZB\\zorbel.CMT", WordKind::kSwitchWithPath},
      {"-wc:\\TMP", WordKind::kSwitchWithPath},
      {"-wC:TMP", WordKind::kSwitch},    // drive-relative: not taken for a path
      {"-zzC:\\X", WordKind::kSwitch},  // more than one letter before the path
      {"C:\\ARCHIV\\TOOLS", WordKind::kDrivePath},
      {"a:BACKUP", WordKind::kDrivePath},
      {"C:", WordKind::kDrivePath},
      {"A", WordKind::kOther},
      {"SUB\\A.TXT", WordKind::kOther},
      {"1:X", WordKind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.word), c.kind) << c.word;
}

class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest() : interp(*t.dos, t.kit, zcmd::KitOnlyNames()) {}
  std::string C(const std::string& rel) const { return t.tree.Path("c/" + rel); }

  DosTree t;
  Interpreter interp;
};

TEST_F(InterpreterTest, TranslatesArguments) {
  t.tree.File("c/WORK/A.TXT");
  t.tree.File("c/WORK/lower.txt");
  t.tree.File("c/WORK/SUB/B.TXT");
  t.tree.File("c/WORK/long file name.text");
  t.tree.File("c/WORK/-minus.txt");
  t.tree.File("c/ZB/ZORBEL.CMT");
  t.tree.Dir("c/ARCHIV");
  t.tree.Dir("c/TMP");
  t.tree.Dir("c/Ziel");
  std::string alias = t.DosNameOf("C:\\WORK", "long file name.text");
  ASSERT_FALSE(alias.empty());
  ASSERT_NE(alias, "long file name.text");

  struct Case {
    std::string word, expected;
  } cases[] = {
      // Absolute: existing parts by their host names, new ones as typed.
      {"C:\\ARCHIV\\TOOLS", C("ARCHIV/TOOLS")},
      {"c:\\archiv\\Tools.zip", C("ARCHIV/Tools.zip")},
      {"C:\\ZIEL\\", C("Ziel/")},
      {"C:\\", C("")},
      {"C:\\TEMPzorbel.tmp", C("TEMPzorbel.tmp")},
      // Missing directories on the way stay in the path, never above the root.
      {"C:\\NEU\\ZIEL\\", C("NEU/ZIEL/")},
      {"C:\\NEU\\..\\..\\..\\X", C("X")},
      // Drive-relative: from that drive's current directory.
      {"a:BACKUP", t.tree.Path("a/BACKUP")},
      {"C:A.TXT", C("WORK/A.TXT")},
      // Existing relative names become relative host names.
      {"A.TXT", "A.TXT"},
      {"a.txt", "A.TXT"},
      {"LOWER.TXT", "lower.txt"},
      {alias, "long file name.text"},
      {"SUB\\B.TXT", "SUB/B.TXT"},
      {"SUB\\NEU.TXT", "SUB/NEU.TXT"},
      {"..\\ZB\\ZORBEL.CMT", C("ZB/ZORBEL.CMT")},
      // New plain names, command words and switches stay as they are.
      {"NEU.TXT", "NEU.TXT"},
      {"A", "A"},
      {"X", "X"},
      {"-R", "-R"},
      {"-I1", "-I1"},
      {"-v1440", "-v1440"},
      {"-je1", "-je1"},
      // A name that begins like a switch is a name when the entry exists.
      {"-MINUS.TXT", "-minus.txt"},
      {"-OTHER.TXT", "-OTHER.TXT"},
      // The path inside a switch.
      {"-zC:\\ZB\\zorbel.CMT", "-z" + C("ZB/ZORBEL.CMT")},
      {"-wC:\\TMP", "-w" + C("TMP")},
      // A drive without binding: left alone (Prepare refuses the command).
      {"Q:\\X", "Q:\\X"},
      {"-wQ:\\TMP", "-wQ:\\TMP"},
  };
  for (const Case& c : cases) EXPECT_EQ(interp.TranslateArgument(c.word), c.expected) << c.word;
}

TEST_F(InterpreterTest, HostNamesWithShellCharactersStayOneArgument) {
  const std::string hostile[] = {"a;rm -rf x", "$(touch y)", "`touch y`", "b c|d&e"};
  std::string command = "PKZIP C:\\ARCHIV\\NAME";
  for (const std::string& h : hostile) {
    t.tree.File("c/WORK/" + h);
    std::string name = t.DosNameOf("C:\\WORK", h);
    ASSERT_FALSE(name.empty()) << h;
    EXPECT_EQ(name.find(' '), std::string::npos) << name;  // it survives the split at blanks
    command += " " + name;
  }
  t.tree.File("prog/packers/PKZIP", "#!/bin/sh\n", 0755);
  Prepared p = interp.Prepare(command);
  ASSERT_TRUE(p.launch);
  std::vector<std::string> expected = {C("ARCHIV/NAME")};
  expected.insert(expected.end(), std::begin(hostile), std::end(hostile));
  EXPECT_EQ(p.launch->args, expected);
}

TEST_F(InterpreterTest, FindsProgramsInKitCurrentDirectoryAndPath) {
  t.tree.File("prog/packers/PKZIP", "#!/bin/sh\n", 0755);
  t.tree.File("c/BIN/PKZIP", "#!/bin/sh\n", 0755);
  t.tree.File("c/BIN/arj", "#!/bin/sh\n", 0755);
  t.tree.File("c/BIN/tool", "#!/bin/sh\n", 0755);
  t.tree.File("c/BIN/zip", "#!/bin/sh\n", 0755);
  t.tree.File("c/BIN/README", "text\n", 0644);
  t.tree.Dir("c/BIN/DIR");
  t.tree.File("c/WORK/tool", "#!/bin/sh\n", 0755);
  t.tree.File("c/WORK/pkzip", "#!/bin/sh\n", 0755);  // planted beside the kit's
  t.tree.File("c/WORK/limit", "#!/bin/sh\n", 0755);  // planted, none in the kit
  t.tree.File("c/WORK/kitentries", "#!/bin/sh\n", 0755);  // a kit program, missing from the kit
  t.tree.File("c/BIN/kitx", "#!/bin/sh\n", 0755);
  t.tree.File("c/OTHER/arj", "#!/bin/sh\n", 0755);
  t.tree.File("c/OTHER/zip", "#!/bin/sh\n", 0755);
  t.dos->SetEnv("PATH", "C:\\NOPE;C:\\BIN;C:\\OTHER");

  struct Case {
    const char* name;
    std::optional<std::string> host;
  } cases[] = {
      {"PKZIP", t.kit + "/PKZIP"},  // the kit comes before the current directory and PATH
      {"pkZip", t.kit + "/PKZIP"},
      {"TOOL", C("WORK/tool")},     // the current directory comes before PATH
      {"ZIP", C("BIN/zip")},        // the first PATH directory that has it
      {"LIMIT", std::nullopt},      // a packer name: the kit only, never the current directory
      {"Arj", std::nullopt},        // ... nor PATH
      {"KITENTRIES", std::nullopt},  // a program of the kit: the kit only as well
      {"kitx", std::nullopt},
      {"C:\\OTHER\\ARJ", C("OTHER/arj")},  // a path names its program
      {"..\\BIN\\ARJ", C("BIN/arj")},
      {"README", std::nullopt},     // not executable
      {"DIR", std::nullopt},        // a directory
      {"C:\\NOPE\\ARJ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(interp.FindProgram(c.name), c.host) << c.name;
}

TEST_F(InterpreterTest, PreparesTheLaunch) {
  t.tree.File("prog/packers/ARJ", "#!/bin/sh\n", 0755);
  t.tree.Dir("c/ZB");
  Prepared p = interp.Prepare(" arj l C:\\X.ARJ >C:\\ZB\\zorbel.tmp");
  ASSERT_TRUE(p.launch);
  EXPECT_EQ(p.launch->program, t.kit + "/ARJ");
  EXPECT_EQ(p.launch->args, (std::vector<std::string>{"l", C("X.ARJ")}));
  EXPECT_EQ(p.launch->output, C("ZB/zorbel.tmp"));
  EXPECT_EQ(p.launch->outputAsTyped, "C:\\ZB\\zorbel.tmp");
}

TEST_F(InterpreterTest, WhyNothingRuns) {
  t.tree.File("prog/packers/ARJ", "#!/bin/sh\n", 0755);
  struct Case {
    const char* command;
    std::string message;
    int status;
  } cases[] = {
      {"LIMIT l C:\\X.LIM", "Befehl oder Dateiname nicht gefunden\r\n", 1},
      {"ARJ l X >", "Syntaxfehler\r\n", 1},
      {"ARJ l X >Q:\\OUT", "Datei kann nicht angelegt werden: Q:\\OUT\r\n", 1},
      // A DOS path with no host form never reaches the packer, which would
      // make a file of that literal name.
      {"ARJ A -I1 Q:\\X\\NAME", "Ungültige Laufwerksangabe: Q:\\X\\NAME\r\n", 1},
      {"ARJ c -zQ:\\ZB\\zorbel.CMT C:\\X", "Ungültige Laufwerksangabe: -zQ:\\ZB\\zorbel.CMT\r\n", 1},
      {"ARJ X C:\\X.ARJ C:C:\\TMP\\ZIEL\\", "Ungültiger Pfad: C:C:\\TMP\\ZIEL\\\r\n", 1},
      {"ARJ X C:\\X.ARJ ZIEL\\A*B\\", "Ungültiger Pfad: ZIEL\\A*B\\\r\n", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Prepared p = interp.Prepare(c.command);
    EXPECT_FALSE(p.launch);
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.status, c.status);
  }
}

}  // namespace
}  // namespace zb::comspec
