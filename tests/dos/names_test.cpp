#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
      {"", false},          {"\x84NDERN", false},  {"\x8eNDERN", true},   {"M\x9aLL.TXT", true},
      {"\x80\x90\x8f\x92\x99\xa5.\x9a", true},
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
  // A host name absent from the list yields a value no table expects, so the comparison fails with
  // a readable message.
  return "?";
}

TEST(Names, ShownAndAliased) {
  // The aliases are part of what users and command lines rely on: pinned.
  auto names = AssignDosNames({"readme.txt", "Makefile", "long file name.txt", "a;b", "price$", "it's",
                               "say\"hi\"", "archive.tar.gz", ".bashrc", "\xff\xfe.bin", "m\xc3\xbcll.txt",
                               "verylongname", "x.html", "M\xc3\x9cLL.TXT", "\xc3\x84RGER.TXT", "m\xc3\x9cll.doc",
                               "M\xc3\x9cLLEIMER.TXT", "\x9a.TXT", "\xc3\x9c\xe2\x82\xac.TXT"});
  struct Case {
    const char* host;
    const char* dos;
  } cases[] = {
      {"readme.txt", "README.TXT"},        {"Makefile", "MAKEFILE"},     {"long file name.txt", "LO4471~1.TXT"},
      {"a;b", "AB3735~1"},                 {"price$", "PR7F72~1"},       {"it's", "IT'S"},
      {"say\"hi\"", "SAA87C~1"},           {"archive.tar.gz", "ARB129~1.GZ"}, {".bashrc", "BA68CA~1"},
      {"\xff\xfe.bin", "C53A~1.BIN"},      {"m\xc3\xbcll.txt", "ML0A37~1.TXT"}, {"verylongname", "VE932D~1"},
      {"x.html", "X4DC0~1.HTM"},
      // capitals of CP437 are capitals: shown as themselves, in CP437
      {"M\xc3\x9cLL.TXT", "M\x9aLL.TXT"},    {"\xc3\x84RGER.TXT", "\x8eRGER.TXT"},
      {"m\xc3\x9cll.doc", "M\x9aLL.DOC"},
      // too long, not UTF-8, or with a character CP437 lacks: aliased
      {"M\xc3\x9cLLEIMER.TXT", "ML4F34~1.TXT"}, {"\x9a.TXT", "09D4~1.TXT"}, {"\xc3\x9c\xe2\x82\xac.TXT", "F68C~1.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosOf(names, c.host), c.dos) << c.host;
  for (const auto& n : names) EXPECT_TRUE(IsValid83(n.dos)) << n.dos;
}

// Ages for AssignDosNames: the position in `order`, oldest first.
AgeOf AgesInOrder(std::vector<std::string> order) {
  // Captured by copy because the returned callable outlives the parameter. A host not in the list
  // gets the index order.size(), which makes it the youngest.
  return [order](const std::string& host) {
    auto it = std::find(order.begin(), order.end(), host);
    return Age{it - order.begin(), 0};
  };
}

TEST(Names, ANameThatAppearsLaterNeverTakesAShownName) {
  // Names that want the same DOS name: both spellings of README.TXT, a host
  // name that looks like another's alias, and two names whose aliases
  // collide (BE0498~1.TXT). Whichever order they appear in, every name
  // keeps what it was shown as before the next one came.
  const std::vector<std::string> group = {"readme.txt", "README.TXT", "re5d2c~1.txt",
                                          "bericht 63.txt", "bericht 229.txt", "long file name.txt"};
  std::vector<std::string> order = group;
  std::sort(order.begin(), order.end());
  int orders = 0;
  do {
    SCOPED_TRACE(::testing::PrintToString(order));
    std::map<std::string, std::string> shown;
    // The directory grows by one name per step, from the oldest alone to all six. Ages come from
    // the full order, so a name's age stays the same between steps.
    for (size_t k = 1; k <= order.size(); ++k) {
      std::vector<std::string> present(order.begin(), order.begin() + k);
      auto names = AssignDosNames(present, AgesInOrder(order));
      std::set<std::string> unique;
      for (const auto& n : names) {
        EXPECT_TRUE(IsValid83(n.dos)) << n.dos;
        EXPECT_TRUE(unique.insert(n.dos).second) << n.dos;
        // emplace leaves an existing entry alone, so it->second stays the name from the host's
        // first appearance and later steps are compared with that.
        auto [it, added] = shown.emplace(n.host, n.dos);
        EXPECT_EQ(it->second, n.dos) << n.host << " shifted when " << present.back() << " appeared";
      }
    }
    // The first of the two colliding names keeps BE0498~1.TXT.
    auto first = std::find_first_of(order.begin(), order.end(), group.begin() + 3, group.begin() + 5);
    EXPECT_EQ(shown[*first], "BE0498~1.TXT");
    // Picks whichever of the two colliding names came second. Its stem and extension equal the
    // first one's, so only the number moves on to ~2.
    EXPECT_EQ(shown[*first == group[3] ? group[4] : group[3]], "BE0498~2.TXT");
  } while (std::next_permutation(order.begin(), order.end()) && ++orders < 120);
}

// Neighbours with similar names, even one already spelled JAHRES~1.ZIP, must not change the alias.
TEST(Names, AliasDependsOnTheNameAlone) {
  EXPECT_EQ(AliasOf("Jahresbericht 2023.zip"), "JAE032~1.ZIP");
  EXPECT_EQ(DosOf(AssignDosNames({"Jahresbericht 2023.zip"}), "Jahresbericht 2023.zip"), "JAE032~1.ZIP");
  EXPECT_EQ(DosOf(AssignDosNames({"Jahresbericht 2023.zip", "Jahresbericht 2022.zip", "Jahr.zip", "JAHRES~1.ZIP"}),
                  "Jahresbericht 2023.zip"),
            "JAE032~1.ZIP");
  // Later aliases of one name: the readable letters give way to the number.
  EXPECT_EQ(AliasOf("Jahresbericht 2023.zip", 2), "JAE032~2.ZIP");
  // The stem stays within eight characters by losing characters on the left. "~10" takes three,
  // leaving five of JAE032: AE032. "~12345" takes six, leaving only 32.
  EXPECT_EQ(AliasOf("Jahresbericht 2023.zip", 10), "AE032~10.ZIP");
  EXPECT_EQ(AliasOf("Jahresbericht 2023.zip", 100), "E032~100.ZIP");
  EXPECT_EQ(AliasOf("Jahresbericht 2023.zip", 12345), "32~12345.ZIP");
}

// These names start alike and none fits 8.3 as it stands, so uniqueness rests on the derived
// characters and the number.
TEST(Names, ManyAliasesStayEightThree) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 2000; ++i) hosts.push_back("document number " + std::to_string(i) + ".text");
  auto names = AssignDosNames(hosts);
  std::set<std::string> seen;
  for (const auto& n : names) {
    EXPECT_TRUE(IsValid83(n.dos)) << n.dos;
    EXPECT_TRUE(seen.insert(n.dos).second) << n.dos;
  }
  // Sorted by host name whatever order the host lists them in.
  EXPECT_EQ(AssignDosNames({"readme.txt", "readme file.txt", "README.TXT"})[0].host, "README.TXT");
}

// Input bytes are CP437 and the result is UTF-8, so one byte may become two or three. The trailing
// blank is dropped.
TEST(Names, DosToHostName) {
  EXPECT_EQ(DosToHostName("ZORBEL.TMP "), "ZORBEL.TMP");
  EXPECT_EQ(DosToHostName("\x8E" "NDERN.TXT"), "\xc3\x84NDERN.TXT");  // Ä
  EXPECT_EQ(DosToHostName("\xE1"), "\xc3\x9f");                      // ß
  EXPECT_EQ(DosToHostName("\xB0"), "\xe2\x96\x91");                  // light shade
}

}  // namespace
}  // namespace zb::dos
