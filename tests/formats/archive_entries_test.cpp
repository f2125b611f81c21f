// The names of archives that the real packers made, as the reader before an
// extraction gives them, and names that would land outside the target.
#include "formats/archive_entries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/rar/rar_writer.h"

#include "fixture.h"

namespace zb::kit {
namespace {

using test::Quoted;
using test::Sh;

class ArchiveEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("src/EINS.TXT", "eins");
    tree.File("src/SUB/ZWEI.BIN", "zwei");
  }
  std::vector<std::string> Names(const std::string& archive) {
    std::vector<std::string> names;
    std::string error;
    EXPECT_TRUE(ReadArchiveEntries(tree.Path(archive), names, error)) << archive << ": " << error;
    return names;
  }
  std::string Bytes(const std::string& rel) {
    std::ifstream in(tree.Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(tree.Path(rel), std::ios::binary) << bytes;
  }
  std::string In(const std::string& command) { return "cd " + Quoted(tree.Path("src")) + " && " + command; }

  zb::testing::TempTree tree;
};

TEST_F(ArchiveEntries, NamesOfArchivesTheRealPackersMade) {
  struct Case {
    const char* archive;
    const char* command;  // run in src/, the archive one level up
    std::vector<std::string> names;
  } cases[] = {
      {"T.ARJ", "arj a -r -y ../T.ARJ EINS.TXT SUB/ZWEI.BIN >/dev/null", {"EINS.TXT", "SUB/ZWEI.BIN"}},
      {"T.ZIP", "zip -qr ../T.ZIP EINS.TXT SUB", {"EINS.TXT", "SUB/", "SUB/ZWEI.BIN"}},
      {"T.ARC", "arc a ../T.ARC EINS.TXT >/dev/null", {"EINS.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ASSERT_EQ(Sh(In(c.command)).status, 0);
    EXPECT_EQ(Names(c.archive), c.names);
  }
}

TEST_F(ArchiveEntries, LinkEntriesAreListedApart) {
  // zip -y stores the symbolic link as one.
  ASSERT_EQ(Sh(In("ln -s /tmp lnk && zip -qy ../T.ZIP EINS.TXT lnk")).status, 0);
  std::vector<std::string> names, links;
  std::string error;
  ASSERT_TRUE(ReadArchiveEntries(tree.Path("T.ZIP"), names, links, error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{"EINS.TXT"});
  EXPECT_EQ(links, std::vector<std::string>{"lnk"});
}

TEST_F(ArchiveEntries, NamesOfTheKitsOwnLhaAndRarArchives) {
  // Written from inside src/, as the adapters run the writers.
  test::LhaTree lha;
  lha.tree.File("src/EINS.TXT", "eins");
  lha.tree.File("src/SUB/ZWEI.BIN", "zwei");
  lha.Pack("T.LZH", {"EINS.TXT", "SUB/ZWEI.BIN"});
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ReadArchiveEntries(lha.tree.Path("T.LZH"), names, error)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"EINS.TXT", "SUB/ZWEI.BIN"}));

  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here) && chdir(tree.Path("src").c_str()) == 0);
  std::ostringstream out, err;
  const int status = AddToRar(tree.Path("T.RAR"), {"EINS.TXT", "SUB/ZWEI.BIN"}, out, err);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(Names("T.RAR"), (std::vector<std::string>{"EINS.TXT", "SUB/ZWEI.BIN"}));
}

TEST_F(ArchiveEntries, HandMadeNamesComeAsStored) {
  // The name in an ARJ header changed to a DOS "..\" path (its CRC no longer
  // fits; the reader does not need it), and a zip entry "../X".
  ASSERT_EQ(Sh(In("arj a -y ../T.ARJ EINS.TXT >/dev/null")).status, 0);
  std::string arj = Bytes("T.ARJ");
  const size_t at = arj.find("EINS.TXT");
  ASSERT_NE(at, std::string::npos);
  arj.replace(at, 8, "..\\E.TXT");
  Put("EVIL.ARJ", arj);
  EXPECT_EQ(Names("EVIL.ARJ"), (std::vector<std::string>{"..\\E.TXT"}));
  ASSERT_EQ(Sh("python3 -c \"import zipfile; z = zipfile.ZipFile('" + tree.Path("EVIL.ZIP") +
               "', 'w'); z.writestr('OK.TXT', 'a'); z.writestr('../X.TXT', 'b'); z.close()\"")
                .status,
            0);
  EXPECT_EQ(Names("EVIL.ZIP"), (std::vector<std::string>{"OK.TXT", "../X.TXT"}));
}

TEST_F(ArchiveEntries, WhatIsNoArchiveOrIsCutShortIsAnError) {
  ASSERT_EQ(Sh(In("arj a -y ../T.ARJ EINS.TXT SUB/ZWEI.BIN >/dev/null")).status, 0);
  const std::string arj = Bytes("T.ARJ");
  Put("CUT.ARJ", arj.substr(0, arj.size() / 2));
  Put("NOISE.ZIP", std::string(300, '\x55'));
  Put("EMPTY.ARC", "");
  for (const char* file : {"CUT.ARJ", "NOISE.ZIP", "EMPTY.ARC", "MISSING.ARJ"}) {
    std::vector<std::string> names;
    std::string error;
    EXPECT_FALSE(ReadArchiveEntries(tree.Path(file), names, error)) << file;
    EXPECT_FALSE(error.empty()) << file;
  }
  // The byte readers on their own: a header that claims more than is there.
  std::vector<std::string> names;
  std::string error;
  EXPECT_FALSE(ArjEntries(arj.substr(0, 40), names, error));
  EXPECT_FALSE(ArcEntries(std::string("\x1a\x02" "ABC", 5), names, error));
}

}  // namespace
}  // namespace zb::kit
