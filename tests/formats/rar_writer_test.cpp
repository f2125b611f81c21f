// The kit's RAR writer, read back with libarchive (a reader we did not
// write) and with our own block reader.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/temp_tree.h"
#include "formats/fixture.h"
#include "formats/rar/rar_format.h"
#include "formats/rar/rar_writer.h"
#include "kit/messages.h"

namespace zb::kit {
namespace {

using testing::TempTree;
using test::ExpectWorkRisesToTheTotal;
using test::WorkSeen;

// Runs the writer in `dir` (the kit runs in the directory to pack).
struct InDir {
  // The working directory belongs to the whole process, so while an InDir lives, relative names
  // handed to the writer are looked up below dir. The old directory is kept as a path for the
  // destructor.
  explicit InDir(const std::string& dir) {
    char buf[4096];
    old = getcwd(buf, sizeof buf);
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  // Runs however the scope is left, so that later tests start from the old directory again.
  ~InDir() { EXPECT_EQ(chdir(old.c_str()), 0); }
  std::string old;
};

// Every entry of a RAR archive as libarchive reads it: name -> data
// ("/" for a directory, size and hash for large data); "!error" when it
// fails.
std::string Brief(const std::string& data) {
  // Short data is kept as text so that a failed comparison shows it. std::hash need only agree
  // within one run of a program, so the expected value for large data has to come from Brief as
  // well and cannot be written down as a constant.
  if (data.size() <= 64) return data;
  return std::to_string(data.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(data));
}

std::map<std::string, std::string> ReadBack(const std::string& path) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // names with the Unicode field come out as UTF-8
  std::map<std::string, std::string> out;
  struct archive* a = archive_read_new();
  archive_read_support_format_rar(a);
  // An archive that cannot be opened gives a map holding just "!error", which equals none of the
  // maps the tests expect.
  if (archive_read_open_filename(a, path.c_str(), 1 << 16) != ARCHIVE_OK) {
    archive_read_free(a);
    return {{"!error", "open"}};
  }
  struct archive_entry* e;
  int rc;
  // The loop stops at any result but ARCHIVE_OK, so a header read with a mere warning ends it too;
  // the check of rc after the loop then records it.
  while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
    std::string name = archive_entry_pathname(e);
    if (archive_entry_filetype(e) == AE_IFDIR) {
      out[name] = "/";
      continue;
    }
    std::string data;
    char buf[8192];
    la_ssize_t n;
    while ((n = archive_read_data(a, buf, sizeof buf)) > 0) data.append(buf, n);
    if (n < 0) out["!error"] = archive_error_string(a);
    // The entry is recorded even after a read error, with the data read so far. Two entries of one
    // name share a key, and the later one stays.
    out[name] = Brief(data);
  }
  if (rc != ARCHIVE_EOF) out["!error"] = archive_error_string(a);
  archive_read_free(a);
  return out;
}

struct WriterRun {
  int status;
  std::string out, err;
};

// Packs names, which are relative to src, into archive and returns the status with both text
// streams. Called again with the same archive it adds to it. With work left null the progress
// calls are dropped.
WriterRun Add(const TempTree& t, const std::string& archive, const std::vector<ListedName>& names,
              std::vector<WorkSeen>* work = nullptr) {
  InDir in(t.Path("src"));
  std::ostringstream out, err;
  int status = AddToRar(archive, names, RarNotesTo(out, err), [&](const std::string& n, uint64_t done, uint64_t total) {
    if (work) work->push_back({n, done, total});
  });
  return {status, out.str(), err.str()};
}

TEST(RarName, EncodedAndDecodedAgain) {
  struct Case {
    const char* host;
    bool unicode;
  } cases[] = {
      {"A.TXT", false},       {"SUB/DEEP/x y.z", false}, {"übung.txt", true},
      {"SUB/grün/ä", true},   {"x😀y", true},            {"日本語/テキスト.txt", true},
  };
  for (const auto& c : cases) {
    rar::NameField f = rar::EncodeName(c.host);
    EXPECT_EQ(f.unicode, c.unicode) << c.host;
    // The stored field may hold no slash, so SUB/DEEP/x y.z needs another separator in the
    // archive, which DecodeName has to turn back into a slash.
    EXPECT_EQ(f.bytes.find('/'), std::string::npos) << c.host;
    EXPECT_EQ(rar::DecodeName(f.bytes, f.unicode), c.host);
  }
  // Bytes that are no UTF-8 are stored as they are.
  rar::NameField raw = rar::EncodeName("a\xff\xfe.bin");
  EXPECT_FALSE(raw.unicode);
  EXPECT_EQ(raw.bytes, "a\xff\xfe.bin");
  // The shorter codes of other writers: high byte 0x00, then "ü" as code 0
  // (low byte only), "bc" as code 3 (a run of 2 copied from the stand-in).
  std::string field = std::string("_bc\0\0", 5) + "\x30\xfc" + std::string(1, '\0');
  EXPECT_EQ(rar::DecodeName(field, true), "übc");
}

TEST(RarName, DosTimeClampsToItsRange) {
  // The upper 16 bits hold the date: years since 1980, month and day in 7, 4 and 5 bits. So 1 << 5
  // is January and the last 1 the day, with year 0.
  EXPECT_EQ(rar::DosTime(0) >> 16, (1u << 5) | 1);  // 1970 -> 1980-01-01
  uint32_t t = rar::DosTime(4102444800 + 86400 * 200);  // mid-2100
  // The year takes the top 7 bits, which reach 127; 2100 gives 120 and so must come through
  // unclamped.
  EXPECT_EQ(t >> 25, 2100u - 1980);
}

TEST(RarWriter, PacksTreeFilesAndDirectoriesByteForByte) {
  TempTree t;
  std::string big(3 << 20, '\0');
  // i * 7 alone would repeat every 256 bytes. Adding i / 4096 shifts the pattern by one with each
  // 4 KiB, so that neighbouring blocks differ and a swapped, lost or doubled one changes the hash.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  t.File("src/A.TXT", "alpha\r\n");
  t.File("src/SUB/BIG.BIN", big);
  t.File("src/SUB/übung.txt", "ü\n");
  t.File("src/.hidden", "h");
  t.File("src/ZERO", "");
  t.Dir("src/EMPTY");
  // An odd second with a fraction: beyond what the DOS time holds.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1683356889, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.Path("src/A.TXT").c_str(), times, 0), 0);
  std::string archive = t.Path("T.RAR");
  WriterRun r = Add(t, archive, {"A.TXT", "EMPTY/", "SUB/", "SUB/BIG.BIN", "SUB/übung.txt", ".hidden", "ZERO"});
  EXPECT_EQ(r.status, kRarOk) << r.err;
  std::map<std::string, std::string> want = {{"A.TXT", "alpha\r\n"}, {"EMPTY", "/"},
                                             {"SUB", "/"},          {"SUB/BIG.BIN", Brief(big)},
                                             {"SUB/übung.txt", "ü\n"}, {".hidden", "h"},
                                             {"ZERO", ""}};
  EXPECT_EQ(ReadBack(archive), want);

  struct archive* a = archive_read_new();
  archive_read_support_format_rar(a);
  ASSERT_EQ(archive_read_open_filename(a, archive.c_str(), 1 << 16), ARCHIVE_OK);
  struct archive_entry* e;
  ASSERT_EQ(archive_read_next_header(a, &e), ARCHIVE_OK);
  EXPECT_STREQ(archive_entry_pathname(e), "A.TXT");
  // DOS time counts in steps of two seconds, so this odd value comes back only if the writer
  // stores the finer time as well.
  EXPECT_EQ(archive_entry_mtime(e), 1683356889);
  archive_read_free(a);

  int fd = open(archive.c_str(), O_RDONLY);
  rar::Archive parsed = rar::ReadArchive(fd);
  close(fd);
  EXPECT_EQ(DamageText(parsed.damage), "");
  ASSERT_EQ(parsed.blocks.size(), 9u);  // main, 7 entries, end
  EXPECT_EQ(parsed.blocks.back().type, rar::kEndBlock);
  // The temporary file beside the archive is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.root()), {}), 2);
}

TEST(RarWriter, TellsTheBytesDoneOfAllFiles) {
  TempTree t;
  t.File("src/A.TXT", std::string(700000, 'a'));
  t.File("src/SUB/B.BIN", std::string(300000, 'b'));
  std::vector<WorkSeen> work;
  ASSERT_EQ(Add(t, t.Path("T.RAR"), {"A.TXT", "SUB/", "SUB/B.BIN"}, &work).status, kRarOk);
  // The total covers both files from the start, 700000 + 300000 = 1000000. The directory SUB/ has
  // no bytes and is not among the names expected.
  ExpectWorkRisesToTheTotal(work, 1000000, {"A.TXT", "SUB/B.BIN"});
}

TEST(RarWriter, AddingReplacesSameNamesKeepsTheRestAndTheComment) {
  TempTree t;
  t.File("src/A.TXT", "old a");
  t.File("src/B.TXT", "b");
  t.File("cmt", "Kommentar\r\n");
  std::string archive = t.Path("T.RAR");
  ASSERT_EQ(Add(t, archive, {"A.TXT", "B.TXT"}).status, kRarOk);
  std::ostringstream out, err;
  // The comment is set between the two adds, so the second add has to carry it over along with
  // B.TXT, which it is not given either.
  ASSERT_EQ(SetRarComment(archive, t.Path("cmt"), RarNotesTo(out, err)), kRarOk) << err.str();
  t.File("src/A.TXT", "new a, longer");
  t.File("src/C.TXT", "c");
  ASSERT_EQ(Add(t, archive, {"A.TXT", "C.TXT"}).status, kRarOk);
  std::map<std::string, std::string> want = {{"A.TXT", "new a, longer"}, {"B.TXT", "b"}, {"C.TXT", "c"}};
  EXPECT_EQ(ReadBack(archive), want);

  int fd = open(archive.c_str(), O_RDONLY);
  rar::Archive parsed = rar::ReadArchive(fd);
  close(fd);
  int comments = 0;
  // The comment is a service block named CMT. The maps from ReadBack do not show it, so it is
  // counted in the parsed blocks.
  for (const auto& b : parsed.blocks) comments += b.type == rar::kServiceBlock && b.name == "CMT";
  EXPECT_EQ(comments, 1);
  // A second comment replaces the first.
  t.File("cmt", "Neu\r\n");
  ASSERT_EQ(SetRarComment(archive, t.Path("cmt"), RarNotesTo(out, err)), kRarOk);
  fd = open(archive.c_str(), O_RDONLY);
  parsed = rar::ReadArchive(fd);
  // If no CMT block is found, this stays five zero bytes and the comparison below fails.
  std::string data(5, '\0');
  for (const auto& b : parsed.blocks) {
    if (b.name == "CMT") {
      ASSERT_EQ(b.dataSize, 5u);
      // The bytes after the block header are compared directly with the text, so the comment has
      // to be stored unpacked. This needs fd still open, since the parsed blocks give only the
      // place of the data.
      ASSERT_EQ(pread(fd, data.data(), 5, b.offset + b.headerSize), 5);
    }
  }
  close(fd);
  EXPECT_EQ(data, "Neu\r\n");
  EXPECT_EQ(ReadBack(archive), want);
}

TEST(RarWriter, NamesThatCannotBeStoredAreNamedAndLeftOut) {
  TempTree t;
  t.File("src/OK.TXT", "ok");
  t.File("src/back\\slash", "x");
  symlink("/nonexistent", t.Path("src/DANGLING").c_str());
  std::string archive = t.Path("T.RAR");
  // Only OK.TXT can go in. A backslash separates directories in RAR names, so a host name
  // containing one would come back as a path; the others are missing, lead out of the directory or
  // are a link to nothing.
  WriterRun r = Add(t, archive, {"OK.TXT", "back\\slash", "MISSING", "../up", "/abs", "DANGLING"});
  EXPECT_EQ(r.status, kRarLeftOut);
  for (const char* name : {"back\\slash", "MISSING", "../up", "/abs", "DANGLING"}) {
    // The space after the name ensures that the message names the whole path as it was given.
    EXPECT_NE(r.err.find(std::string(name) + " "), std::string::npos) << name << ": " << r.err;
  }
  std::map<std::string, std::string> want = {{"OK.TXT", "ok"}};
  EXPECT_EQ(ReadBack(archive), want);
  // Nothing to pack at all: no archive.
  std::string none = t.Path("NONE.RAR");
  EXPECT_EQ(Add(t, none, {"MISSING"}).status, kRarLeftOut);
  EXPECT_FALSE(t.Exists("NONE.RAR"));
}

// A directory swapped for a link to a place outside while the writer packs:
// what lies behind the link is never read, the file is named.
TEST(RarWriter, DirectorySwappedForALinkWhilePackingIsNotReadThrough) {
  TempTree t, outside;
  t.File("src/A.BIN", std::string(600000, 'a'));
  t.File("src/SUB/x.txt", "inside");
  outside.File("x.txt", "secret");
  std::string archive = t.Path("T.RAR");
  bool swapped = false;
  std::ostringstream out, err;
  int status;
  {
    InDir in(t.Path("src"));
    status = AddToRar(archive, {"A.BIN", "SUB/", "SUB/x.txt"}, RarNotesTo(out, err), [&](const std::string&, uint64_t, uint64_t) {
      // The swap must happen once: on a second call SUB is already the link and OLD is a full
      // directory, so the rename would throw.
      if (swapped) return;
      swapped = true;
      std::filesystem::rename(t.Path("src/SUB"), t.Path("src/OLD"));
      std::filesystem::create_directory_symlink(outside.root(), t.Path("src/SUB"));
    });
  }
  // Without a progress call there would have been no swap, and the checks below would prove
  // nothing.
  ASSERT_TRUE(swapped);
  EXPECT_EQ(status, kRarLeftOut);
  EXPECT_NE(err.str().find("SUB/x.txt"), std::string::npos) << err.str();
  std::map<std::string, std::string> back = ReadBack(archive);
  EXPECT_EQ(back.count("SUB/x.txt"), 0u) << back["SUB/x.txt"];
}

TEST(RarWriter, ArchivesThatCannotBeUpdatedStayAsTheyWere) {
  TempTree t;
  t.File("src/A.TXT", "a");
  std::string good = t.Path("GOOD.RAR");
  ASSERT_EQ(Add(t, good, {"A.TXT"}).status, kRarOk);
  std::string bytes = t.Read("GOOD.RAR");
  // The marker takes 7 bytes and the plain main header 13, so substr(20) keeps the file and end
  // blocks. They are put behind a new main header whose checksum fits its solid flag, so that the
  // flag alone is the reason to refuse.
  std::string solid = std::string(rar::kMarker) + rar::MainHeader(rar::kMainSolid) + bytes.substr(20);
  // In CRC.RAR the changed byte 53 lies in the first file header: that starts at 20, its fixed
  // fields take 32 bytes, and 53 is the second byte of the stored name A.TXT.
  struct Case {
    const char* name;
    std::string content;
    const char* message;
  } cases[] = {
      {"CUT.RAR", bytes.substr(0, bytes.size() - 12), "abgeschnitten"},
      {"CRC.RAR", bytes.substr(0, 53) + "X" + bytes.substr(54), "Prüfsumme"},
      {"FIVE.RAR", std::string("Rar!\x1a\x07\x01\x00", 8) + std::string(40, '\0'), "RAR-5"},
      {"TEXT.RAR", "this is no archive at all", "kein RAR-Archiv"},
      {"SOLID.RAR", solid, "solides"},
  };
  for (const auto& c : cases) {
    t.File(c.name, c.content);
    WriterRun r = Add(t, t.Path(c.name), {"A.TXT"});
    EXPECT_EQ(r.status, kRarFailed) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    // A refused archive must keep its bytes exactly, so the writer may not touch it before its
    // checks are over.
    EXPECT_EQ(t.Read(c.name), c.content) << c.name;
  }
  // The root holds src, GOOD.RAR and the five cases, 1 + 6, and no temporary file from the failed
  // runs.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.root()), {}), 1 + 6);
}

}  // namespace
}  // namespace zb::kit

namespace zb::kit {
namespace {

// Sizes beyond 4 GiB take the 64-bit fields; the data stays a hole in a
// sparse file, so nothing of that size is written.
TEST(RarFormat, FilesOver4GiBCarryTheirHighSizeWords) {
  TempTree t;
  // This is 5368709243, which splits into a high word of 1 and a low word of 1073741947. A reader
  // that dropped the high word would report the latter.
  const uint64_t size = (5ull << 30) + 123;
  rar::Entry e;
  e.name = "GROSS.BIN";
  e.size = size;
  std::string head = std::string(rar::kMarker) + rar::MainHeader() + rar::FileHeader(e);
  std::string end = rar::EndBlock();
  int fd = open(t.Path("G.RAR").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  // The end block must lie exactly size bytes after the file header, because the reader gets from
  // one block to the next by the data size. With a wrong size it would land in the hole and find
  // zeros.
  ASSERT_EQ(pwrite(fd, end.data(), end.size(), head.size() + size), static_cast<ssize_t>(end.size()));
  rar::Archive parsed = rar::ReadArchive(fd);
  close(fd);
  ASSERT_EQ(DamageText(parsed.damage), "");
  ASSERT_EQ(parsed.blocks.size(), 3u);
  EXPECT_TRUE(parsed.blocks[1].flags & rar::kFileLarge);
  EXPECT_EQ(parsed.blocks[1].dataSize, size);
  EXPECT_EQ(parsed.blocks[1].name, "GROSS.BIN");

  struct archive* a = archive_read_new();
  archive_read_support_format_rar(a);
  ASSERT_EQ(archive_read_open_filename(a, t.Path("G.RAR").c_str(), 1 << 16), ARCHIVE_OK);
  struct archive_entry* entry;
  ASSERT_EQ(archive_read_next_header(a, &entry), ARCHIVE_OK);
  EXPECT_EQ(static_cast<uint64_t>(archive_entry_size(entry)), size);
  archive_read_free(a);
}

}  // namespace
}  // namespace zb::kit
