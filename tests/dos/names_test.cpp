#include <gtest/gtest.h>

#include <set>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::dos {
namespace {

TEST(Names, Valid83) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true}, {"MAKEFILE", true},   {"A", true},          {"12345678.123", true},
      {"~1.TXT", true},     {"A-B_C.{}", true},   {"123456789", false}, {"A.1234", false},
      {"NAME.", false},     {".PROFILE", false},  {"A.B.C", false},     {"A B", false},
      {"A;B", false},       {"A$B", false},       {"A\"B", false},      {"readme", false},
      {"", false},          {"\x84NDERN", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValid83(c.name), c.valid) << c.name;
}

TEST(Names, MatchPattern) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true}, {"*.*", "MAKEFILE", true},  {"*.ARJ", "DATEN.ARJ", true},
      {"*.arj", "DATEN.ARJ", true}, {"*.ARJ", "DATEN.ZIP", false}, {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},  {"DAT??.*", "DATEN.ARJ", true}, {"DAT??.*", "DAT.ARJ", true},
      {"DAT?.*", "DATEN.ARJ", false}, {"A*B.TXT", "AXYZ.TXT", true}, {"*.*", ".", true},
      {"*.*", "..", true},         {"*.ARJ", "..", false},       {"zorbel.cfg", "ZORBEL.CFG", true},
      {"ZORBEL.CFG", "ZORBEL.CF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

std::string DosOf(const std::vector<DirName>& names, const std::string& host) {
  for (const auto& n : names)
    if (n.host == host) return n.dos;
  return "?";
}

TEST(Names, ShownAndAliased) {
  auto names = AssignDosNames({"readme.txt", "Makefile", "long file name.txt", "a;b", "price$", "it's",
                               "say\"hi\"", "archive.tar.gz", ".bashrc", "\xff\xfe.bin", "m\xc3\xbcll.txt",
                               "verylongname", "x.html"});
  struct Case {
    const char* host;
    const char* dos;
  } cases[] = {
      {"readme.txt", "README.TXT"},      {"Makefile", "MAKEFILE"},   {"long file name.txt", "LONGFI~1.TXT"},
      {"a;b", "AB~1"},                   {"price$", "PRICE~1"},      {"it's", "IT'S"},
      {"say\"hi\"", "SAYHI~1"},          {"archive.tar.gz", "ARCHIV~1.GZ"}, {".bashrc", "BASHRC~1"},
      {"\xff\xfe.bin", "~1.BIN"},        {"m\xc3\xbcll.txt", "MLL~1.TXT"}, {"verylongname", "VERYLO~1"},
      {"x.html", "X~1.HTM"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosOf(names, c.host), c.dos) << c.host;
  for (const auto& n : names) EXPECT_TRUE(IsValid83(n.dos)) << n.dos;
}

TEST(Names, CaseDuplicatesAndCollisions) {
  // Both spellings of README.TXT are aliased; the alias skips a real name
  // and counts in host-name order.
  auto names = AssignDosNames({"readme.txt", "README.TXT", "readme~1.txt", "readme file.txt"});
  EXPECT_EQ(DosOf(names, "readme~1.txt"), "README~1.TXT");
  EXPECT_EQ(DosOf(names, "README.TXT"), "README~2.TXT");
  EXPECT_EQ(DosOf(names, "readme file.txt"), "README~3.TXT");
  EXPECT_EQ(DosOf(names, "readme.txt"), "README~4.TXT");
  // Sorted by host name whatever order the host lists them in.
  EXPECT_EQ(AssignDosNames({"readme.txt", "readme file.txt", "README.TXT", "readme~1.txt"})[0].host, "README.TXT");
}

TEST(Names, ManyAliasesStayEightThree) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 120; ++i) hosts.push_back("document number " + std::to_string(i) + ".text");
  auto names = AssignDosNames(hosts);
  std::set<std::string> seen;
  for (const auto& n : names) {
    EXPECT_TRUE(IsValid83(n.dos)) << n.dos;
    EXPECT_TRUE(seen.insert(n.dos).second) << n.dos;
  }
  EXPECT_EQ(DosOf(names, "document number 0.text"), "DOCUME~1.TEX");
  EXPECT_EQ(seen.count("DOCUM~10.TEX"), 1u);
  EXPECT_EQ(seen.count("DOCU~100.TEX"), 1u);
}

TEST(Names, DosToHostName) {
  EXPECT_EQ(DosToHostName("ZORBEL.TMP "), "ZORBEL.TMP");
  EXPECT_EQ(DosToHostName("\x8E" "NDERN.TXT"), "\xc3\x84NDERN.TXT");  // Ä
  EXPECT_EQ(DosToHostName("\xE1"), "\xc3\x9f");                      // ß
  EXPECT_EQ(DosToHostName("\xB0"), "\xe2\x96\x91");                  // light shade
}

}  // namespace
}  // namespace zb::dos
