#include "config/config_file.h"

#include <gtest/gtest.h>

namespace zb {
namespace {

std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

TEST(ConfigReader, FieldsFlagsAndLimits) {
  // A file of only 4 lines: the four texts are set, every flag is off.
  Settings four = SettingsFromLines(ReadConfigLines(Lines({"ARJ", "C:\\AUS", "C:\\EIN", "C:\\TMP"})));
  EXPECT_EQ(four.StandardPacker, "ARJ");
  EXPECT_EQ(four.UnpackDir, "C:\\AUS");
  EXPECT_EQ(four.PackDir, "C:\\EIN");
  EXPECT_EQ(four.TempDir, "C:\\TMP");
  EXPECT_FALSE(FlagOn(four.ShowClock));
  EXPECT_TRUE(four.CountSubdirs.empty());

  // "1 " turns a one-character flag on, but not AskDescription.
  Settings s = SettingsFromLines(
      ReadConfigLines(Lines({"PKZIPX", "", "", "", "", "", "10", "1 ", "0", "1 ", "1"})));
  EXPECT_EQ(s.StandardPacker, "PKZIP");
  EXPECT_TRUE(FlagOn(s.AddComment));
  EXPECT_TRUE(FlagOn(s.ShowClock));
  EXPECT_FALSE(FlagOn(s.ConfirmActions));
  EXPECT_FALSE(FlagOn(s.AskDescription));
  EXPECT_TRUE(FlagOn(s.CountSubdirs));

  // A 100-character line 2: the store keeps 80, UnpackDir 60.
  std::string longLine(100, 'X');
  auto lines = ReadConfigLines("ARJ\r\n" + longLine + "\r\n");
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(SettingsFromLines(lines).UnpackDir, std::string(60, 'X'));

  // An empty file gives one empty line; more than 50 lines are not stored.
  EXPECT_EQ(ReadConfigLines("").size(), 1u);
  std::string many;
  for (int i = 0; i < 60; ++i) many += "L\r\n";
  EXPECT_EQ(ReadConfigLines(many).size(), 50u);
}

TEST(ConfigReader, LineEnds) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd", true), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n", false), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitLines("", false).size(), 0u);
}

TEST(ConfigWriter, ReplacesOneLineAndNeverGrows) {
  std::string eleven = Lines({"ARJ", "C:\\A", "C:\\B", "", "reserved five", "reserved six", "1", "1", "1", "0", "0"});
  std::string out = RewriteConfig(eleven, 3, "C:\\NEU");
  EXPECT_EQ(out, Lines({"ARJ", "C:\\A", "C:\\NEU", "", "reserved five", "reserved six", "1", "1", "1", "0", "0"}));

  // A 4-line file stays at 4 lines: line 7 cannot be written.
  std::string four = Lines({"ARJ", "", "", ""});
  EXPECT_EQ(RewriteConfig(four, 7, "1"), four);
  // An empty file stays empty.
  EXPECT_EQ(RewriteConfig("", 1, "ARJ"), "");
  // Texts and lines are cut to 80 characters.
  std::string longLine(100, 'Y');
  std::string cut = RewriteConfig(Lines({"ARJ", longLine.c_str()}), 1, std::string(90, 'Z'));
  EXPECT_EQ(cut, std::string(80, 'Z') + "\r\n" + std::string(80, 'Y') + "\r\n");
  // A last line without CR LF gets one.
  EXPECT_EQ(RewriteConfig("A\r\nB", 1, "C"), "C\r\nB\r\n");
}

TEST(ConfigWriter, KeepsLinesBeyondTheStore) {
  std::string file;
  for (int i = 1; i <= 120; ++i) file += "line" + std::to_string(i) + "\r\n";
  file += "tail without end";
  std::string out = RewriteConfig(file, 100, "changed");
  EXPECT_NE(out.find("line99\r\nchanged\r\nline101\r\n"), std::string::npos);
  EXPECT_NE(out.find("line120\r\ntail without end"), std::string::npos);
  EXPECT_EQ(RewriteConfig(file, 101, "x"), file);
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

TEST(ConfigFile, HugeFilesKeepEveryLineAndTheStoresLimits) {
  std::string tenThousand;
  for (int i = 0; i < 10000; ++i) tenThousand += "line" + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadConfigLines(tenThousand).size(), kReaderLines);
  std::string out = RewriteConfig(tenThousand, 2, "X");
  EXPECT_EQ(SplitLines(out, false).size(), 10000u);
  EXPECT_NE(out.find("line0\r\nX\r\nline2\r\n"), std::string::npos);
  EXPECT_NE(out.find("line9999\r\n"), std::string::npos);

  std::string megaLine = std::string(1 << 20, 'M') + "\r\nARJ\r\n";
  auto lines = ReadConfigLines(megaLine);
  EXPECT_EQ(lines[0], std::string(80, 'M'));
  EXPECT_EQ(lines[1], "ARJ");
  EXPECT_EQ(RewriteConfig(megaLine, 2, "LHA"), std::string(80, 'M') + "\r\nLHA\r\n");

  // NUL bytes and CR without LF are ordinary content and line ends.
  std::string odd("A\0B\rC", 5);
  EXPECT_EQ(ReadConfigLines(odd), (std::vector<std::string>{std::string("A\0B", 3), "C"}));
}

}  // namespace
}  // namespace zb
