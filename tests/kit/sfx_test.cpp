// The kit's self-extractor: the trailer, making a program, extracting with
// its safety rules.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/temp_tree.h"
#include "platform/kit/rar_format.h"
#include "platform/kit/sfx.h"

namespace zb::kit {
namespace {

using testing::TempTree;

// A RAR archive of stored files with any names, built from the format's
// blocks so that hostile names can be made.
std::string RarOf(const std::vector<std::pair<std::string, std::string>>& files) {
  // The order belongs to the format: marker, main header, then for each file its header directly
  // followed by its data, and the end block last.
  std::string out = std::string(rar::kMarker) + rar::MainHeader();
  for (const auto& [name, data] : files) {
    rar::Entry e;
    e.name = name;
    e.size = data.size();
    // Size and checksum describe the data as given here, so a test that changes a byte of the
    // finished archive gets data that no longer match their header.
    e.crc = rar::Crc32(0, data.data(), data.size());
    e.dosTime = rar::DosTime(1700000000);
    e.attributes = rar::kAttrArchive;
    out += rar::FileHeader(e) + data;
  }
  return out + rar::EndBlock();
}

// The program file a self-extractor would be: a stand-in stub, the archive,
// the trailer.
std::string ProgramOf(const std::string& archive) {
  std::string stub = "#!stub\n";
  // The trailer holds where the archive starts and how long it is: with the 7-byte stub and
  // "ARCHIVE" that is offset 7, size 7.
  return stub + archive + EncodeSfxTrailer({stub.size(), archive.size()});
}

struct Extraction {
  int status;
  std::string out, err;
  std::vector<std::string> asked;
};

// Puts the program into the tree, reads the trailer from its last bytes and extracts into target.
// The tree is the caller's, so a second call meets the files of the first one, or a link placed
// there beforehand. The same answer is given to each question about an existing file.
Extraction Extract(const TempTree& t, const std::string& program, bool answer = false) {
  t.File("prog.exe", program);
  t.Dir("target");
  int fd = open(t.Path("prog.exe").c_str(), O_RDONLY);
  std::string tail = program.substr(program.size() - kSfxTrailerSize);
  auto trailer = DecodeSfxTrailer(tail, program.size());
  EXPECT_TRUE(trailer);
  Extraction x;
  std::ostringstream out, err;
  x.status = ExtractSfx(fd, *trailer, t.Path("target"),
                        [&](const std::string& name) {
                          x.asked.push_back(name);
                          return answer;
                        },
                        out, err);
  close(fd);
  x.out = out.str();
  x.err = err.str();
  return x;
}

// Counts directories as well as files, so a leftover temporary file and an empty directory both
// change the figure.
size_t Count(const std::string& dir) {
  size_t n = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(dir); it != decltype(it)(); ++it) ++n;
  return n;
}

TEST(SfxTrailer, FoundOnlyWhenWholeAtTheEnd) {
  std::string program = ProgramOf("ARCHIVE");
  uint64_t size = program.size();
  auto tailOf = [](const std::string& p) { return p.substr(p.size() - kSfxTrailerSize); };
  auto t = DecodeSfxTrailer(tailOf(program), size);
  ASSERT_TRUE(t);
  EXPECT_EQ(program.substr(t->offset, t->size), "ARCHIVE");
  // One byte short, the last kSfxTrailerSize bytes begin one byte too early and lack the trailer's
  // end.
  std::string cut = program.substr(0, size - 1);
  EXPECT_FALSE(DecodeSfxTrailer(tailOf(cut), cut.size()));
  EXPECT_FALSE(DecodeSfxTrailer(tailOf(program), size + 1));  // something appended
  EXPECT_FALSE(DecodeSfxTrailer(std::string(kSfxTrailerSize, 'x'), 100));
}

TEST(SfxExtract, GivesBackTheTreeAndAsksBeforeReplacing) {
  TempTree t;
  std::string program = ProgramOf(RarOf({{"A.TXT", "alpha"}, {"SUB/DEEP/ü.txt", "umlaut"}}));
  Extraction x = Extract(t, program);
  EXPECT_EQ(x.status, kSfxOk) << x.err;
  EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
  EXPECT_EQ(t.Read("target/SUB/DEEP/ü.txt"), "umlaut");
  EXPECT_TRUE(x.asked.empty());

  t.File("target/A.TXT", "mine");
  x = Extract(t, program, false);
  EXPECT_EQ(x.status, kSfxOk);
  // Both files exist now and both are asked about, though ü.txt still has the same content as in
  // the archive.
  EXPECT_EQ(x.asked, (std::vector<std::string>{"A.TXT", "SUB/DEEP/ü.txt"}));
  EXPECT_EQ(t.Read("target/A.TXT"), "mine");
  x = Extract(t, program, true);
  EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
  // A.TXT, SUB, SUB/DEEP and ü.txt.
  EXPECT_EQ(Count(t.Path("target")), 4u);  // no temporary files left
}

TEST(SfxExtract, UnsafeNamesRefuseTheWholeArchive) {
  for (const char* bad : {"../evil", "/tmp/zbsfx-abs", "SUB/../../evil"}) {
    TempTree t;
    // The harmless file comes first: if names were checked one by one while writing, FIRST.TXT
    // would already lie in target when the bad name is met, and the count below would not be 0.
    Extraction x = Extract(t, ProgramOf(RarOf({{"FIRST.TXT", "1"}, {bad, "x"}})));
    EXPECT_EQ(x.status, kSfxFailed) << bad;
    EXPECT_NE(x.err.find("unsicheren Namen"), std::string::npos) << x.err;
    EXPECT_EQ(Count(t.Path("target")), 0u) << bad;
    // Both relative names lead here, beside target: "SUB/../../evil" goes down one level and up
    // two.
    EXPECT_FALSE(t.Exists("evil"));
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/zbsfx-abs"));
}

TEST(SfxExtract, NeverWritesThroughALinkInTheTarget) {
  TempTree t;
  t.Dir("outside");
  t.Dir("target");
  ASSERT_EQ(symlink(t.Path("outside").c_str(), t.Path("target/LINK").c_str()), 0);
  // The answer is yes, so the file stays out because of the link and not because a replacement was
  // declined.
  Extraction x = Extract(t, ProgramOf(RarOf({{"LINK/x.txt", "x"}, {"OK.TXT", "ok"}})), true);
  // Unlike an unsafe name, a link met in the target costs just the file behind it; OK.TXT still
  // comes out.
  EXPECT_EQ(x.status, kSfxPartly);
  EXPECT_NE(x.err.find("LINK/x.txt"), std::string::npos) << x.err;
  EXPECT_EQ(Count(t.Path("outside")), 0u);
  EXPECT_EQ(t.Read("target/OK.TXT"), "ok");
}

TEST(SfxExtract, DamagedDataLeavesNoHalfFile) {
  TempTree t;
  std::string archive = RarOf({{"GOOD.TXT", "good"}, {"BAD.TXT", std::string(5000, 'b')}});
  archive[archive.size() - 100] ^= 0x55;  // inside the data of BAD.TXT
  Extraction x = Extract(t, ProgramOf(archive));
  // The status is kSfxFailed even though GOOD.TXT comes out whole.
  EXPECT_EQ(x.status, kSfxFailed);
  EXPECT_NE(x.err.find("BAD.TXT"), std::string::npos) << x.err;
  EXPECT_EQ(t.Read("target/GOOD.TXT"), "good");
  EXPECT_EQ(Count(t.Path("target")), 1u);
}

TEST(SfxMake, WritesStubArchiveTrailerAndNeverReplaces) {
  TempTree t;
  std::string archive = RarOf({{"A.TXT", "alpha"}});
  t.File("stub", "#!stub\n", 0755);
  t.File("T.RAR", archive);
  std::ostringstream out, err;
  ASSERT_EQ(MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("T.EXE"), out, err), kSfxOk) << err.str();
  // Compared byte for byte, so the stub file above must hold the same text as the stub in
  // ProgramOf.
  EXPECT_EQ(t.Read("T.EXE"), ProgramOf(archive));
  EXPECT_EQ(t.Read("T.RAR"), archive);
  struct stat st {};
  ASSERT_EQ(stat(t.Path("T.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  t.File("OLD.EXE", "mine");
  EXPECT_EQ(MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("OLD.EXE"), out, err), kSfxFailed);
  EXPECT_EQ(t.Read("OLD.EXE"), "mine");

  // Cut short, damaged, or no archive at all: a message, and no program.
  struct Case {
    const char* name;
    // CUT.RAR loses its last ten bytes; CRC.RAR keeps its length and has the ninth byte from the
    // end replaced.
    std::string content;
  } cases[] = {{"CUT.RAR", archive.substr(0, archive.size() - 10)},
               {"CRC.RAR", archive.substr(0, archive.size() - 9) + "X" + archive.substr(archive.size() - 8)},
               {"TEXT.RAR", "no archive"}};
  for (const auto& c : cases) {
    t.File(c.name, c.content);
    std::ostringstream o, e;
    EXPECT_EQ(MakeSfx(t.Path("stub"), t.Path(c.name), t.Path("NEW.EXE"), o, e), kSfxFailed) << c.name;
    EXPECT_NE(e.str().find("kein Programm erstellt"), std::string::npos) << e.str();
    EXPECT_FALSE(t.Exists("NEW.EXE"));
  }
  EXPECT_EQ(Count(t.root()), 7u);  // stub, T.RAR, T.EXE, OLD.EXE and the three: no temporary files
}

}  // namespace
}  // namespace zb::kit
