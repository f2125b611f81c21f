// Directory listings are read again whenever the directory changed, even
// right after a listing and even when only its change time moved; and the
// read-only bit follows what the host would allow.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "fixture.h"
#include "platform/dos/names.h"

namespace zb::dos {
namespace {

class Listing : public ::testing::Test, public test::DosTree {
 protected:
  // Sets the times of a host directory to `ageSeconds` before the start of
  // the test (always the same time for the same age).
  void Age(const std::string& rel, int ageSeconds) {
    struct timespec times[2] = {start_, start_};
    times[0].tv_sec -= ageSeconds;
    times[1].tv_sec -= ageSeconds;
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(rel).c_str(), times, 0), 0);
  }
  struct timespec start_ = [] {
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  }();
  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> out;
    FindState s;
    for (int rc = dos->FindFirst(pattern, 0x10, s); rc == kOk; rc = dos->FindNext(s)) out.push_back(s.entry.name);
    return out;
  }
  std::string HostOf(const std::string& dosPath) { return dos->Resolve(dosPath).host; }
};

TEST_F(Listing, ChangesAreSeenAtOnceInNewAndOldDirectories) {
  for (int age : {0, 3600}) {
    SCOPED_TRACE(age);
    const std::string a = AliasOf("long name a.txt"), zero = AliasOf("long name 0.txt");
    tree.File("c/w/long name a.txt");
    Age("c/w", age);
    EXPECT_EQ(Names("C:\\W\\*.*"), (std::vector<std::string>{".", "..", a}));
    EXPECT_EQ(HostOf("C:\\W\\" + a), tree.Path("c/w/long name a.txt"));

    // A new name is seen at once, and the old one keeps its alias.
    tree.File("c/w/long name 0.txt");
    EXPECT_EQ(HostOf("C:\\W\\" + zero), tree.Path("c/w/long name 0.txt"));
    EXPECT_EQ(HostOf("C:\\W\\" + a), tree.Path("c/w/long name a.txt"));

    // Removed again, with the old modification time put back: only the
    // change time tells.
    Age("c/w", age);
    EXPECT_EQ(Names("C:\\W\\*.*").size(), 4u);
    ASSERT_EQ(unlink(tree.Path("c/w/long name 0.txt").c_str()), 0);
    Age("c/w", age);
    EXPECT_FALSE(dos->Resolve("C:\\W\\" + zero).exists);
    EXPECT_EQ(Names("C:\\W\\*.*"), (std::vector<std::string>{".", "..", a}));

    // Entering a subdirectory by its alias, after it was renamed.
    const std::string one = AliasOf("Unterordner eins"), two = AliasOf("Unterordner zwei");
    tree.Dir("c/w/Unterordner eins");
    Age("c/w", age);
    ASSERT_EQ(dos->ChangeDir("C:\\W\\" + one), kOk);
    ASSERT_EQ(dos->ChangeDir(".."), kOk);
    ASSERT_EQ(rename(tree.Path("c/w/Unterordner eins").c_str(), tree.Path("c/w/Unterordner zwei").c_str()), 0);
    Age("c/w", age);
    EXPECT_EQ(dos->ChangeDir("C:\\W\\" + one), kErrPathNotFound);
    ASSERT_EQ(dos->ChangeDir("C:\\W\\" + two), kOk);
    EXPECT_EQ(dos->CurrentDirectory(), "C:\\W\\" + two);
    EXPECT_EQ(HostOf("."), tree.Path("c/w/Unterordner zwei"));
    std::filesystem::remove_all(tree.Path("c/w"));
  }
}

// A directory of many entries finds its names through an index: every kind
// of name must lead where it leads in a small one, which is searched entry
// by entry.
TEST_F(Listing, LargeDirectoriesFindNamesAsSmallOnesDo) {
  const std::vector<std::string> typed = {AliasOf("lange Beschreibung.text"), "lange Beschreibung.text",
                                          "LANGE BESCHREIBUNG.TEXT", "Readme.txt", "README.TXT", "readme.TXT",
                                          "\x8E" "NDERN.TXT", "\xC3\xA4NDERN.txt", "neu.txt"};
  std::vector<std::vector<std::string>> found;
  for (int fillers : {0, 60}) {
    const std::string dir = "c/n" + std::to_string(fillers);
    for (int i = 0; i < fillers; ++i) tree.File(dir + "/fuell datei " + std::to_string(i) + ".txt");
    // Both want README.TXT and the older keeps it: the pause makes Readme.txt
    // the older in both directories, whatever the clock's grain and the
    // order of inode numbers.
    tree.File(dir + "/Readme.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    tree.File(dir + "/README.TXT");
    tree.File(dir + "/\xC3\xA4ndern.txt");  // "ändern.txt"
    tree.File(dir + "/lange Beschreibung.text");
    Age(dir, 3600);
    const std::string d = "C:\\N" + std::to_string(fillers) + "\\";
    found.emplace_back();
    for (const std::string& t : typed) {
      Resolved r = dos->Resolve(d + t);
      found.back().push_back(r.host.substr(tree.Path(dir).size()) + " " + r.dosFull.substr(d.size()));
    }
  }
  EXPECT_EQ(found[1], found[0]);
  EXPECT_EQ(found[0][4], "/Readme.txt README.TXT");
  EXPECT_EQ(found[0][0], "/lange Beschreibung.text " + AliasOf("lange Beschreibung.text"));
  EXPECT_EQ(found[0][6], "/\xC3\xA4ndern.txt " + AliasOf("\xC3\xA4ndern.txt"));
}

TEST_F(Listing, ReadOnlyBitFollowsTheHost) {
  struct Case {
    const char* name;
    mode_t mode;
    int attr;
  };
  // 0464: writable for the group but not for the owner, so it is ours to
  // write only as the superuser.
  const int groupOnly = geteuid() == 0 ? 0x20 : 0x21;
  for (Case c : {Case{"OWN.TXT", 0644, 0x20}, Case{"LOCKED.TXT", 0444, 0x21}, Case{"GROUP.TXT", 0464, groupOnly}}) {
    tree.File(std::string("c/r/") + c.name, "x");
    ASSERT_EQ(chmod(tree.Path(std::string("c/r/") + c.name).c_str(), c.mode), 0);
    FindState s;
    ASSERT_EQ(dos->FindFirst(std::string("C:\\R\\") + c.name, 0x21, s), kOk) << c.name;
    EXPECT_EQ(s.entry.attr, c.attr) << c.name;
  }
}

}  // namespace
}  // namespace zb::dos
