// The size walk sums exactly what a walk through FindFirst/FindNext and
// ChangeDir sums, on threads of its own, and stops at once when told.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixture.h"

namespace zb::dos {
namespace {

class SizeWalkTest : public ::testing::Test, public test::DosTree {
 protected:
  // The walk as the DOS services give it: every entry's size, plain
  // subdirectories (attribute exactly 10h) entered instead.
  int64_t DosWalk(bool recurse) {
    int64_t total = 0;
    FindState s;
    for (int rc = dos->FindFirst("*.*", 0x3F, s); rc == kOk; rc = dos->FindNext(s)) {
      if (s.entry.name == "." || s.entry.name == "..") continue;
      if (recurse && s.entry.attr == kAttrDirectory) {
        if (dos->ChangeDir(s.entry.name) != kOk) continue;
        total += DosWalk(recurse);
        EXPECT_EQ(dos->ChangeDir(".."), kOk);
      } else if (!(s.entry.attr & kAttrDirectory)) {
        total += static_cast<int64_t>(s.entry.size64);
      }
    }
    return total;
  }
  int64_t Walk(bool recurse) {
    auto walk = dos->StartSizeWalk(".", recurse);
    EXPECT_TRUE(walk->Wait(-1));
    EXPECT_TRUE(walk->Complete());
    return walk->Total();
  }
};

TEST_F(SizeWalkTest, SumsWhatTheDosViewShows) {
  tree.File("c/w/plain.txt", "12345");
  tree.File("c/w/.profile", "pp");                     // hidden file: counted
  tree.File("c/w/.git/objects/pack", "not entered");   // hidden directory
  tree.File("c/w/Lange Namen/noch ein Datei.txt", "1234567");
  tree.File("c/w/Lange Namen/tief/unten/x", std::string(300, 'x'));
  ASSERT_EQ(symlink("plain.txt", tree.Path("c/w/link.txt").c_str()), 0);          // the target's size
  ASSERT_EQ(symlink("Lange Namen", tree.Path("c/w/dirlink").c_str()), 0);         // never entered
  ASSERT_EQ(symlink("missing", tree.Path("c/w/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.Path("c/w/pipe").c_str(), 0644), 0);
  tree.File("c/w/locked/secret", "only root reads this");
  chmod(tree.Path("c/w/locked").c_str(), 0);
  tree.File("c/w/noexec/file", "listed but not looked at");
  chmod(tree.Path("c/w/noexec").c_str(), 0444);
  // Many siblings, and one directory large enough to be sized in blocks by
  // several threads.
  for (int i = 0; i < 200; ++i) tree.File("c/w/viele/ordner " + std::to_string(i) + "/f", std::string(i % 7, 'v'));
  for (int i = 0; i < 4500; ++i) tree.File("c/w/gross/datei_" + std::to_string(i) + ".txt", std::string(i % 3, 'g'));

  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  for (bool recurse : {false, true}) {
    SCOPED_TRACE(recurse);
    const int64_t want = DosWalk(recurse);
    EXPECT_EQ(Walk(recurse), want);
    EXPECT_EQ(dos->CurrentDirectory(), "C:\\W");
  }
  EXPECT_EQ(DosWalk(false), 5 + 2 + 5);
  chmod(tree.Path("c/w/locked").c_str(), 0755);
  chmod(tree.Path("c/w/noexec").c_str(), 0755);
}

TEST_F(SizeWalkTest, TheStoredTreeEntersHiddenDirectoriesButNoLink) {
  tree.File("c/w/plain.txt", "12345");
  tree.File("c/w/.git/objects/pack", "1234567");
  tree.File("c/w/sub/.hid/x", "123");
  ASSERT_EQ(symlink(".git", tree.Path("c/w/.gitlink").c_str()), 0);
  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  auto walk = dos->StartSizeWalk(".", true, true);
  EXPECT_TRUE(walk->Wait(-1));
  EXPECT_EQ(walk->Total(), 5 + 7 + 3);
  EXPECT_EQ(Walk(true), 5);  // the DOS view's own walk leaves them out
}

TEST_F(SizeWalkTest, MissingDirectoryEndsAtZero) {
  auto walk = dos->StartSizeWalk("C:\\NICHTDA", true);
  EXPECT_TRUE(walk->Wait(0));
  EXPECT_EQ(walk->Total(), 0);
}

TEST_F(SizeWalkTest, StopEndsAHeldWalkAtOnce) {
  tree.File("c/w/a.txt", std::string(1000, 'a'));
  tree.File("c/w/sub/b.txt", std::string(20, 'b'));
  // The first directory is read; every further one is held until the walk
  // is stopped.
  std::atomic<int> reads{0};
  dos->SetSizeWalkProbe([&](const std::atomic<bool>& stopped) {
    if (reads++ == 0) return;
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  auto walk = dos->StartSizeWalk(".", true);
  while (reads < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(walk->Wait(30));
  walk->Stop();
  EXPECT_TRUE(walk->Wait(0));
  EXPECT_FALSE(walk->Complete());
  EXPECT_EQ(walk->Total(), 1000);
  EXPECT_EQ(walk->HasPlainSubdirectory(), true);  // SUB was met before the stop
}

// A stop does not wait for the walk's threads: one still busy (here held
// past the stop) finishes in the background, and what it adds afterwards
// does not change the figure taken at the stop.
TEST_F(SizeWalkTest, StopDoesNotWaitForABusyThread) {
  tree.File("c/w/a.txt", std::string(1000, 'a'));
  tree.File("c/w/sub/b.txt", std::string(20, 'b'));
  std::atomic<int> reads{0};
  std::atomic<bool> release{false};
  dos->SetSizeWalkProbe([&](const std::atomic<bool>&) {
    if (reads++ == 0) return;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  auto walk = dos->StartSizeWalk(".", true);
  while (reads < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  walk->Stop();  // would hang here if it waited for the held thread
  EXPECT_TRUE(walk->Wait(0));
  EXPECT_FALSE(walk->Complete());
  EXPECT_EQ(walk->Total(), 1000);
  release = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(walk->Total(), 1000);
}

// A wait that also watches a descriptor (the terminal) ends when it has
// something to read, while the walk goes on; and when the walk ends.
TEST_F(SizeWalkTest, WaitEndsAtInputOrAtTheWalksEnd) {
  tree.File("c/w/a.txt", std::string(10, 'a'));
  tree.File("c/w/sub/b.txt", std::string(20, 'b'));
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::atomic<bool> release{false};
  dos->SetSizeWalkProbe([&](const std::atomic<bool>& stopped) {
    while (!stopped && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(dos->ChangeDir("C:\\W"), kOk);
  auto walk = dos->StartSizeWalk(".", true);
  ASSERT_EQ(write(pipeFds[1], "k", 1), 1);
  EXPECT_FALSE(walk->Wait(-1, pipeFds[0]));  // held for ever: only the input ends the wait
  EXPECT_EQ(walk->HasPlainSubdirectory(), std::nullopt);  // nothing read yet
  char key;
  ASSERT_EQ(read(pipeFds[0], &key, 1), 1);
  release = true;
  EXPECT_TRUE(walk->Wait(-1, pipeFds[0]));
  EXPECT_EQ(walk->Total(), 30);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(SizeWalkTest, PlainSubdirectoryFound) {
  struct Case {
    const char* what;
    const char* dir;
    bool want;
  };
  tree.File("c/files/a.txt");
  tree.Dir("c/hidden/.git");
  tree.Dir("c/linked/real/.x");
  tree.Dir("c/onlylink");
  ASSERT_EQ(symlink("/", tree.Path("c/onlylink/root").c_str()), 0);
  tree.Dir("c/empty");
  for (Case c : {Case{"files only", "C:\\FILES", false}, Case{"hidden only", "C:\\HIDDEN", false},
                 Case{"link only", "C:\\ONLYLINK", false}, Case{"empty", "C:\\EMPTY", false},
                 Case{"missing", "C:\\NICHTDA", false}, Case{"plain", "C:\\LINKED", true}}) {
    EXPECT_EQ(dos->HasPlainSubdirectory(c.dir), c.want) << c.what;
    // The size walk answers the same from what it read, entering
    // subdirectories or not, hidden ones too or not.
    for (bool recurse : {false, true}) {
      for (bool dotDirs : {false, true}) {
        auto walk = dos->StartSizeWalk(c.dir, recurse, dotDirs);
        ASSERT_TRUE(walk->Wait(-1));
        EXPECT_EQ(walk->HasPlainSubdirectory(), c.want) << c.what << " " << recurse << dotDirs;
      }
    }
  }
}

// A large directory, whose names other threads size in blocks: the answer
// waits for all of them.
TEST_F(SizeWalkTest, SubdirectoryOfALargeDirectoryFound) {
  for (int i = 0; i < 9000; ++i) tree.File("c/gross/datei_" + std::to_string(i), "");
  for (bool recurse : {false, true}) {
    auto walk = dos->StartSizeWalk("C:\\GROSS", recurse);
    ASSERT_TRUE(walk->Wait(-1));
    EXPECT_EQ(walk->HasPlainSubdirectory(), false);
  }
  tree.Dir("c/gross/zz_unten");
  for (bool recurse : {false, true}) {
    auto walk = dos->StartSizeWalk("C:\\GROSS", recurse);
    ASSERT_TRUE(walk->Wait(-1));
    EXPECT_EQ(walk->HasPlainSubdirectory(), true);
  }
}

}  // namespace
}  // namespace zb::dos
