// The ARJ reader and decoder against archives Debian's arj makes at run
// time: every method gives what "arj x" gives, byte for byte, with its dates
// and modes; damaged headers and data are errors, never skipped.
#include "formats/arj/arj_decode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>

#include "common/temp_tree.h"

namespace zb::arj {
namespace {

using zb::testing::TempTree;

// Runs a sh command line; its exit status.
int Sh(const std::string& command) {
  const int status = std::system(("(" + command + ") </dev/null >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Files for arj to pack: text larger than the window, binary data that
// compresses only a little, an empty file, and a small file of 1985 with
// mode 600 and a program with mode 755.
struct Sources {
  TempTree tree;
  std::vector<std::string> names = {"text.txt", "mixed.bin", "empty", "old.txt", "tool"};

  Sources() {
    std::string text;
    for (int i = 0; text.size() < 150000; ++i) text += "line " + std::to_string(i) + " of the text, " + std::to_string(i * 7 % 13) + "\n";
    std::mt19937 random(7);
    std::string mixed;
    for (int i = 0; i < 120000; ++i) {
      mixed += static_cast<char>(random() % 4 == 0 ? random() % 256 : "abcdefgh"[random() % 8]);
    }
    tree.File("src/text.txt", text);
    tree.File("src/mixed.bin", mixed);
    tree.File("src/empty", "");
    tree.File("src/old.txt", "from 1985\n", 0600);
    tree.File("src/tool", "#!/bin/sh\necho tool\n", 0755);
    struct utimbuf old {486477296, 486477296};  // 1 June 1985 12:34:56 UTC
    utime(tree.Path("src/old.txt").c_str(), &old);
  }

  // The archive arj makes of every file with `switches`.
  std::string Pack(const std::string& archive, const std::string& switches) {
    std::string line = "cd " + Quoted(tree.Path("src")) + " && arj a " + switches + " " + Quoted(tree.Path(archive));
    for (const auto& n : names) line += " " + n;
    EXPECT_EQ(0, Sh(line)) << line;
    return tree.Read(archive);
  }
};

Status ReadAll(const std::string& bytes, Archive& archive) { return ReadArchive(bytes, archive); }

Status DecodeTo(const std::string& bytes, const Entry& e, std::string& out) {
  ReadAt at = [&bytes](uint64_t offset, void* buffer, size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) return false;
    memcpy(buffer, bytes.data() + offset, size);
    return true;
  };
  out.clear();
  return Decode(at, e, [&out](const uint8_t* p, size_t n) {
    out.append(reinterpret_cast<const char*>(p), n);
    return true;
  });
}

TEST(ArjDecode, EveryMethodGivesWhatArjExtracts) {
  Sources s;
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    const std::string name = "m" + std::to_string(method) + ".arj";
    const std::string bytes = s.Pack(name, "-m" + std::to_string(method));
    const std::string to = s.tree.Dir("x" + std::to_string(method));
    ASSERT_EQ(0, Sh("cd " + Quoted(to) + " && arj x -y " + Quoted(s.tree.Path(name))));
    Archive a;
    ASSERT_EQ(Status::kOk, ReadAll(bytes, a));
    EXPECT_FALSE(a.main.multiVolume());
    EXPECT_EQ(bytes.size(), a.end);
    ASSERT_EQ(s.names.size(), a.entries.size());
    for (const Entry& e : a.entries) {
      SCOPED_TRACE(e.name);
      std::string data;
      ASSERT_EQ(Status::kOk, DecodeTo(bytes, e, data));
      const std::string theirs = to + "/" + e.name;
      EXPECT_EQ(s.tree.Read("x" + std::to_string(method) + "/" + e.name), data);
      EXPECT_EQ(e.originalSize, data.size());
      struct stat st {};
      ASSERT_EQ(0, stat(theirs.c_str(), &st));
      ASSERT_TRUE(e.unixMode());
      EXPECT_EQ(st.st_mode & 07777, *e.unixMode());
      EXPECT_EQ(std::optional<int64_t>(st.st_mtime), TimeOf(e, e.modified));
      EXPECT_EQ(kTypeBinary, e.fileType);
    }
    // The compressible files really went through the method.
    EXPECT_EQ(method, a.entries[0].method);
    EXPECT_EQ(method, a.entries[1].method);
    struct stat old {};
    stat(s.tree.Path("src/old.txt").c_str(), &old);
    EXPECT_EQ(std::optional<int64_t>(486477296), TimeOf(a.entries[3], a.entries[3].modified));
  }
}

// Damage anywhere in the headers or the data is found, never skipped; a
// file that starts like an archive must start with its main header.
TEST(ArjDecode, DamageIsAnError) {
  Sources s;
  s.names = {"text.txt", "old.txt"};
  const std::string good = s.Pack("a.arj", "-m1");
  Archive a;
  ASSERT_EQ(Status::kOk, ReadAll(good, a));
  const Entry text = a.entries[0], old = a.entries[1];
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    Status read, decode;  // decode: of the first entry, where the headers read
  };
  const std::vector<Case> cases = {
      {"main header name", [](std::string& b) { b[4 + 30] ^= 1; }, Status::kHeaderCrc, Status::kOk},
      {"second local header", [&](std::string& b) { b[old.headerOffset + 10] ^= 1; }, Status::kHeaderCrc,
       Status::kOk},
      {"a fake header in front", [](std::string& b) { b = std::string("\x60\xEA\x05\x00junk\x02\x00\x00\x00\x00", 13) + b; },
       Status::kHeaderCrc, Status::kOk},
      {"no end mark", [](std::string& b) { b.resize(b.size() - 4); }, Status::kNoEnd, Status::kOk},
      {"cut in the data", [&](std::string& b) { b.resize(old.dataOffset + 3); }, Status::kTruncated, Status::kOk},
      {"compressed data", [&](std::string& b) { b[text.dataOffset + text.compressedSize / 2] ^= 0x10; }, Status::kOk,
       Status::kDataCrc},
      {"local header comment", [&](std::string& b) { b[text.dataOffset - 8] ^= 1; }, Status::kHeaderCrc, Status::kOk},
      {"no archive", [](std::string& b) { b = "PK\3\4 plainly something else"; }, Status::kNotArj, Status::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.change(bytes);
    Archive damaged;
    EXPECT_EQ(c.read, ReadAll(bytes, damaged));
    if (c.read != Status::kOk) continue;
    std::string data;
    const Status d = DecodeTo(bytes, damaged.entries[0], data);
    EXPECT_TRUE(d == c.decode || (c.decode == Status::kDataCrc && d == Status::kBadData)) << static_cast<int>(d);
  }
}

// A self-extractor: the archive behind a program, found past bytes that
// look like a header but do not check.
TEST(ArjDecode, FindsTheArchiveBehindAProgram) {
  Sources s;
  s.names = {"old.txt"};
  const std::string archive = s.Pack("a.arj", "");
  static const char kStub[] = "\x7F" "ELF stub \x60\xEA\x20\x00 no header here";
  const std::string program(kStub, sizeof kStub - 1);
  Archive a;
  ASSERT_EQ(Status::kOk, ReadAll(program + archive, a));
  EXPECT_EQ(program.size(), a.main.offset);
  ASSERT_EQ(1u, a.entries.size());
  std::string data;
  EXPECT_EQ(Status::kOk, DecodeTo(program + archive, a.entries[0], data));
  EXPECT_EQ("from 1985\n", data);
}

// Methods past 4, encrypted data and pieces of volumes are refused by code.
TEST(ArjDecode, RefusesWhatItCannotDecode) {
  Sources s;
  s.names = {"text.txt"};
  std::string bytes = s.Pack("a.arj", "-m1");
  Archive a;
  ASSERT_EQ(Status::kOk, ReadAll(bytes, a));
  // Method 5 with the header's CRC made right again.
  const Entry& e = a.entries[0];
  const size_t basic = e.headerOffset + 4, length = static_cast<uint8_t>(bytes[e.headerOffset + 2]) |
                                                    static_cast<uint8_t>(bytes[e.headerOffset + 3]) << 8;
  bytes[basic + 5] = 5;
  PutU32(bytes, basic + length, Crc32(0, bytes.data() + basic, length));
  ASSERT_EQ(Status::kOk, ReadAll(bytes, a));
  std::string data;
  EXPECT_EQ(Status::kUnsupportedMethod, DecodeTo(bytes, a.entries[0], data));

  const std::string garbled = s.Pack("g.arj", "-gsecret");
  ASSERT_EQ(Status::kOk, ReadAll(garbled, a));
  EXPECT_TRUE(a.entries[0].garbled());
  EXPECT_EQ(Status::kGarbled, DecodeTo(garbled, a.entries[0], data));

  // 150 KB of text in pieces of 50 KB, stored.
  const std::string first = s.Pack("v.arj", "-m0 -v50k -y");
  ASSERT_EQ(Status::kOk, ReadAll(first, a));
  EXPECT_TRUE(a.main.multiVolume());
  ASSERT_EQ(1u, a.entries.size());
  EXPECT_TRUE(a.entries[0].continuesInNextVolume());
  EXPECT_EQ(Status::kVolumePiece, DecodeTo(first, a.entries[0], data));
}

// A DOS host's time is DOS local time; a Unix host's from version 11 on
// seconds since 1970.
TEST(ArjDecode, TimesByHost) {
  const char* was = getenv("TZ");
  const std::string saved = was ? was : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  Entry dos;
  dos.hostOs = kHostMsdos;
  dos.version = 11;
  // 1 July 2001 14:00:00, 12:00 UTC.
  const uint32_t stamp = (21u << 25) | (7u << 21) | (1u << 16) | (14u << 11);
  EXPECT_EQ(std::optional<int64_t>(993988800), TimeOf(dos, stamp));
  EXPECT_EQ(std::nullopt, TimeOf(dos, (21u << 25) | (13u << 21) | (1u << 16)));
  Entry unix = dos;
  unix.hostOs = kHostUnix;
  EXPECT_EQ(std::optional<int64_t>(stamp), TimeOf(unix, stamp));
  unix.version = 10;
  EXPECT_EQ(std::optional<int64_t>(993988800), TimeOf(unix, stamp));
  if (was) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace zb::arj
