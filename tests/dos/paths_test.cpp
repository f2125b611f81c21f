/*
 * Exercises the translation between DOS paths and host paths in both directions, against real
 * files in a temporary tree. The fixture tests share one layout under C: and check resolving,
 * listing, creating and changing directory; the Drives tests build their own bindings to see which
 * letter a host path belongs to. State carries forward inside a test: a current directory set
 * early decides how later relative paths resolve, so the order of calls matters.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/dos/names.h"

namespace zb::dos {
namespace {

using test::DosTree;

class Paths : public ::testing::Test, public DosTree {
 protected:
  // Runs after the DosTree constructor, so these files appear when the Dos object already exists.
  // GoogleTest builds a new fixture for each test, so nothing created here or in a test body
  // reaches the next one.
  void SetUp() override {
    tree.File("c/readme.txt", "r");
    tree.File("c/Tools/arj/ARJ.EXE", "x");
    tree.File("c/Tools/Makefile", "m");
    tree.Dir("c/My Documents/sub");
  }
  Dos& d() { return *dos; }
};

TEST_F(Paths, ResolveTable) {
  std::string err;
  ASSERT_TRUE(d().SetStartDirectory(tree.Path("c/Tools"), err)) << err;
  struct Case {
    std::string dos;
    int error;
    // The empty string stands for the drive's root. For a case with an error, this field and the
    // two after it are placeholders that the loop skips.
    const char* host;  // below <tree>/c
    std::string full;
    bool exists;
  };
  // The long name has a space and more than eight letters, so results show its alias even where
  // the case typed the long spelling.
  const std::string docs = "C:\\" + AliasOf("My Documents");
  // Relative cases start from C:\TOOLS, and surplus ".." steps stop at the root. A missing last
  // component still resolves, with exists false, so that a file can be created there; a missing or
  // non-directory component before it is kErrPathNotFound.
  const Case cases[] = {
      {"C:\\", kOk, "", "C:\\", true},
      {"C:", kOk, "/Tools", "C:\\TOOLS", true},
      {"", kOk, "/Tools", "C:\\TOOLS", true},
      {"c:\\tools\\ARJ\\arj.exe", kOk, "/Tools/arj/ARJ.EXE", "C:\\TOOLS\\ARJ\\ARJ.EXE", true},
      {"C:\\TOOLS\\ARJ\\", kOk, "/Tools/arj", "C:\\TOOLS\\ARJ", true},
      {"C:\\..\\..\\README.TXT", kOk, "/readme.txt", "C:\\README.TXT", true},
      {"..\\..\\..", kOk, "", "C:\\", true},
      {"ARJ\\.\\..\\MAKEFILE", kOk, "/Tools/Makefile", "C:\\TOOLS\\MAKEFILE", true},
      {"C:MAKEFILE", kOk, "/Tools/Makefile", "C:\\TOOLS\\MAKEFILE", true},
      {"C:/Tools/arj", kOk, "/Tools/arj", "C:\\TOOLS\\ARJ", true},
      {docs + "\\SUB", kOk, "/My Documents/sub", docs + "\\SUB", true},
      {"C:\\my documents\\sub", kOk, "/My Documents/sub", docs + "\\SUB", true},
      {"C:\\TOOLS\\zorbel.tmp ", kOk, "/Tools/zorbel.tmp", "C:\\TOOLS\\ZORBEL.TMP", false},
      {"C:\\ARCHIV\\TOOLS", kErrPathNotFound, "", "", false},
      {"C:\\README.TXT\\X", kErrPathNotFound, "", "", false},
      {"Q:\\", kErrInvalidDrive, "", "", false},
  };
  for (const auto& c : cases) {
    Resolved r = d().Resolve(c.dos);
    EXPECT_EQ(r.error, c.error) << c.dos;
    if (c.error) continue;
    EXPECT_EQ(r.host, tree.Path("c") + c.host) << c.dos;
    EXPECT_EQ(r.dosFull, c.full) << c.dos;
    EXPECT_EQ(r.exists, c.exists) << c.dos;
  }
}

// Every awkward host name is listed under a DOS name that resolves back to
// it, the same at every listing, and ToDos gives the same name.
TEST_F(Paths, OddHostNamesRoundTrip) {
  // "READ ME.TXT" and "read me.txt" differ only in case, so they check that two separate host
  // files don't end up under one DOS name.
  const char* odd[] = {"long file name.txt", "a;rm -rf x", "$(touch y)", "it's \"quoted\"", "price$.txt",
                       "\xff\xfe", "m\xc3\xbcll.txt", ".hidden", "two.dots.txt", "READ ME.TXT", "read me.txt",
                       "M\xc3\x9cLL.TXT", "\xc3\x84RGER.TXT"};
  for (const char* n : odd) tree.File(std::string("c/odd/") + n, n);
  std::map<std::string, std::string> first;
  for (int pass = 0; pass < 2; ++pass) {
    FindState s;
    // 3Fh sets all six DOS attribute bits, hidden and directory among them, so the search filters
    // out as little as possible.
    ASSERT_EQ(d().FindFirst("C:\\ODD\\*.*", 0x3F, s), kOk);
    std::map<std::string, std::string> seen;
    do {
      if (s.entry.name == "." || s.entry.name == "..") continue;
      EXPECT_TRUE(IsValid83(s.entry.name)) << s.entry.name;
      Resolved r = d().Resolve("C:\\ODD\\" + s.entry.name);
      ASSERT_EQ(r.error, kOk);
      ASSERT_TRUE(r.exists) << s.entry.name;
      seen[s.entry.name] = r.host;
      EXPECT_EQ(d().ToDos(r.host).value_or(""), "C:\\ODD\\" + s.entry.name);
    } while (d().FindNext(s) == kOk);
    // The map is keyed by DOS name: two files listed under the same one would leave it with 12
    // entries instead of 13.
    EXPECT_EQ(seen.size(), std::size(odd));
    if (pass == 0) first = seen;
    else EXPECT_EQ(seen, first);
  }
  // Distinct DOS names could still lead to the same host file, so each host path is looked up as
  // well.
  for (const char* n : odd) {
    bool found = false;
    for (const auto& [dosName, host] : first) found |= host == tree.Path(std::string("c/odd/") + n);
    EXPECT_TRUE(found) << n;
  }
}

TEST_F(Paths, CreatedNamesKeepTheirSpelling) {
  FileHandle h = 0;
  ASSERT_EQ(d().Create("C:\\BIN\\zorbel.cmt", h), kOk);
  d().Close(h);
  EXPECT_TRUE(tree.Exists("c/BIN/zorbel.cmt"));
  // An existing name matching regardless of case is used, not a second file.
  ASSERT_EQ(d().Create("C:\\BIN\\ZORBEL.CMT", h), kOk);
  d().Close(h);
  EXPECT_FALSE(tree.Exists("c/BIN/ZORBEL.CMT"));
  // CP437 letters become UTF-8 on the host.
  ASSERT_EQ(d().MkDir("C:\\\x8E" "NDERN"), kOk);
  // 8Eh is Ä in CP437, which UTF-8 writes as C3 84.
  EXPECT_TRUE(tree.Exists("c/\xc3\x84NDERN"));
  EXPECT_TRUE(d().Resolve("C:\\\x8E" "NDERN").exists);
  // A typed upper-case umlaut finds the host's lower-case one.
  tree.File("c/m\xc3\xbcll.txt");
  // 9Ah is Ü, while the host file has ü: case is ignored beyond ASCII too.
  EXPECT_EQ(d().Resolve("C:\\M\x9ALL.TXT").host, tree.Path("c/m\xc3\xbcll.txt"));
}

TEST_F(Paths, StartDirectoryAndChangeDir) {
  std::string err;
  EXPECT_FALSE(d().SetStartDirectory("/definitely/not/bound", err));
  EXPECT_NE(err.find("/definitely/not/bound"), std::string::npos);
  ASSERT_TRUE(d().SetStartDirectory(tree.Path("c/My Documents"), err));
  EXPECT_EQ(d().CurrentDirectory(), "C:\\" + AliasOf("My Documents"));
  EXPECT_EQ(d().ChangeDir("SUB"), kOk);
  EXPECT_EQ(d().CurrentDirectory(), "C:\\" + AliasOf("My Documents") + "\\SUB");
  // README.TXT exists but is a file, which gives the same error as a missing directory.
  EXPECT_EQ(d().ChangeDir("\\README.TXT"), kErrPathNotFound);
  EXPECT_EQ(d().ChangeDir("NOPE"), kErrPathNotFound);
  EXPECT_EQ(d().ChangeDir("..\\..\\.."), kOk);
  EXPECT_EQ(d().CurrentDirectory('c'), "C:\\");
  EXPECT_EQ(d().ChangeDriveAndDir("Q:\\"), kErrInvalidDrive);
  EXPECT_EQ(d().CurrentDrive(), 'C');
}

TEST(Drives, ProgramDirectoryGetsZAndLongestBindingWins) {
  test::TempTree t;
  t.File("prog/zorbel");
  t.Dir("data/inner/deep");
  Dos dos({{'C', t.Path("data"), ""}, {'D', t.Path("data/inner"), ""}}, t.Path("prog/zorbel"));
  ASSERT_NE(dos.Drive('Z'), nullptr);
  EXPECT_EQ(dos.Drive('Z')->hostDir, t.Path("prog"));
  EXPECT_EQ(dos.ProgramPath(), "Z:\\ZORBEL");
  // Both bindings contain this directory; C: would give C:\INNER\DEEP, but D: has the longer host
  // path and wins.
  EXPECT_EQ(dos.ToDos(t.Path("data/inner/deep")).value_or(""), "D:\\DEEP");
  std::string err;
  ASSERT_TRUE(dos.SetStartDirectory(t.Path("data/inner/deep"), err));
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\DEEP");
  EXPECT_EQ(dos.ToDos("/nowhere"), std::nullopt);

  // chdir with a drive letter changes that drive's directory only.
  ASSERT_EQ(dos.ChangeDrive('C'), kOk);
  EXPECT_EQ(dos.ChangeDir("D:\\"), kOk);
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  EXPECT_EQ(dos.CurrentDirectory('D'), "D:\\");
  EXPECT_EQ(dos.ChangeDriveAndDir("D:\\DEEP"), kOk);
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\DEEP");
  // D: is current here, yet "C:INNER" starts from C:'s own directory, still the root.
  EXPECT_EQ(dos.Resolve("C:INNER").host, t.Path("data/inner"));
  t.File("data/x.txt");
  // The drive letters decide, even though D:'s directory lies inside C:'s.
  EXPECT_EQ(dos.Rename("C:\\X.TXT", "D:\\X.TXT"), kErrNotSameDevice);

  // A program directory that a binding covers needs no Z:.
  Dos covered({{'C', t.root(), ""}}, t.Path("prog/zorbel"));
  EXPECT_EQ(covered.Drive('Z'), nullptr);
  EXPECT_EQ(covered.ProgramPath(), "C:\\PROG\\ZORBEL");
}

TEST(Drives, SymlinkedRootStillCoversItsRealPath) {
  test::TempTree t;
  t.Dir("real/sub");
  t.File("real/zorbel");
  ASSERT_EQ(symlink(t.Path("real").c_str(), t.Path("link").c_str()), 0);
  // C: is bound through the link but the start directory is given by its real path, so comparing
  // the two as plain text would find no match.
  Dos dos({{'C', t.Path("link"), ""}}, t.Path("link/zorbel"));
  std::string err;
  ASSERT_TRUE(dos.SetStartDirectory(t.Path("real/sub"), err)) << err;
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\SUB");
}

}  // namespace
}  // namespace zb::dos
