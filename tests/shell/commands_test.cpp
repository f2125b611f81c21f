/*
 * Pins the exact command lines built for each packer, for packing, comments, backups, unpacking,
 * self-extracting programs and listings. A packer's row is found by its name or by an archive's
 * extension; the texts of that row and the paths then go to a builder, which returns the finished
 * line. The builders are compared as plain strings and no packer is run, so a changed blank or
 * switch shows up here at once.
 */
#include <gtest/gtest.h>

#include "archive/archive_commands.h"
#include "floppy/backup_commands.h"
#include "pack/pack_commands.h"

namespace zb {
namespace {

TEST(PackCommands, DirectoryTableOverPackersAndSubdirChoice) {
  struct Case { const char* packer; int choice; const char* line; } cases[] = {
      {"ARJ", 2, "ARJ A -R -I1 C:\\ARCHIV\\TOOLS"},
      {"ARJ", 0, "ARJ A -R -I1 C:\\ARCHIV\\TOOLS"},  // never asked: with subdirectories
      {"ARJ", 1, "ARJ A -I1 C:\\ARCHIV\\TOOLS"},
      {"LHA", 1, "LHA A C:\\ARCHIV\\TOOLS"},
      {"LHA", 2, "LHA A -R C:\\ARCHIV\\TOOLS"},
      {"RAR", 1, "RAR A C:\\ARCHIV\\TOOLS"},
      {"RAR", 2, "RAR A -R C:\\ARCHIV\\TOOLS"},
      {"PKZIP", 1, "PKZIP C:\\ARCHIV\\TOOLS"},
      {"PKZIP", 2, "PKZIP -RP C:\\ARCHIV\\TOOLS"},
      {"PKARC", 1, "PKARC A C:\\ARCHIV\\TOOLS"},
      {"PKARC", 2, "PKARC -A C:\\ARCHIV\\TOOLS"},
      {"LIMIT", 1, "LIMIT A C:\\ARCHIV\\TOOLS"},
      {"LIMIT", 2, "LIMIT A -S C:\\ARCHIV\\TOOLS"},
  };
  for (const auto& c : cases) {
    const Packer* packer = FindPacker(c.packer);
    // The lookup gives null for an unknown name, so the test must stop here before the row is
    // dereferenced below.
    ASSERT_TRUE(packer) << c.packer;
    // The choice selects a whole prefix, not just an added switch: PKARC goes from "A" to "-A",
    // while PKZIP has no text at all for choice 1.
    EXPECT_EQ(PackDirectoryCommand(c.packer, PackDirectoryPrefix(*packer, c.choice), "C:\\ARCHIV\\", "TOOLS"),
              c.line);
  }
  EXPECT_FALSE(FindPacker("arj"));  // compared exactly
  EXPECT_FALSE(FindPacker("ZOO"));
}

TEST(PackCommands, MarkedFilesDisketteAndComment) {
  struct Case { const char* packer; const char* line; } cases[] = {
      {"LHA", "LHA A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
      {"ARJ", "ARJ A -I1 C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
      {"PKZIP", "PKZIP C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
      {"PKARC", "PKARC A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
      {"RAR", "RAR A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
      {"LIMIT", "LIMIT A C:\\ARCHIV\\BRIEFE A.TXT B.TXT  "},
  };
  for (const auto& c : cases) {
    // The list of marked files already ends in a blank and the builder adds one more, hence the
    // two blanks at the end of each expected line.
    EXPECT_EQ(PackMarkedCommand(c.packer, std::string(FindPacker(c.packer)->packMarked), "C:\\ARCHIV\\", "BRIEFE",
                                "A.TXT B.TXT "),
              c.line);
  }
  // The diskette form takes no packer and no target directory: ARJ, the volume size and drive a:
  // are fixed in the line.
  EXPECT_EQ(DisketteMarkedCommand("BRIEFE", "A.TXT "), "ARJ A -V1440 a:BRIEFE A.TXT  ");
  // Only drive A: itself selects the diskette form.
  for (auto [target, diskette] : std::initializer_list<std::pair<const char*, bool>>{
           {"A:\\DATEN\\", true}, {"A:\\", true}, {"A:", true}, {"ARCHIV\\", false},
           {"AUSGABE\\", false}, {"a:\\", false}, {"C:\\A:\\", false}, {"", false}}) {
    // The text must begin with a capital "A:". "AUSGABE\" has the letter without the colon, and
    // "C:\A:\" has the pair too late.
    EXPECT_EQ(IsDisketteTarget(target), diskette) << target;
  }
  // The comment file's name is put straight behind the first directory, and the archive name
  // behind the second, so both must end in a backslash.
  EXPECT_EQ(CommentCommand("ARJ", "C:\\ZB\\", "C:\\ARCHIV\\", "TOOLS"),
            "ARJ c -zC:\\ZB\\zorbel.CMT C:\\ARCHIV\\TOOLS");
  for (const char* name : {"ARJ", "LHA", "RAR", "PKZIP", "PKARC", "LIMIT"}) {
    const bool comment = std::string(name) == "ARJ" || std::string(name) == "RAR";
    EXPECT_EQ(FindPacker(name)->takesComment, comment) << name;
  }
  // The -w switch carries the temporary directory; with no directory the whole switch goes, not
  // just its value.
  EXPECT_EQ(BackupCommand("C:\\TMP", "BACKUP"), "arj a -r -I1 -wC:\\TMP -v1440 a:BACKUP");
  EXPECT_EQ(BackupCommand("", "BACKUP"), "arj a -r -I1 -v1440 a:BACKUP");
}

TEST(ArchiveCommands, SplitAndPackerByExtension) {
  ArchiveParts p = SplitArchivePath("C:\\ARCHIV\\DATEN.ARJ");
  // The directory keeps its final backslash and the extension its dot, so the three parts joined
  // give the path again.
  EXPECT_EQ(p.dir, "C:\\ARCHIV\\");
  EXPECT_EQ(p.name, "DATEN");
  EXPECT_EQ(p.ext, ".ARJ");
  ArchiveParts bare = SplitArchivePath("C:\\ARCHIV\\.ARJ");
  // A name that is empty before the dot is replaced by WORK, so the parts no longer join to the
  // path given.
  EXPECT_EQ(bare.name, "WORK");
  ArchiveParts noExt = SplitArchivePath("C:\\ARCHIV\\DATEN");
  // A path without an extension gets .PAS, so ext is not empty here.
  EXPECT_EQ(noExt.ext, ".PAS");
  struct Case { const char* ext; const char* packer; } cases[] = {
      {".ARJ", "ARJ"}, {".LZH", "LHA"}, {".RAR", "RAR"},
      {".ZIP", "PKZIP"}, {".ARC", "PKARC"}, {".LIM", "LIMIT"}};
  for (const auto& c : cases) EXPECT_EQ(PackerForExtension(c.ext)->name, c.packer);
  // Extensions are compared exactly, as packer names are; a lower-case one finds no row.
  EXPECT_FALSE(PackerForExtension(".arj"));
  // The conversion's picker knows only the packers that make programs.
  for (const char* ext : {".ZIP", ".ARC", ".LIM"}) EXPECT_FALSE(PackerForExtension(ext, true)) << ext;
  // LHA is found both with and without the restriction, since it has a command for making
  // programs.
  EXPECT_EQ(PackerForExtension(".LZH", true)->name, "LHA");
  // The archives that are only read, by the last part of the host name as
  // the DOS view shows it (projekt.tar.gz as an alias ending in .GZ).
  struct ReadOnly { const char* ext; const char* row; } readOnly[] = {
      {".TAR", "TAR"}, {".GZ", "TAR"},  {".TGZ", "TAR"}, {".BZ2", "TAR"}, {".XZ", "TAR"},  {".ZST", "TAR"},
      {".TZS", "TAR"}, {".LZ4", "TAR"}, {".LZ", "TAR"},  {".Z", "TAR"},   {".CPI", "CPIO"}, {".7Z", "7Z"},
      {".CAB", "CAB"}, {".ISO", "ISO"}};
  for (const auto& c : readOnly) {
    const Packer* row = PackerForExtension(c.ext);
    ASSERT_TRUE(row) << c.ext;
    // Many extensions share one row, so the row's name and not the extension tells the kind: .GZ
    // and .Z both lead to TAR.
    EXPECT_EQ(row->name, c.row) << c.ext;
    EXPECT_TRUE(row->readOnly) << c.ext;
    // A read-only row must stay out of the conversion, which has to write an archive.
    EXPECT_FALSE(PackerForExtension(c.ext, true)) << c.ext;
  }
  // A part of an extension list is no extension.
  for (const char* ext : {".G", ".GZ ", ".T", "", ".gz"}) EXPECT_FALSE(PackerForExtension(ext)) << ext;
}

TEST(ArchiveCommands, ExtractSfxAndListLines) {
  struct Case { const char* packer; const char* line; } cases[] = {
      {"ARJ", "ARJ X -Y -VV C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"LHA", "LHA X C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"RAR", "RAR X C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"PKZIP", "PKUNZIP -d C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"PKARC", "PKXARC C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"LIMIT", "LIMIT e -s -dC:\\ZIEL\\ C:\\ARCHIV\\DATEN.ARJ"},
      {"TAR", "KITX x TAR C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
      {"7Z", "KITX x 7Z C:\\ARCHIV\\DATEN.ARJ C:\\ZIEL\\"},
  };
  for (const auto& c : cases) {
    const Packer& packer = *FindPacker(c.packer);
    // The archive is called DATEN.ARJ for every packer: the row alone decides the line, not the
    // extension. LIMIT wants the target first, tied to -d, while the others take the archive
    // first. The read-only kinds share KITX and pass their row's name as the format.
    EXPECT_EQ(ExtractCommand(packer, std::string(packer.extract), "C:\\ARCHIV\\DATEN.ARJ", "C:\\ZIEL\\"),
              c.line);
  }
  auto sfx = [](const char* name) { return std::string(FindPacker(name)->sfx); };
  EXPECT_EQ(SfxCommand("ARJ", sfx("ARJ"), "C:\\ARCHIV\\DATEN.ARJ"), "ARJ y -je1 C:\\ARCHIV\\DATEN.ARJ");
  EXPECT_EQ(SfxCommand("LHA", sfx("LHA"), "C:\\ARCHIV\\DATEN.LZH"), "LHA s C:\\ARCHIV\\DATEN.LZH");
  EXPECT_EQ(SfxCommand("RAR", sfx("RAR"), "C:\\ARCHIV\\DATEN.RAR"), "RAR s C:\\ARCHIV\\DATEN.RAR");
  EXPECT_EQ(sfx("PKZIP"), "");
  auto list = [](const char* name) { return std::string(FindPacker(name)->list); };
  // With no temporary directory set, the listing goes to the second directory, here C:\TOOLS\.
  EXPECT_EQ(ListCommand(list("ARJ"), "C:\\ARCHIV\\DATEN.ARJ", ListingDirectory("", "C:\\TOOLS\\")),
            "ARJ l C:\\ARCHIV\\DATEN.ARJ >C:\\TOOLS\\zorbel.tmp");
  for (auto [name, line] : std::initializer_list<std::pair<const char*, const char*>>{
           {"LHA", "LHA l C:\\A >C:\\T\\zorbel.tmp"}, {"RAR", "RAR l C:\\A >C:\\T\\zorbel.tmp"},
           {"LIMIT", "LIMIT l C:\\A >C:\\T\\zorbel.tmp"}, {"ISO", "KITX l ISO C:\\A >C:\\T\\zorbel.tmp"}}) {
    // Listing uses the same pattern for these packers, with the output redirected to zorbel.tmp;
    // ISO again goes through KITX with its name as the format.
    EXPECT_EQ(ListCommand(list(name), "C:\\A", "C:\\T\\"), line) << name;
  }
  EXPECT_EQ(ListCommand(list("PKARC"), "C:\\A.ARC", ListingDirectory("C:\\TEMP", "C:\\TOOLS\\")),
            "PKXARC -V C:\\A.ARC >C:\\TEMPzorbel.tmp");
  // PKZIP lists with its own program, though it unpacks with PKUNZIP, so the program name cannot
  // be shared between a row's commands.
  EXPECT_EQ(ListCommand(list("PKZIP"), "C:\\A.ZIP", "C:\\TEMP\\"), "PKZIP -v C:\\A.ZIP >C:\\TEMP\\zorbel.tmp");
}

}  // namespace
}  // namespace zb
