// unar's lister's listing as the check before an extraction reads it:
// what it names, and every way it fails closed.
#include <gtest/gtest.h>

#include <string>

#include "kit/unar_listing.h"

namespace zb::kit {
namespace {

// The rest goes behind the array but inside the outer object, so it has to begin with a comma.
std::string Listing(const std::string& contents, const std::string& rest = "") {
  return R"({"lsarFormatVersion": 2, "lsarContents": [)" + contents + "]" + rest + "}";
}

TEST(UnarListing, NamesKindsSizesModesTimesAndTheComment) {
  const std::string json = Listing(
      R"({"XADFileName": "sub", "XADIsDirectory": 1},
         {"XADFileName": "sub/\u00dcbung.txt", "XADFileSize": 2048, "XADPosixPermissions": 33261,
          "XADLastModificationDate": "2011-06-12 12:53:32 +0000", "XADNextSolidEntry": "\u0070\u0000"},
         {"XADFileName": "link", "XADIsLink": 1},
         {"XADFileName": "geheim", "XADIsEncrypted": 1},
         {"XADFileName": "sub/\u00dcbung.txt", "XADIsResourceFork": 1})",
      R"(, "lsarProperties": {"XADVolumes": ["a.part1.rar", "a.part2.rar"], "XADComment": "Notiz"})");
  std::vector<EntryFacts> entries;
  Damage damage;
  std::string comment;
  ASSERT_TRUE(ParseUnarListing(json, 2, entries, damage, &comment));
  EXPECT_EQ("Notiz", comment);
  // Five entries go in: the resource fork repeats the name of Übung.txt and is left out.
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(EntryFacts::kDirectory, entries[0].kind);
  EXPECT_EQ("sub/Übung.txt", entries[1].name);
  EXPECT_EQ(EntryFacts::kFile, entries[1].kind);
  EXPECT_EQ(2048u, entries[1].size);
  // 33261 is 0100755 in octal; the file type bits are dropped and the permission bits stay.
  EXPECT_EQ(mode_t{0755}, entries[1].mode);
  ASSERT_TRUE(entries[1].mtime);
  // 12:53:32 on 12 June 2011 in UTC, as the +0000 says.
  EXPECT_EQ(1307883212, entries[1].mtime->tv_sec);
  EXPECT_EQ(EntryFacts::kLink, entries[2].kind);
  EXPECT_TRUE(entries[3].encrypted);
}

TEST(UnarListing, WhatItCannotTakeAsUnarWritesItIsRefused) {
  struct Case {
    const char* what;
    std::string json;
    // How many volumes the caller expects. Two are asked for in one case, with a listing that
    // names none.
    size_t volumes;
    Damage::Code code;
  } cases[] = {
      {"no JSON", "Archiv", 1, Damage::kUnarUnreadable},
      {"lsar's error", R"({"lsarFormatVersion": 2, "lsarError": 11})", 1, Damage::kUnarUnreadable},
      {"an error after entries", Listing(R"({"XADFileName": "a"})", R"(, "lsarError": 3)"), 1, Damage::kUnarUnreadable},
      {"one volume of two", Listing(R"({"XADFileName": "a"})"), 2, Damage::kUnarVolumes},
      {"no name", Listing(R"({"XADFileSize": 1})"), 1, Damage::kNoName},
      {"a .. part", Listing(R"({"XADFileName": "a/../b"})"), 1, Damage::kUnsafeName},
      {"above", Listing(R"({"XADFileName": "../b"})"), 1, Damage::kUnsafeName},
      {"absolute", Listing(R"({"XADFileName": "/etc/x"})"), 1, Damage::kUnsafeName},
      {"an empty part", Listing(R"({"XADFileName": "a//b"})"), 1, Damage::kUnsafeName},
      {"a . part", Listing(R"({"XADFileName": "./b"})"), 1, Damage::kUnsafeName},
      {"a NUL", Listing(R"({"XADFileName": "a\u0000b"})"), 1, Damage::kUnsafeName},
  };
  for (const Case& c : cases) {
    std::vector<EntryFacts> entries;
    Damage damage;
    EXPECT_FALSE(ParseUnarListing(c.json, c.volumes, entries, damage)) << c.what;
    // The code counts as well as the refusal: "../b" has to fail for its name, not because the
    // JSON around it could not be read.
    EXPECT_EQ(c.code, damage.code) << c.what;
  }
}

}  // namespace
}  // namespace zb::kit
