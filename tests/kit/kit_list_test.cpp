/*
 * Runs the listing that decides what a packer stores over small temporary trees and compares the
 * results with exact lists, order included. ListDirectory and ListNames fill a ListResult: its
 * entries are packed, and LeftOutLine puts its leftOut items into words. ArjPatterns turns that
 * result into patterns, after TakeDotDetour has changed it where dot names need a way round, and
 * LeaveOutDiskette edits it in place. ArcNames is tested apart from the walk, on plain lists of
 * names.
 */
#include "formats/kit_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/temp_tree.h"
#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "kit/packer_names.h"
#include "kit/left_out_line.h"

namespace zb::kit {
namespace {

using testing::TempTree;

std::vector<std::string> Paths(const ListResult& r) {
  std::vector<std::string> out;
  for (const auto& e : r.entries) out.push_back(e.path);
  return out;
}

std::vector<std::string> Lines(const ListResult& r) {
  std::vector<std::string> out;
  for (const auto& l : r.leftOut) out.push_back(LeftOutLine(l));
  return out;
}

// A tree with everything a pack meets: dot names, an empty directory,
// wildcard and line-break names, links in and out of the drive, a pipe.
struct Fixture {
  TempTree drive;   // the bound drive
  TempTree outside; // a directory no drive covers
  std::string dir;  // the directory packed
  Fixture() {
    dir = drive.Dir("WORK");
    drive.File("WORK/a.txt", "a");
    drive.File("WORK/.env", "e");
    drive.File("WORK/.git/config", "g");
    drive.File("WORK/b[1].txt", "b");
    drive.File("WORK/new\nline", "n");
    drive.File("WORK/SUB/s[2].txt", "s");
    drive.Dir("WORK/SUB/empty");
    drive.File("OTHER.TXT", "o");
    outside.File("secret", "x");
    symlink("a.txt", (dir + "/link").c_str());
    // From WORK/SUB the two steps up end at the root of the drive, so the target is OTHER.TXT:
    // outside the packed directory yet on the bound drive, which is why the link counts as a file
    // to pack.
    symlink("../../OTHER.TXT", (dir + "/SUB/up").c_str());
    symlink(outside.Path("secret").c_str(), (dir + "/notes.txt").c_str());
    symlink("SUB", (dir + "/dirlink").c_str());
    symlink("nowhere", (dir + "/dangling").c_str());
    mkfifo((dir + "/fifo").c_str(), 0644);
    drive.File("WORK/OLD.ZIP", "z");
  }
  ListResult List(ListMode mode, const std::string& archive = "NEW.ZIP") const {
    return ListDirectory(dir, mode, archive, {drive.root()});
  }
};

TEST(KitList, TreeHoldsEveryFileAndDirectoryAndNamesWhatStaysOut) {
  Fixture f;
  // OLD.ZIP is the archive being written here: it is missing from the entries and gets no line
  // among the left-out ones either.
  ListResult r = f.List(ListMode::kTree, "OLD.ZIP");
  EXPECT_EQ(Paths(r), (std::vector<std::string>{".env", ".git/", ".git/config", "SUB/", "SUB/empty/", "SUB/s[2].txt",
                                                "SUB/up", "a.txt", "b[1].txt", "link", "new\nline"}));
  EXPECT_EQ(Lines(r), (std::vector<std::string>{
                          "Nicht gepackt: dangling (Verknüpfung ohne Ziel)",
                          "Nicht gepackt: dirlink (Verknüpfung auf ein Verzeichnis)",
                          "Nicht gepackt: fifo (weder Datei noch Verzeichnis)",
                          "Nicht gepackt: notes.txt (Verknüpfung auf eine Datei außerhalb der Laufwerke)",
                      }));
}

TEST(KitList, FlatTakesTheFilesOfTheDirectoryOnly) {
  Fixture f;
  ListResult r = f.List(ListMode::kFlat);
  EXPECT_EQ(Paths(r), (std::vector<std::string>{".env", "OLD.ZIP", "a.txt", "b[1].txt", "link", "new\nline"}));
  // A link to a directory stays out silently, as directories do.
  EXPECT_EQ(r.leftOut.size(), 3u);
}

TEST(KitList, ArchiveGivenByAbsolutePathOrThroughALinkStaysOut) {
  Fixture f;
  // link points at a.txt, so both names vanish when a.txt is the archive; comparing names alone
  // would still pack the archive into itself through the link.
  ListResult r = f.List(ListMode::kFlat, f.dir + "/a.txt");
  EXPECT_EQ(Paths(r), (std::vector<std::string>{".env", "OLD.ZIP", "b[1].txt", "new\nline"}));
}

TEST(KitList, LinkCountsAsInsideOnlyForADriveHoldingItsTarget) {
  Fixture f;
  ListResult r = ListDirectory(f.dir, ListMode::kFlat, "", {f.dir});
  EXPECT_EQ(Paths(r), (std::vector<std::string>{".env", "OLD.ZIP", "a.txt", "b[1].txt", "link", "new\nline"}));
  r = ListDirectory(f.dir + "/SUB", ListMode::kFlat, "", {f.dir});
  EXPECT_EQ(Paths(r), (std::vector<std::string>{"s[2].txt"}));
  EXPECT_EQ(Lines(r), (std::vector<std::string>{
                          "Nicht gepackt: up (Verknüpfung auf eine Datei außerhalb der Laufwerke)"}));
}

// Marked files go by the same rules, each name once, none looked into; what
// the walk of their directory sees of a file, their listing sees too.
TEST(KitList, NamedEntriesAreSortedByTheWalksRules) {
  Fixture f;
  // ListNames gets no directory, so the relative names are looked up from the working directory.
  // That is shared by the whole process and is put back right after the call, before anything is
  // checked.
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(f.dir);
  ListResult r = ListNames({"a.txt", "./a.txt", "SUB", "SUB/s[2].txt", "notes.txt", "dangling", "fifo", "link",
                            "missing", "OLD.ZIP"},
                           "OLD.ZIP", {f.drive.root()});
  std::filesystem::current_path(before);
  EXPECT_EQ(Paths(r), (std::vector<std::string>{"SUB/", "SUB/s[2].txt", "a.txt", "link"}));
  EXPECT_EQ(Lines(r), (std::vector<std::string>{
                          "Nicht gepackt: dangling (Verknüpfung ohne Ziel)",
                          "Nicht gepackt: fifo (weder Datei noch Verzeichnis)",
                          "Nicht gepackt: missing (nicht gefunden)",
                          "Nicht gepackt: notes.txt (Verknüpfung auf eine Datei außerhalb der Laufwerke)",
                      }));
  const ListResult walked = f.List(ListMode::kFlat);
  // A path that was not listed yields a default stamp. The loop below therefore checks set as
  // well: two default stamps could compare equal and hide a missing entry.
  auto stampOf = [](const ListResult& l, const std::string& path) {
    for (const ListEntry& e : l.entries)
      if (e.path == path) return e.stamp;
    return FileStamp{};
  };
  for (const char* path : {"a.txt", "link"}) {
    EXPECT_TRUE(stampOf(r, path).set) << path;
    EXPECT_EQ(stampOf(r, path), stampOf(walked, path)) << path;
  }
}

TEST(KitList, OneLineShowsControlCharacters) {
  // A control byte is shown as ^ and the byte with bit 0x40 flipped: 0x0A gives J, 0x01 gives A,
  // 0x7F gives ?. Letters beyond ASCII pass unchanged.
  EXPECT_EQ(OneLine("new\nline\x7f\x01"), "new^Jline^?^A");
  EXPECT_EQ(OneLine("übung"), "übung");
}

TEST(ArjPatterns, EscapeWildcardsSwitchesAndListFiles) {
  // A wildcard is put in brackets to stand for itself, but only in the last part of a path:
  // SUB/[x]/ stays as it is. A leading - is bracketed in a bare file name, while a path through a
  // directory gets ./ in front instead. A backslash becomes ?, which also matches any other single
  // character.
  struct Case {
    const char* name;
    const char* pattern;
  } cases[] = {
      {"b[1].txt", "b[[]1].txt"}, {"*", "[*]"},         {"a?b", "a[?]b"},
      {"-MINUS.TXT", "[-]MINUS.TXT"}, {"!bang", "!bang"}, {"x-y", "x-y"},
      {"\x01x", "[\x01]x"},       {"a\\b", "a?b"},      {"SUB/[x]/y*", "SUB/[x]/y[*]"}, {"-D/x", "./-D/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ArjLiteral(c.name), c.pattern) << c.name;
}

TEST(ArjPatterns, OnePatternPerDirectoryWithNothingToLeaveOut) {
  TempTree t;
  t.File("a.txt");
  t.File("SUB/x");
  t.Dir("SUB/empty");
  t.File("[D]/y");
  ListResult r = ListDirectory(t.root(), ListMode::kTree, "", {t.root()});
  EXPECT_EQ(ArjPatterns(r, ListMode::kTree), (std::vector<std::string>{"*", "SUB/*", "[D]/*"}));
  EXPECT_EQ(ArjPatterns(r, ListMode::kFlat), (std::vector<std::string>{"*"}));
}

TEST(ArjPatterns, LeftoversAreAvoidedByTheShortestPrefixes) {
  ListResult r;
  for (const char* p : {"a.txt", "ab", "abc", "b", "fif", "fifo2", "SUB/", "SUB/f", "SUB/g"})
    r.entries.push_back({p, p[std::string(p).size() - 1] == '/', false});
  // abd rules out a* and ab*, so ab is written in full, with a.* and abc* beside it. fifo rules
  // out fif* and fifo*, which leaves fif and fifo2*. SUB/fx makes SUB/f exact, while SUB/g* may
  // stay a prefix.
  r.leftOut = {{"abd", LeftOutReason::kSpecial}, {"fifo", LeftOutReason::kSpecial}, {"SUB/fx", LeftOutReason::kSpecial}};
  EXPECT_EQ(ArjPatterns(r, ListMode::kTree), (std::vector<std::string>{
                                                 "S*", "a.*", "ab", "abc*", "b*", "fif", "fifo2*", "SUB/f", "SUB/g*"}));
}

TEST(ArjPatterns, DotNamesGoRoundADirectoryOfTheTree) {
  TempTree t;
  t.File(".env");
  t.File(".git/config");
  t.File("-x");
  t.File("SUB/a");
  t.File("b.txt");
  ListResult r = ListDirectory(t.root(), ListMode::kTree, "", {t.root()});
  std::string detour = ArjDotDetour(r);
  ASSERT_EQ(detour, "SUB/../");
  // The detour must be taken before the patterns are made, as it changes the list they come from.
  // Dot names are then reached through SUB/../, and the other top names get a prefix of their
  // first character.
  TakeDotDetour(r, detour);
  EXPECT_EQ(ArjPatterns(r, ListMode::kTree),
            (std::vector<std::string>{"[-]*", "S*", "b*", "SUB/*", "SUB/../.*", "SUB/../.git/*"}));
  ListResult none;
  none.entries = {{".env", false, false}, {".git/", true, false}, {"-D/", true, false}};
  EXPECT_EQ(ArjDotDetour(none), "");
}

TEST(ArcNames, HostNameWhereItFits83ElseTheDosName) {
  std::vector<std::string> dir = {"readme.txt", "Bericht_2024_01.txt", "Bericht_2024_02.txt", "A.TXT", "x",
                                  "X",          "übung.txt",           "SUB"};
  std::vector<std::string> files(dir.begin(), dir.end() - 1);
  std::vector<ArcName> names = ArcNames(files, dir);
  ASSERT_EQ(names.size(), files.size());
  std::map<std::string, std::string> dosView;
  for (const auto& d : dos::AssignDosNames(dir)) dosView[d.host] = d.dos;
  std::set<std::string> seen;
  for (const ArcName& n : names) {
    // The other names are too long, not ASCII, or, like x and X, differ only in case and would be
    // one name to DOS.
    bool fits = n.host == "readme.txt" || n.host == "A.TXT";
    EXPECT_EQ(n.stored, fits ? n.host : dosView[n.host]) << n.host;
    EXPECT_TRUE(dos::IsValid83(dos::UpperDos(n.stored))) << n.stored;
    EXPECT_TRUE(seen.insert(dos::UpperDos(n.stored)).second) << n.stored;
  }
}

}  // namespace
}  // namespace zb::kit

namespace zb::kit {
namespace {

// A tree that holds drive A:'s folder and image, the sets' images beside
// it and files that only look like them elsewhere: A:'s own files stay out,
// each named once; the look-alikes and a tree inside A: itself are packed.
TEST(LeaveOutDiskette, TakesAsFolderAndImagesOutOfATreeAroundThem) {
  TempTree t;
  t.File("WORK/A/OLD.ARJ", "o");
  t.File("WORK/A/SUB/X", "x");
  t.File("WORK/A.IMG", "i");
  t.File("WORK/OLD-1.IMG", "1");
  t.File("WORK/old-12.img", "2");
  t.File("WORK/KEEP-.IMG", "k");
  t.File("WORK/SUB/OLD-1.IMG", "s");  // not beside A:'s image
  t.File("WORK/a.txt", "a");
  const std::string dir = t.Path("WORK");
  ListResult list = ListDirectory(dir, ListMode::kTree, "", {t.root()});
  // OLD-1.IMG and old-12.img share their stem with OLD.ARJ in A:, whatever the case of the
  // letters. KEEP-.IMG has no number after its dash and no archive of its stem in A:, so it stays.
  LeaveOutDiskette(list, dir, t.Path("WORK/A"), t.Path("WORK/A.IMG"));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"KEEP-.IMG", "SUB/", "SUB/OLD-1.IMG", "a.txt"}));
  // One line stands for A/ and all it held. A.IMG sorts before A/ because . is 0x2E and / is 0x2F.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Nicht gepackt: A.IMG (Laufwerk A: selbst)",
                                                   "Nicht gepackt: A/ (Laufwerk A: selbst)",
                                                   "Nicht gepackt: OLD-1.IMG (Laufwerk A: selbst)",
                                                   "Nicht gepackt: old-12.img (Laufwerk A: selbst)"}));

  // Packing A:'s folder itself takes what it holds.
  ListResult inside = ListDirectory(t.Path("WORK/A"), ListMode::kTree, "", {t.root()});
  LeaveOutDiskette(inside, t.Path("WORK/A"), t.Path("WORK/A"), t.Path("WORK/A.IMG"));
  EXPECT_EQ(Paths(inside), (std::vector<std::string>{"OLD.ARJ", "SUB/", "SUB/X"}));
  EXPECT_TRUE(inside.leftOut.empty());
}

}  // namespace
}  // namespace zb::kit
