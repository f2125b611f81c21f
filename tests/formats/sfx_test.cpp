// The kit's self-extractor and RAR reader: the trailer, making a program,
// extracting with its safety rules, the listing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <sstream>

#include "common/temp_tree.h"
#include "formats/archive_extract.h"
#include "kit/messages.h"
#include "kit/archive_listing.h"
#include "formats/rar/rar_format.h"
#include "formats/sfx.h"
#include "formats/temp_output.h"

namespace zb::kit {
namespace {

using testing::TempTree;

// A RAR archive of stored files with any names, built from the format's
// blocks so that hostile names can be made.
std::string RarOf(const std::vector<std::pair<std::string, std::string>>& files) {
  // Names go into the headers unchecked. Each file is its header followed directly by its plain
  // bytes, with the checksum taken over them, so the archive is sound in all but its names.
  std::string out = std::string(rar::kMarker) + rar::MainHeader();
  for (const auto& [name, data] : files) {
    rar::Entry e;
    e.name = name;
    e.size = data.size();
    e.crc = rar::Crc32(0, data.data(), data.size());
    // The fixed time lets the listing test work out the date it expects in each row.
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
  // The trailer records where the archive starts and how long it is. The stub has 7 bytes, so for
  // the archive "ARCHIVE" it holds offset 7 and size 7.
  return stub + archive + EncodeSfxTrailer({stub.size(), archive.size()});
}

// What one run gave back: its status, its two text streams and the names it asked about. The last
// stays empty if the caller brought its own ask function.
struct Extraction {
  int status;
  std::string out, err;
  std::vector<std::string> asked;
};

// Writes program to prog.exe, finds the archive by the trailer and extracts it into target. Files
// already in target stay, so a second call meets those of the first. The argument answer counts
// only when options has no ask function.
Extraction Extract(const TempTree& t, const std::string& program, bool answer = false,
                   ExtractOptions options = {}) {
  t.File("prog.exe", program);
  t.Dir("target");
  int fd = open(t.Path("prog.exe").c_str(), O_RDONLY);
  std::string tail = program.substr(program.size() - kSfxTrailerSize);
  auto trailer = DecodeSfxTrailer(tail, program.size());
  EXPECT_TRUE(trailer);
  Extraction x;
  std::ostringstream out, err;
  if (!options.ask) {
    // The function refers to x and answer, which live in this call; options is a copy of the
    // caller's, so it does not outlast them.
    options.ask = [&](const std::string& name) {
      x.asked.push_back(name);
      return answer;
    };
  }
  x.status =
      ExtractArchive({fd, trailer->offset, trailer->size}, t.Path("target"), options, ExtractNotesTo(out, err));
  close(fd);
  x.out = out.str();
  x.err = err.str();
  return x;
}

size_t Count(const std::string& dir) {
  size_t n = 0;
  // Counts files, directories and links at every depth. The iterator does not follow links to
  // directories, so what lies behind a link is not counted.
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
  std::string cut = program.substr(0, size - 1);
  // With the last byte gone the tail starts one byte too early, so nothing in it is where a
  // trailer has it.
  EXPECT_FALSE(DecodeSfxTrailer(tailOf(cut), cut.size()));
  // The tail itself is whole here, and only the file size is one too large. The decoder therefore
  // has to compare offset and size with the length of the file.
  EXPECT_FALSE(DecodeSfxTrailer(tailOf(program), size + 1));  // something appended
  EXPECT_FALSE(DecodeSfxTrailer(std::string(kSfxTrailerSize, 'x'), 100));
}

TEST(SfxExtract, GivesBackTheTreeAndAsksBeforeReplacing) {
  TempTree t;
  std::string program = ProgramOf(RarOf({{"A.TXT", "alpha"}, {"SUB/DEEP/ü.txt", "umlaut"}}));
  Extraction x = Extract(t, program);
  EXPECT_EQ(x.status, kExtractOk) << x.err;
  EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
  EXPECT_EQ(t.Read("target/SUB/DEEP/ü.txt"), "umlaut");
  EXPECT_TRUE(x.asked.empty());

  t.File("target/A.TXT", "mine");
  x = Extract(t, program, false);
  EXPECT_EQ(x.status, kExtractOk);
  // Each file that exists is asked about, in the order of the archive. Declining is no error: the
  // status stays kExtractOk and the file keeps its content.
  EXPECT_EQ(x.asked, (std::vector<std::string>{"A.TXT", "SUB/DEEP/ü.txt"}));
  EXPECT_EQ(t.Read("target/A.TXT"), "mine");
  x = Extract(t, program, true);
  EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
  // The four are A.TXT, SUB, SUB/DEEP and ü.txt.
  EXPECT_EQ(Count(t.Path("target")), 4u);  // no temporary files left
}

TEST(SfxExtract, UnsafeNamesRefuseTheWholeArchive) {
  // One name climbs out at once, one is absolute, and one goes into SUB first and then climbs two
  // levels, ending beside target like the first.
  for (const char* bad : {"../evil", "/tmp/zbsfx-abs", "SUB/../../evil"}) {
    TempTree t;
    Extraction x = Extract(t, ProgramOf(RarOf({{"FIRST.TXT", "1"}, {bad, "x"}})));
    EXPECT_EQ(x.status, kExtractFailed) << bad;
    EXPECT_NE(x.err.find("unsicheren Namen"), std::string::npos) << x.err;
    // FIRST.TXT has a good name and comes first, yet it must not be there either. So all names
    // have to be checked before the first file is written.
    EXPECT_EQ(Count(t.Path("target")), 0u) << bad;
    EXPECT_FALSE(t.Exists("evil"));
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/zbsfx-abs"));
}

TEST(SfxExtract, NeverWritesThroughALinkInTheTarget) {
  TempTree t;
  t.Dir("outside");
  t.Dir("target");
  ASSERT_EQ(symlink(t.Path("outside").c_str(), t.Path("target/LINK").c_str()), 0);
  // The answer is yes to everything, so x.txt cannot be missing merely because a question was
  // declined.
  Extraction x = Extract(t, ProgramOf(RarOf({{"LINK/x.txt", "x"}, {"OK.TXT", "ok"}})), true);
  // A link in the way costs only the entry that would pass through it; OK.TXT, which comes later,
  // is still extracted.
  EXPECT_EQ(x.status, kExtractPartly);
  EXPECT_NE(x.err.find("LINK/x.txt"), std::string::npos) << x.err;
  EXPECT_EQ(Count(t.Path("outside")), 0u);
  EXPECT_EQ(t.Read("target/OK.TXT"), "ok");
}

TEST(SfxExtract, DamagedDataLeavesNoHalfFile) {
  TempTree t;
  std::string archive = RarOf({{"GOOD.TXT", "good"}, {"BAD.TXT", std::string(5000, 'b')}});
  archive[archive.size() - 100] ^= 0x55;  // inside the data of BAD.TXT
  Extraction x = Extract(t, ProgramOf(archive));
  // The changed byte leaves all sizes as they were, so only the checksum can show the damage, and
  // that is known once the data has been read. GOOD.TXT was finished before and stays; BAD.TXT may
  // leave neither itself nor a temporary file.
  EXPECT_EQ(x.status, kExtractFailed);
  EXPECT_NE(x.err.find("BAD.TXT"), std::string::npos) << x.err;
  EXPECT_EQ(t.Read("target/GOOD.TXT"), "good");
  EXPECT_EQ(Count(t.Path("target")), 1u);
}

// The reader of kitx: without paths, replacing without a question, and
// with every checksum tested before anything is written.
TEST(RarReader, WithoutPathsEveryFileGoesStraightIntoTheTarget) {
  TempTree t;
  t.Dir("target");
  t.File("target/A.TXT", "mine");
  ExtractOptions flat;
  flat.keepPaths = false;
  // With an ask function of its own the test makes the false passed to Extract irrelevant, and
  // A.TXT is replaced.
  flat.ask = [](const std::string&) { return true; };
  Extraction x = Extract(t, ProgramOf(RarOf({{"SUB/DEEP/ü.txt", "umlaut"}, {"A.TXT", "alpha"}})), false, flat);
  EXPECT_EQ(x.status, kExtractOk) << x.err;
  EXPECT_EQ(t.Read("target/ü.txt"), "umlaut");
  EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
  // Just the two files: neither SUB nor DEEP may be made.
  EXPECT_EQ(Count(t.Path("target")), 2u);
}

TEST(RarReader, TestingFirstADamagedArchiveWritesNothing) {
  TempTree t;
  std::string archive = RarOf({{"GOOD.TXT", "good"}, {"BAD.TXT", std::string(5000, 'b')}});
  archive[archive.size() - 100] ^= 0x55;
  ExtractOptions tested;
  tested.testFirst = true;
  Extraction x = Extract(t, ProgramOf(archive), false, tested);
  EXPECT_EQ(x.status, kExtractFailed);
  EXPECT_NE(x.err.find("Prüfsumme von BAD.TXT falsch - nichts ausgepackt"), std::string::npos) << x.err;
  // Unlike in the run without testFirst above, GOOD.TXT is missing too, because the test of the
  // whole archive comes before the first write.
  EXPECT_EQ(Count(t.Path("target")), 0u);
}

TEST(RarReader, AUnixLinkIsNamedAndSkippedAndTheRestExtracted) {
  // A sound link entry: host Unix, mode S_IFLNK, its target as the data.
  const std::string to = "/tmp/zbsfx-link-target";
  rar::Entry link;
  link.name = "lnk";
  link.size = to.size();
  link.crc = rar::Crc32(0, to.data(), to.size());
  std::string header = rar::FileHeader(link);
  header[15] = 3;  // host OS
  const uint32_t mode = 0120777;
  // The mode goes in with its lowest byte first: 0120777 is 0xA1FF, so bytes 28 to 31 become FF A1
  // 00 00.
  for (int i = 0; i < 4; ++i) header[28 + i] = static_cast<char>(mode >> (8 * i));
  // The header checksum is the low 16 bits of a CRC-32 over everything after the checksum field
  // itself. It has to be computed after the changes above, or the entry would count as damaged and
  // not as a link.
  const uint32_t crc = rar::Crc32(0, header.data() + 2, header.size() - 2);
  header[0] = static_cast<char>(crc);
  header[1] = static_cast<char>(crc >> 8);
  // A.TXT, the link, B.TXT.
  std::string archive = RarOf({{"A.TXT", "alpha"}});
  // The end block is taken off so that the link can follow A.TXT. The second archive loses its
  // marker and main header instead and brings the end block for the whole.
  archive.resize(archive.size() - rar::EndBlock().size());
  archive += header + to + RarOf({{"B.TXT", "beta"}}).substr(std::string(rar::kMarker).size() + rar::MainHeader().size());
  for (bool testFirst : {false, true}) {
    TempTree t;
    ExtractOptions options;
    options.testFirst = testFirst;
    Extraction x = Extract(t, ProgramOf(archive), false, options);
    // A skipped link makes the result partial in both modes; with testFirst it must not stop the
    // extraction as damage would.
    EXPECT_EQ(x.status, kExtractPartly) << x.err;
    EXPECT_NE(x.err.find("lnk: weder Datei noch Verzeichnis - ausgelassen"), std::string::npos) << x.err;
    EXPECT_EQ(x.err.find("Prüfsumme"), std::string::npos) << x.err;
    EXPECT_EQ(t.Read("target/A.TXT"), "alpha");
    EXPECT_EQ(t.Read("target/B.TXT"), "beta");
    EXPECT_FALSE(t.Exists("target/lnk"));
  }
  EXPECT_FALSE(std::filesystem::exists(to));
}

TEST(RarReader, ListsSizesDatesNamesAndATotal) {
  TempTree t;
  std::string archive = RarOf({{"ü.txt", "umlaut"}, {"zeile\nbruch", "n"}, {"SUB/B.BIN", std::string(3000, 'b')}});
  auto list = [&](const std::string& bytes, std::string& out, std::string& err) {
    t.File("L.RAR", bytes);
    int fd = open(t.Path("L.RAR").c_str(), O_RDONLY);
    std::ostringstream o, e;
    // A plain archive has no stub before it, so the range starts at 0 and covers the whole file.
    int status = ListArchive({fd, 0, bytes.size()}, "L.RAR", o, e);
    close(fd);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out, err;
  ASSERT_EQ(list(archive, out, err), kExtractOk) << err;
  time_t when = 1700000000;
  struct tm tm {};
  localtime_r(&when, &tm);
  char date[32];
  // The format ends after the minutes and their colon, so the seconds are left unchecked. Local
  // time is used for the expected date.
  strftime(date, sizeof date, "%d.%m.%Y  %H:%M:", &tm);
  // The total is 6 + 1 + 3000 = 3007 bytes. The line break in a name must appear as a question
  // mark, or one entry could pass for two rows.
  for (std::string row : {"         6  " + std::string(date), std::string("  ü.txt\n"), std::string("  zeile?bruch\n"),
                          std::string("      3000  "), std::string("  SUB/B.BIN\n"),
                          std::string("\n      3007  3 Dateien, 0 Verzeichnisse\n")}) {
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  }
  EXPECT_EQ(out.rfind("Archiv L.RAR\n", 0), 0u) << out;

  // The last 1000 bytes include the end block and part of the 3000 bytes of B.BIN.
  EXPECT_EQ(list(archive.substr(0, archive.size() - 1000), out, err), kExtractFailed);
  EXPECT_NE(err.find("L.RAR ist beschädigt"), std::string::npos) << err;
  EXPECT_EQ(list("no archive", out, err), kExtractFailed);
  EXPECT_NE(err.find("kein ZIP-, LHA- oder RAR-Archiv"), std::string::npos) << err;
}

// A file being extracted is made in the target's directory by descriptor;
// a signal that ends the extractor still removes it, and leaves it once it
// is forgotten (renamed to its name).
TEST(SfxExtract, ASignalRemovesTheFileBeingWritten) {
  for (bool forget : {false, true}) {
    TempTree t;
    t.Dir("target");
    // The signal is raised in a child so that the test itself survives and can look at what is
    // left.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int dir = open(t.Path("target").c_str(), O_RDONLY | O_DIRECTORY);
      // _exit ends the child without the cleanup that belongs to the test program. The codes 3 and
      // 4 tell a file that could not be made from a signal that did not end the process.
      if (CreateTemporaryAt(dir, ".half.tmp", 0600) < 0) _exit(3);
      if (forget) ForgetTemporary();
      raise(SIGTERM);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // After the removal the process still has to end by SIGTERM itself, not by a normal exit, so
    // that its parent sees the true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(t.Exists("target/.half.tmp"), forget);
  }
}

TEST(SfxMake, WritesStubArchiveTrailerAndNeverReplaces) {
  TempTree t;
  std::string archive = RarOf({{"A.TXT", "alpha"}});
  t.File("stub", "#!stub\n", 0755);
  t.File("T.RAR", archive);
  SfxMade made = MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("T.EXE"));
  ASSERT_EQ(made.outcome, SfxMade::kMade) << made.detail;
  EXPECT_EQ(made.entries, 1u);
  EXPECT_EQ(t.Read("T.EXE"), ProgramOf(archive));
  EXPECT_EQ(t.Read("T.RAR"), archive);
  struct stat st {};
  ASSERT_EQ(stat(t.Path("T.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  t.File("OLD.EXE", "mine");
  EXPECT_EQ(MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("OLD.EXE")).outcome, SfxMade::kProgramExists);
  EXPECT_EQ(t.Read("OLD.EXE"), "mine");
  // Made by someone else while the archive is tested: it stays, and exists.
  const SfxMade meanwhile = MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("LATE.EXE"),
                                    [&](const ArchiveRange& range, size_t& entries, Damage& damage) {
                                      t.File("LATE.EXE", "theirs");
                                      return TestArchive(range, entries, damage);
                                    });
  EXPECT_EQ(SfxMadeLine(meanwhile, "T.RAR", "LATE.EXE"), "Selbstentpacker: LATE.EXE gibt es schon");
  EXPECT_EQ(t.Read("LATE.EXE"), "theirs");
  unlink(t.Path("LATE.EXE").c_str());
  // An archive that grows while it is tested: the program holds the archive
  // as tested, and its trailer names exactly that.
  const SfxMade grown = MakeSfx(t.Path("stub"), t.Path("T.RAR"), t.Path("GROWN.EXE"),
                                [&](const ArchiveRange& range, size_t& entries, Damage& damage) {
                                  t.File("T.RAR", archive + "later");
                                  return TestArchive(range, entries, damage);
                                });
  ASSERT_EQ(grown.outcome, SfxMade::kMade) << grown.detail;
  // The word "later" must not be in the program, though T.RAR already ended with it when the test
  // returned.
  EXPECT_EQ(t.Read("GROWN.EXE"), ProgramOf(archive));
  t.File("T.RAR", archive);
  // LATE.EXE and GROWN.EXE are removed so that the count at the end is right.
  unlink(t.Path("GROWN.EXE").c_str());

  // Cut short, damaged, or no archive at all: the test's reason, and no program.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {{"CUT.RAR", archive.substr(0, archive.size() - 10)},
               {"CRC.RAR", archive.substr(0, archive.size() - 9) + "X" + archive.substr(archive.size() - 8)},
               {"TEXT.RAR", "no archive"}};
  for (const auto& c : cases) {
    t.File(c.name, c.content);
    SfxMade failed = MakeSfx(t.Path("stub"), t.Path(c.name), t.Path("NEW.EXE"));
    EXPECT_EQ(failed.outcome, SfxMade::kArchiveFailsTest) << c.name;
    // The caller needs a reason to show, so each failed test has to give a damage with a text.
    EXPECT_FALSE(DamageText(failed.damage).empty()) << c.name;
    EXPECT_FALSE(t.Exists("NEW.EXE"));
  }
  EXPECT_EQ(Count(t.root()), 7u);  // stub, T.RAR, T.EXE, OLD.EXE and the three: no temporary files
}

}  // namespace
}  // namespace zb::kit
