// The entries of archives that the real packers made, as the reader before
// an extraction gives them (the one the extraction itself uses), names that
// would land outside the target, and archives it must refuse.
#include "formats/archive_entries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/rar/rar_format.h"
#include "formats/rar/rar_writer.h"
#include "kit/messages.h"

#include "fixture.h"
#include "zip_craft.h"

namespace zb::kit {
namespace {

using test::Quoted;
using test::Sh;
using test::StoredZip;

// Packs a small tree with the packers installed on the system and with the kit's own writers, or
// builds archives byte by byte, then reads them back and compares names, kinds, dates and target
// paths. The commands run inside src/ and put the archive one level up, so that an archive does
// not pack itself. Entries serves the archives that must be readable, Refused those that must fail
// with a text. An entry whose name leaves the target stays in the list, but its parts are empty.
class ArchiveEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("src/EINS.TXT", "eins");
    tree.File("src/SUB/ZWEI.BIN", "zwei");
  }
  std::vector<EntryFacts> Entries(const std::string& archive, EntryFormat format) {
    std::vector<EntryFacts> entries;
    Damage damage;
    // An EXPECT, so a failed read is reported but the list comes back all the same, perhaps empty.
    // Check the size before indexing the result.
    EXPECT_TRUE(ReadArchiveEntries(tree.Path(archive), format, entries, damage))
        << archive << ": " << DamageText(damage);
    return entries;
  }
  std::vector<std::string> Names(const std::string& archive, EntryFormat format) {
    std::vector<std::string> names;
    for (const EntryFacts& e : Entries(archive, format)) names.push_back(e.name);
    return names;
  }
  std::string Refused(const std::string& archive, EntryFormat format) {
    std::vector<EntryFacts> entries;
    Damage damage;
    EXPECT_FALSE(ReadArchiveEntries(tree.Path(archive), format, entries, damage)) << archive;
    const std::string error = DamageText(damage);
    EXPECT_FALSE(error.empty()) << archive;
    return error;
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

// An ARJ header's CRC made right again after its bytes were changed.
void FixArjHeaderCrc(std::string& arj, size_t inside) {
  // Searches backwards for the nearest header mark, so inside must lie within the header that was
  // changed.
  const size_t start = arj.rfind("\x60\xEA", inside);
  // The length is stored low byte first and counts the basic header without mark and length: 0x2E
  // 0x00 would be 46 bytes, from start + 4 on.
  const size_t basic = static_cast<uint8_t>(arj[start + 2]) | static_cast<uint8_t>(arj[start + 3]) << 8;
  const uint32_t crc = rar::Crc32(0, arj.data() + start + 4, basic);
  // The checksum follows the basic header directly, low byte first, and does not cover the mark
  // and the length.
  for (int i = 0; i < 4; ++i) arj[start + 4 + basic + i] = static_cast<char>(crc >> (8 * i));
}

TEST_F(ArchiveEntries, NamesOfArchivesTheRealPackersMade) {
  // zip -r stores the directory as an entry of its own, hence SUB/ in its list; arj is given files
  // and lists files.
  struct Case {
    const char* archive;
    EntryFormat format;
    const char* command;  // run in src/, the archive one level up
    std::vector<std::string> names;
  } cases[] = {
      {"T.ARJ", EntryFormat::kArj, "arj a -r -y ../T.ARJ EINS.TXT SUB/ZWEI.BIN >/dev/null", {"EINS.TXT", "SUB/ZWEI.BIN"}},
      {"T.ZIP", EntryFormat::kZip, "zip -qr ../T.ZIP EINS.TXT SUB", {"EINS.TXT", "SUB/", "SUB/ZWEI.BIN"}},
      {"T.ARC", EntryFormat::kArc, "arc a ../T.ARC EINS.TXT >/dev/null", {"EINS.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ASSERT_EQ(Sh(In(c.command)).status, 0);
    EXPECT_EQ(Names(c.archive, c.format), c.names);
  }
}

TEST_F(ArchiveEntries, LinkEntriesAreMarked) {
  // zip -y stores the symbolic link as one.
  ASSERT_EQ(Sh(In("ln -s /tmp lnk && zip -qy ../T.ZIP EINS.TXT lnk")).status, 0);
  const std::vector<EntryFacts> entries = Entries("T.ZIP", EntryFormat::kZip);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, EntryFacts::kFile);
  EXPECT_EQ(entries[1].name, "lnk");
  EXPECT_EQ(entries[1].kind, EntryFacts::kLink);
}

TEST_F(ArchiveEntries, NamesOfTheKitsOwnLhaAndRarArchives) {
  // Written from inside src/, as the adapters run the writers; a name that
  // is not UTF-8 comes back as its bytes.
  test::LhaTree lha;
  lha.tree.File("src/EINS.TXT", "eins");
  lha.tree.File("src/SUB/ZWEI.BIN", "zwei");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  lha.tree.File("src/\xDC" "bung.txt", "latin-1");
  lha.Pack("T.LZH", {"EINS.TXT", "SUB/ZWEI.BIN", "\xDC" "bung.txt"});
  std::vector<EntryFacts> entries;
  Damage damage;
  ASSERT_TRUE(ReadArchiveEntries(lha.tree.Path("T.LZH"), EntryFormat::kLha, entries, damage)) << DamageText(damage);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].name, "SUB/ZWEI.BIN");
  EXPECT_EQ(entries[2].name, "\xDC" "bung.txt");

  char here[4096];
  // The writer is given names relative to the current directory, so the test process itself moves
  // into src/ and remembers where it was.
  ASSERT_TRUE(getcwd(here, sizeof here) && chdir(tree.Path("src").c_str()) == 0);
  tree.File("src/Übung für Jörg.txt", "u");
  std::ostringstream out, err;
  const int status = AddToRar(tree.Path("T.RAR"), {"EINS.TXT", "SUB/ZWEI.BIN", "Übung für Jörg.txt"}, RarNotesTo(out, err));
  // Back first, status second: if packing failed, the assertion on the status would otherwise
  // leave later tests in the wrong directory.
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(Names("T.RAR", EntryFormat::kRar),
            (std::vector<std::string>{"EINS.TXT", "SUB/ZWEI.BIN", "Übung für Jörg.txt"}));
}

TEST_F(ArchiveEntries, ZipNamesAsTheArchiveSaysTheyAreWritten) {
  // The numbers behind the data are the host that made the entry (3 Unix, 0 DOS) and the flags;
  // 0x800 says the name is UTF-8. Without it a DOS name is read as CP437, where 0x9A is Ü.
  Put("N.ZIP", StoredZip({{"readme.txt", "r"},
                          {"Übung.txt", "u", 3, 0x800},
                          {"тест.txt", "t", 3, 0x800},
                          {"\x9a" "BUNG.TXT", "dos", 0},  // CP437 from DOS
                          {"SUB\\A.TXT", "a", 0}}));
  EXPECT_EQ(Names("N.ZIP", EntryFormat::kZip),
            (std::vector<std::string>{"readme.txt", "Übung.txt", "тест.txt", "ÜBUNG.TXT", "SUB\\A.TXT"}));
  // For a DOS host the backslash separates directories: the name keeps it, but the parts are split
  // there.
  EXPECT_EQ(Entries("N.ZIP", EntryFormat::kZip)[4].parts, (std::vector<std::string>{"SUB", "A.TXT"}));
}

TEST_F(ArchiveEntries, NamesThatLeaveTheTargetHaveNoPlace) {
  // The name in an ARJ header changed to a DOS "..\" path, its CRC made
  // right, and zip entries "../X" and "A/../B/x" (which stays inside).
  ASSERT_EQ(Sh(In("arj a -y ../T.ARJ EINS.TXT >/dev/null")).status, 0);
  std::string arj = Bytes("T.ARJ");
  const size_t at = arj.find("EINS.TXT");
  ASSERT_NE(at, std::string::npos);
  // Both names have 8 characters, so the header keeps its length and no offset in the archive
  // moves.
  arj.replace(at, 8, "..\\E.TXT");
  // Without the new checksum the reader would refuse the archive for its CRC, and the path rule
  // would not be tested.
  FixArjHeaderCrc(arj, at);
  Put("EVIL.ARJ", arj);
  const std::vector<EntryFacts> fromArj = Entries("EVIL.ARJ", EntryFormat::kArj);
  ASSERT_EQ(fromArj.size(), 1u);
  EXPECT_EQ(fromArj[0].name, "..\\E.TXT");
  EXPECT_TRUE(fromArj[0].parts.empty());
  Put("EVIL.ZIP", StoredZip({{"OK.TXT", "a"}, {"../X.TXT", "b"}, {"A/../B/x", "c"}}));
  const std::vector<EntryFacts> fromZip = Entries("EVIL.ZIP", EntryFormat::kZip);
  ASSERT_EQ(fromZip.size(), 3u);
  EXPECT_TRUE(fromZip[1].parts.empty());
  // The .. cancels the A before it, which leaves B/x inside the target; in ../X.TXT there is
  // nothing to cancel, so that entry gets no parts.
  EXPECT_EQ(fromZip[2].parts, (std::vector<std::string>{"B", "x"}));
}

TEST_F(ArchiveEntries, WhatCannotBeReadCompletelyIsRefused) {
  ASSERT_EQ(Sh(In("arj a -y ../T.ARJ EINS.TXT SUB/ZWEI.BIN >/dev/null")).status, 0);
  const std::string arj = Bytes("T.ARJ");
  Put("CUT.ARJ", arj.substr(0, arj.size() / 2));
  std::string badCrc = arj;
  // Changed without a new checksum, unlike the header in the test before, so the CRC must catch
  // it.
  badCrc[badCrc.find("EINS.TXT")] = 'X';
  Put("CRC.ARJ", badCrc);
  Put("NOISE.ZIP", std::string(300, '\x55'));
  Put("EMPTY.ARC", "");
  // The local header names another file than the central directory.
  test::ZipMember twoNames{"A.TXT", "a"};
  twoNames.localName = "B.TXT";
  Put("TWO.ZIP", StoredZip({twoNames}));
  // A fake ARJ main header as a member's data: a ZIP is read as a ZIP.
  Put("FAKE.ZIP", StoredZip({{"F.ARJ", arj.substr(0, arj.find("EINS.TXT") - 40)}, {"OK.TXT", "ok"}}));
  EXPECT_EQ(Names("FAKE.ZIP", EntryFormat::kZip), (std::vector<std::string>{"F.ARJ", "OK.TXT"}));
  struct Case {
    const char* file;
    EntryFormat format;
    const char* says;
  } cases[] = {
      {"CUT.ARJ", EntryFormat::kArj, "beschädigt"},     {"CRC.ARJ", EntryFormat::kArj, "Prüfsumme"},
      {"NOISE.ZIP", EntryFormat::kZip, "kein ZIP"},      {"EMPTY.ARC", EntryFormat::kArc, "kein ARC"},
      {"MISSING.ARJ", EntryFormat::kArj, "nicht lesbar"}, {"TWO.ZIP", EntryFormat::kZip, "lokalen Kopf"},
      {"T.ARJ", EntryFormat::kZip, "kein ZIP"},
  };
  for (const Case& c : cases) {
    const std::string error = Refused(c.file, c.format);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
  }
  // The byte readers on their own: a header that claims more than is there.
  std::vector<EntryFacts> entries;
  Damage damage;
  EXPECT_FALSE(ArjEntries(arj.substr(0, 40), entries, damage));
  EXPECT_FALSE(ArcEntries(std::string("\x1a\x02" "ABC", 5), entries, damage));
}

TEST_F(ArchiveEntries, ArchivesOfTodayAsTheToolsThatWriteThemMadeThem) {
  // Made of "." as tar users do: the top "./" is the target itself, no
  // entry; a name that is not UTF-8 comes back as its bytes.
  ASSERT_EQ(Sh(In("printf x > \"$(printf 'M\\344LL')\" && touch -d '2001-09-08 07:06:05' EINS.TXT && "
                  "chmod 751 SUB/ZWEI.BIN")).status, 0);
  // date runs in the same time zone as touch, so the expected seconds do not depend on the
  // machine's zone.
  const long long stamp = std::stoll(Sh("date -d '2001-09-08 07:06:05' +%s").out);
  const std::vector<std::string> tar = {"./EINS.TXT", "./M\xe4LL", "./SUB/", "./SUB/ZWEI.BIN"};
  // Here SUB has no slash behind it, so the name alone does not show that it is a directory; the
  // kind is checked separately below.
  const std::vector<std::string> cpio = {"EINS.TXT", "M\xe4LL", "SUB", "SUB/ZWEI.BIN"};
  struct Case {
    const char* archive;
    EntryFormat format;
    const char* command;  // run in src/, the archive one level up
    const std::vector<std::string>& names;
  } cases[] = {
      {"T.TAR", EntryFormat::kTar, "tar -cf ../T.TAR --sort=name .", tar},
      {"T.TZS", EntryFormat::kTar, "tar --zstd -cf ../T.TZS --sort=name .", tar},
      {"T.LZ", EntryFormat::kTar, "tar --lzip -cf ../T.LZ --sort=name .", tar},
      // A .gz may hold a cpio as well.
      {"C.GZ", EntryFormat::kTar, "find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip > ../C.GZ", cpio},
      {"C.CPI", EntryFormat::kCpio, "find . | LC_ALL=C sort | cpio -o -H newc --quiet > ../C.CPI", cpio},
  };
  // Both lists name the files in the same order, because tar sorts by name and find's output is
  // sorted with LC_ALL=C; so indexes 0, 2 and 3 mean the same entry in each archive.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ASSERT_EQ(Sh(In(c.command)).status, 0);
    const std::vector<EntryFacts> entries = Entries(c.archive, c.format);
    std::vector<std::string> got;
    for (const EntryFacts& e : entries) got.push_back(e.name);
    EXPECT_EQ(got, c.names);
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_TRUE(entries[0].mtime);
    EXPECT_EQ(entries[0].mtime->tv_sec, stamp) << "EINS.TXT's date";
    EXPECT_EQ(entries[2].kind, EntryFacts::kDirectory);
    // 0751 is a mode that a umask would not normally produce, so a default put in by the reader
    // would be noticed.
    EXPECT_EQ(entries[3].mode, mode_t{0751});
    EXPECT_EQ(entries[3].parts, (std::vector<std::string>{"SUB", "ZWEI.BIN"}));
  }
  ASSERT_EQ(Sh(In("\"$(command -v 7zz || command -v 7z)\" a -bd ../T.7Z EINS.TXT SUB >/dev/null")).status, 0);
  EXPECT_EQ(Names("T.7Z", EntryFormat::k7z), (std::vector<std::string>{"SUB/", "EINS.TXT", "SUB/ZWEI.BIN"}));
  ASSERT_EQ(Sh(In("gcab -c ../T.CAB EINS.TXT SUB/ZWEI.BIN")).status, 0);
  EXPECT_EQ(Names("T.CAB", EntryFormat::kCab), (std::vector<std::string>{"EINS.TXT", "SUB/ZWEI.BIN"}));
}

TEST_F(ArchiveEntries, AnArchiveIsReadOnlyAsItsRowsFormat) {
  ASSERT_EQ(Sh(In("tar -czf ../T.GZ EINS.TXT && zip -q ../T.ZIP EINS.TXT && "
                  "\"$(command -v 7zz || command -v 7z)\" a -bd ../T.7Z EINS.TXT >/dev/null")).status,
            0);
  Put("PLAIN.GZ", "");
  // This one unpacks without error but yields plain text, so the refusal must come from what lies
  // inside the compression.
  ASSERT_EQ(Sh("printf text | gzip > " + Quoted(tree.Path("TEXT.GZ"))).status, 0);
  // The first four cases name sound archives, refused because the caller asks for another format.
  struct Case {
    const char* file;
    EntryFormat format;
    const char* says;
  } cases[] = {
      {"T.ZIP", EntryFormat::kTar, "ist kein TAR- oder CPIO-Archiv"},
      {"T.GZ", EntryFormat::k7z, "ist kein 7Z-Archiv"},
      {"T.7Z", EntryFormat::kIso, "ist kein ISO-Archiv"},
      {"T.GZ", EntryFormat::kZip, "ist kein ZIP-Archiv"},
      // A compressed file that holds no archive.
      {"TEXT.GZ", EntryFormat::kTar, "kein TAR"},
      {"PLAIN.GZ", EntryFormat::kTar, "kein TAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string error = Refused(c.file, c.format);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(ArchiveEntries, EveryVolumeOfAnArjSetIsRead) {
  tree.File("src/BIG.BIN", std::string(200000, 'x') + std::string(100000, 'y'));
  // Random bytes do not shrink, so 300,000 of them need at least three volumes of 100k: V.ARJ,
  // V.A01 and V.A02.
  ASSERT_EQ(Sh(In("head -c 300000 /dev/urandom > BIG.BIN && arj a -y -v100k ../V.ARJ EINS.TXT BIG.BIN >/dev/null"))
                .status,
            0);
  // The pieces of BIG.BIN in the volumes count as one entry.
  EXPECT_EQ(Names("V.ARJ", EntryFormat::kArj), (std::vector<std::string>{"EINS.TXT", "BIG.BIN"}));
  // Renaming the third volume leaves a gap that the reader must report, with the name of the
  // volume it looked for, instead of returning a list as if the set were complete.
  ASSERT_EQ(Sh("mv " + Quoted(tree.Path("V.A02")) + " " + Quoted(tree.Path("V.A02.weg"))).status, 0);
  EXPECT_NE(Refused("V.ARJ", EntryFormat::kArj).find("Folgeband V.A02 fehlt"), std::string::npos);
}

}  // namespace
}  // namespace zb::kit
