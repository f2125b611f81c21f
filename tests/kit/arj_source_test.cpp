// ARJ archives made on DOS, through the kit's checked extraction: names in
// CP437 with "\" between their parts, the DOS time as local time, the
// read-only attribute; an unsafe name or a damaged entry writes nothing.
#include "kit/arj_source.h"
#include "kit/messages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "common/temp_tree.h"
#include "formats/arj/arj_decode.h"

namespace zb::kit {
namespace {

using zb::testing::TempTree;

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// One header: the basic header of `type` from a DOS host with its CRC, no
// extended header.
std::string Header(uint8_t type, uint8_t attributes, uint32_t dosTime, const std::string& data,
                   const std::string& name) {
  std::string basic;
  basic += static_cast<char>(30);  // the fixed part
  basic += static_cast<char>(6);   // version
  basic += static_cast<char>(1);   // to extract
  basic += static_cast<char>(arj::kHostMsdos);
  basic += static_cast<char>(0);  // flags: "\" between the parts
  basic += static_cast<char>(0);  // stored
  basic += static_cast<char>(type);
  basic += static_cast<char>(0);
  Put32(basic, dosTime);
  Put32(basic, static_cast<uint32_t>(data.size()));
  Put32(basic, static_cast<uint32_t>(data.size()));
  Put32(basic, arj::Crc32(0, data.data(), data.size()));
  Put16(basic, 0);
  Put16(basic, attributes);
  Put16(basic, 0);
  basic += name + '\0' + '\0';
  std::string out = "\x60\xEA";
  Put16(out, static_cast<uint32_t>(basic.size()));
  out += basic;
  Put32(out, arj::Crc32(0, basic.data(), basic.size()));
  Put16(out, 0);
  return out + data;
}

// 1 July 2001 14:00:00.
constexpr uint32_t kJuly2001 = (21u << 25) | (7u << 21) | (1u << 16) | (14u << 11);

std::string DosArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out = Header(arj::kTypeMain, 0, kJuly2001, "", "DOS.ARJ");
  for (const auto& [name, data] : files) out += Header(arj::kTypeBinary, 0x21, kJuly2001, data, name);
  return out + std::string("\x60\xEA\0\0", 4);
}

struct Outcome {
  int status;
  std::string out, err;
};

ExtractOptions TestedFirst() {
  ExtractOptions options;
  options.testFirst = true;
  return options;
}

Outcome Extract(const TempTree& t, const std::string& archive, const ExtractOptions& options = TestedFirst()) {
  t.File("a.arj", archive);
  t.Dir("target");
  const int fd = open(t.Path("a.arj").c_str(), O_RDONLY);
  ArjSource source({fd, 0, archive.size()});
  std::ostringstream out, err;
  Outcome r{ExtractEntries(source, t.Path("target"), options, ExtractNotesTo(out, err)), out.str(), err.str()};
  close(fd);
  return r;
}

TEST(ArjSource, DosArchiveComesBackWithItsNamesTimeAndReadOnly) {
  const char* was = getenv("TZ");
  const std::string saved = was ? was : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  TempTree t;
  const Outcome r = Extract(t, DosArchive({{"SUB\\\x81" "BER.TXT", "hallo\r\n"}}));
  EXPECT_EQ(kExtractOk, r.status) << r.err;
  EXPECT_EQ("hallo\r\n", t.Read("target/SUB/\xC3\xBC" "BER.TXT"));
  struct stat st {};
  ASSERT_EQ(0, stat(t.Path("target/SUB/\xC3\xBC" "BER.TXT").c_str(), &st));
  EXPECT_EQ(993988800, st.st_mtime);  // 12:00 UTC
  EXPECT_EQ(0u, st.st_mode & 0222);
  if (was) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// DOS keeps no modes: a directory made there (read-only or not) gets the
// default one, searchable as it was on DOS, and its date.
TEST(ArjSource, DosDirectoryGetsTheDefaultModeAndItsDate) {
  TempTree t;
  std::string archive = Header(arj::kTypeMain, 0, kJuly2001, "", "DOS.ARJ");
  archive += Header(arj::kTypeBinary, 0x20, kJuly2001, "a", "SUB\\A.TXT");
  archive += Header(arj::kTypeDirectory, 0x11, kJuly2001, "", "SUB");
  archive += std::string("\x60\xEA\0\0", 4);
  const Outcome r = Extract(t, archive);
  EXPECT_EQ(kExtractOk, r.status) << r.err;
  struct stat st {};
  ASSERT_EQ(0, stat(t.Path("target/SUB").c_str(), &st));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask);
  struct stat file {};
  ASSERT_EQ(0, stat(t.Path("target/SUB/A.TXT").c_str(), &file));
  EXPECT_EQ(st.st_mtime, file.st_mtime);
}

TEST(ArjSource, UnsafeOrDamagedArchivesWriteNothing) {
  std::string damaged = DosArchive({{"A.TXT", "first"}, {"B.TXT", "second"}});
  damaged[damaged.find("second")] ^= 1;
  for (const auto& [what, archive] : std::vector<std::pair<std::string, std::string>>{
           {"..\\ name", DosArchive({{"A.TXT", "a"}, {"..\\OUT.TXT", "b"}})},
           {"absolute name", DosArchive({{"A.TXT", "a"}, {"\\OUT.TXT", "b"}})},
           {"bad data", damaged}}) {
    SCOPED_TRACE(what);
    TempTree t;
    const Outcome r = Extract(t, archive);
    EXPECT_EQ(kExtractFailed, r.status);
    EXPECT_NE(std::string::npos, r.err.find("nichts ausgepackt")) << r.err;
    EXPECT_FALSE(t.Exists("target/A.TXT"));
    EXPECT_FALSE(t.Exists("OUT.TXT"));
  }
}

// Read once and taken back when the data is damaged: the target is as it
// was, the files replaced (by the same name, by a twin in other letter
// case) back with their data, no directory made and no file aside left;
// sound, all of it is placed and nothing stays aside.
TEST(ArjSource, ARunTakenBackLeavesTheTargetAsItWas) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"A.TXT", "neu a"}, {"B.TXT", "neu b"}, {"SUB\\DEEP\\C.TXT", "neu c"}, {"D.TXT", "zuletzt"}};
  std::string damaged = DosArchive(files);
  damaged[damaged.find("zuletzt")] ^= 1;
  const auto names = [](const TempTree& t) {
    std::set<std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(t.Path("target"))) {
      all.insert(std::filesystem::relative(e.path(), t.Path("target")).string());
    }
    return all;
  };
  ExtractOptions once;
  once.undoOnStop = true;
  for (const bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "sound" : "damaged");
    TempTree t;
    t.File("target/A.TXT", "alt a");
    t.File("target/b.txt", "alt b");
    t.Dir("target/SUB");
    const Outcome r = Extract(t, sound ? DosArchive(files) : damaged, once);
    if (sound) {
      EXPECT_EQ(kExtractOk, r.status) << r.err;
      EXPECT_EQ(t.Read("target/A.TXT"), "neu a");
      EXPECT_EQ(t.Read("target/B.TXT"), "neu b");
      EXPECT_EQ(t.Read("target/SUB/DEEP/C.TXT"), "neu c");
      EXPECT_EQ(names(t), (std::set<std::string>{"A.TXT", "B.TXT", "D.TXT", "SUB", "SUB/DEEP", "SUB/DEEP/C.TXT"}));
    } else {
      EXPECT_EQ(kExtractFailed, r.status);
      EXPECT_NE(std::string::npos, r.err.find("Prüfsumme falsch (D.TXT) - nichts ausgepackt")) << r.err;
      EXPECT_EQ(std::string::npos, r.out.find("A.TXT")) << r.out;
      EXPECT_EQ(t.Read("target/A.TXT"), "alt a");
      EXPECT_EQ(t.Read("target/b.txt"), "alt b");
      EXPECT_EQ(names(t), (std::set<std::string>{"A.TXT", "b.txt", "SUB"}));
    }
  }
}

}  // namespace
}  // namespace zb::kit
