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

  // "1 " turns a one-character flag on, but not AskDescription. A packer
  // name is kept as it stands: PKZIPX is no PKZIP.
  Settings s = SettingsFromLines(
      ReadConfigLines(Lines({"PKZIPX", "", "", "", "", "", "10", "1 ", "0", "1 ", "1"})));
  EXPECT_EQ(s.StandardPacker, "PKZIPX");
  EXPECT_TRUE(FlagOn(s.AddComment));
  EXPECT_TRUE(FlagOn(s.ShowClock));
  EXPECT_FALSE(FlagOn(s.ConfirmActions));
  EXPECT_FALSE(FlagOn(s.AskDescription));
  EXPECT_TRUE(FlagOn(s.CountSubdirs));

  // Directories of 100 and 300 characters are kept whole: a path is used
  // as it stands or refused where it is used, never cut.
  const std::string hundred = "C:\\" + std::string(97, 'X'), long300 = "C:\\" + std::string(297, 'Y');
  auto lines = ReadConfigLines("ARJ\r\n" + hundred + "\r\n" + long300 + "\r\n" + long300 + "\r\n");
  const Settings whole = SettingsFromLines(lines);
  EXPECT_EQ(whole.UnpackDir, hundred);
  EXPECT_EQ(whole.PackDir, long300);
  EXPECT_EQ(whole.TempDir, long300);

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
  // Texts and lines of any length are written whole.
  std::string longLine(300, 'Y');
  std::string whole = RewriteConfig(Lines({"ARJ", longLine.c_str()}), 1, std::string(290, 'Z'));
  EXPECT_EQ(whole, std::string(290, 'Z') + "\r\n" + longLine + "\r\n");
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
  EXPECT_EQ(lines[0], std::string(1 << 20, 'M'));
  EXPECT_EQ(lines[1], "ARJ");
  // A rewrite of another line keeps it byte for byte.
  EXPECT_EQ(RewriteConfig(megaLine, 2, "LHA"), std::string(1 << 20, 'M') + "\r\nLHA\r\n");

  // NUL bytes and CR without LF are ordinary content and line ends.
  std::string odd("A\0B\rC", 5);
  EXPECT_EQ(ReadConfigLines(odd), (std::vector<std::string>{std::string("A\0B", 3), "C"}));
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// The file handed over in pieces of every size gives the same lines, the
// same answer to Exact, and ends the store at the same byte, as the whole.
TEST(LineStore, PiecesOfAnySizeGiveTheWholeFilesLines) {
  const std::string longLine(90, 'L');
  const struct {
    const char* name;
    std::string bytes;
    size_t maxLines;
    std::vector<std::string> lines;
    bool exact;
    size_t used;  // bytes that belong to the stored lines
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", 5, {"a", "b"}, true, 6},
      {"lone LF and CR", "a\nb\rc\r\n", 5, {"a", "b", "c"}, false, 7},
      {"CR LF at the store's end", "a\r\nb\r\nc\r\n", 2, {"a", "b"}, true, 6},
      {"lone CR at the store's end", "a\rb\r\n", 1, {"a"}, false, 2},
      {"CR at the file's end", "a\r", 5, {"a"}, false, 2},
      {"unfinished last line", "a\r\nb", 5, {"a", "b"}, false, 4},
      {"long line whole", longLine + "\r\nz\r\n", 1, {longLine}, true, 92},
      {"empty lines", "\r\n\r\n\r\n", 2, {"", ""}, true, 4},
      {"empty file", "", 5, {}, true, 0},
  };
  for (const auto& c : cases) {
    for (size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      LineStore store(c.maxLines);
      size_t used = 0;
      for (size_t at = 0; at < c.bytes.size() && !store.Full(); at += piece) {
        std::string_view part = std::string_view(c.bytes).substr(at, piece);
        used += store.Feed(part);
      }
      store.Finish();
      EXPECT_EQ(store.Lines(), c.lines);
      EXPECT_EQ(store.Exact(), c.exact);
      EXPECT_EQ(used, c.used);
    }
  }
}

}  // namespace
}  // namespace zb
