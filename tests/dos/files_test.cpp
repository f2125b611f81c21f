/*
 * Runs the Dos services against real host directories and checks both the DOS error codes and what
 * is left on the host. The Files tests work on drive C:, a folder of a temporary tree; SmallDisk
 * mounts a small tmpfs as D: to bring about full and write-protected disks. The last tests build
 * their own Dos objects with other drive bindings. Since mounts, forks, file modes and environment
 * variables are the host's own, the tests depend on Linux calls and on the rights of the user
 * running them.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "fixture.h"

namespace zb::dos {
namespace {

class Files : public ::testing::Test, public test::DosTree {
 protected:
  // A failed ASSERT here keeps the test body from running. The tree already holds BIN, which the
  // entry counts in the tests include.
  void SetUp() override { ASSERT_EQ(dos->ChangeDir("C:\\"), kOk); }
};

TEST_F(Files, DirectoryServices) {
  EXPECT_EQ(dos->MkDir("C:\\ARCHIV"), kOk);
  EXPECT_TRUE(tree.Exists("c/ARCHIV"));
  EXPECT_EQ(dos->MkDir("C:\\archiv\\"), kErrAccessDenied);           // exists
  EXPECT_EQ(dos->MkDir("C:\\NEU\\TIEF"), kErrPathNotFound);          // one level only
  EXPECT_EQ(dos->MkDir("Q:\\X"), kErrInvalidDrive);
  // A lower-case host file blocks RmDir until Delete removes it by its capital name; only then
  // does the last RmDir succeed.
  tree.File("c/ARCHIV/x.arj");
  EXPECT_EQ(dos->RmDir("C:\\ARCHIV"), kErrAccessDenied);             // not empty
  EXPECT_EQ(dos->RmDir("C:\\ARCHIV\\X.ARJ"), kErrPathNotFound);      // a file
  EXPECT_EQ(dos->RmDir("C:\\NOPE"), kErrPathNotFound);
  EXPECT_EQ(dos->RmDir("C:\\"), kErrAccessDenied);
  EXPECT_EQ(dos->Delete("C:\\ARCHIV\\X.ARJ"), kOk);
  EXPECT_EQ(dos->RmDir("C:\\ARCHIV"), kOk);
  EXPECT_FALSE(tree.Exists("c/ARCHIV"));
}

TEST_F(Files, NamesDosRefusesAreNeverMade) {
  // A colon inside the path, wildcards and the other characters DOS refuses
  // give error 3 from every service, and no host entry is made.
  tree.File("c/DATEN.ARJ", "alt");
  // Each path is tried as a new directory, a new file and a rename target. The entry count at the
  // end shows that none of the three left anything behind.
  for (const char* path : {"C:C:\\TMP", "C:\\C:\\ZIEL", "C:\\A*B", "C:\\A?B", "C:\\A<B", "C:\\A>B",
                           "C:\\A|B", "C:\\A\"B", "C:\\A\tB", "ZIEL:"}) {
    SCOPED_TRACE(path);
    FileHandle h = 0;
    EXPECT_EQ(dos->MkDir(path), kErrPathNotFound);
    EXPECT_EQ(dos->Create(path, h), kErrPathNotFound);
    EXPECT_EQ(dos->Rename("C:\\DATEN.ARJ", path), kErrPathNotFound);
    EXPECT_EQ(PathFormError(path), kErrPathNotFound);
  }
  // Only the form is judged, not whether the path exists: C:\TMP is missing from this tree and
  // still passes, as do a bare drive, relative paths and a trailing backslash.
  for (const char* path : {"C:\\TMP\\ZIEL", "C:ZIEL", "ZIEL\\", "A:", "..\\X", "C:\\~1.TXT", "C:\\A#B{1}"})
    EXPECT_EQ(PathFormError(path), kOk) << path;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("c")), {}), 2);  // BIN, DATEN.ARJ
  EXPECT_EQ(tree.Read("c/DATEN.ARJ"), "alt");
}

TEST_F(Files, DeleteRefusals) {
  tree.File("c/ro.txt");
  // Mode 0444 plays the part of the DOS read-only attribute. The host's unlink asks for write
  // permission on the directory, not on the file, so the refusal has to come from Delete itself.
  chmod(tree.Path("c/ro.txt").c_str(), 0444);
  tree.Dir("c/dir");
  EXPECT_EQ(dos->Delete("C:\\DIR"), kErrAccessDenied);
  EXPECT_EQ(dos->Delete("C:\\RO.TXT"), kErrAccessDenied);
  // A missing file and a missing directory on the way to it give different errors.
  EXPECT_EQ(dos->Delete("C:\\MISSING.TXT"), kErrFileNotFound);
  EXPECT_EQ(dos->Delete("C:\\NOPE\\MISSING.TXT"), kErrPathNotFound);
  EXPECT_TRUE(tree.Exists("c/ro.txt"));
}

TEST_F(Files, RenameNeverReplaces) {
  tree.File("c/a/daten.arj", "alt");
  tree.File("c/a/neu.arj", "vorhanden");
  tree.Dir("c/b");
  // The host's plain rename would silently replace an existing file, so the service has to refuse
  // the taken name. Both files are read back to show that neither was touched.
  EXPECT_EQ(dos->Rename("C:\\A\\DATEN.ARJ", "C:\\A\\NEU.ARJ"), kErrAccessDenied);
  EXPECT_EQ(tree.Read("c/a/neu.arj"), "vorhanden");
  EXPECT_EQ(tree.Read("c/a/daten.arj"), "alt");
  EXPECT_EQ(dos->Rename("C:\\A\\MISSING.ARJ", "C:\\A\\X.ARJ"), kErrFileNotFound);
  EXPECT_EQ(dos->Rename("C:\\A\\DATEN.ARJ", "C:\\NOPE\\X.ARJ"), kErrPathNotFound);
  EXPECT_EQ(dos->Rename("C:\\A\\DATEN.ARJ", "C:\\A\\NEU2.ARJ"), kOk);
  // Only the new name is written in capitals; the existing host directory keeps its lower-case
  // name.
  EXPECT_EQ(tree.Read("c/a/NEU2.ARJ"), "alt");
  EXPECT_FALSE(tree.Exists("c/a/daten.arj"));
  EXPECT_EQ(dos->Rename("C:\\B", "C:\\BB"), kOk);  // directories too
}

TEST_F(Files, OpenCreateReadWriteSize) {
  FileHandle h = -1;
  ASSERT_EQ(dos->Create("C:\\F.BIN", h), kOk);
  // DOS keeps handles 0 to 4 for the standard devices, so a file's handle starts at 5 or above.
  EXPECT_GE(h, 5);
  uint16_t n = 0;
  EXPECT_EQ(dos->Write(h, "abcdef", 6, n), kOk);
  EXPECT_EQ(n, 6);
  uint32_t size = 0;
  EXPECT_EQ(dos->FileSize(h, size), kOk);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(dos->Close(h), kOk);
  // A closed handle is invalid at once; a second Close is an error, not a silent success.
  EXPECT_EQ(dos->Close(h), kErrInvalidHandle);

  ASSERT_EQ(dos->Open("C:\\f.bin", kOpenRead, h), kOk);
  char buf[16] = {};
  EXPECT_EQ(dos->Read(h, buf, 4, n), kOk);
  EXPECT_EQ(std::string(buf, n), "abcd");
  // 16 bytes are asked for but 2 are left: a short count comes with kOk. At the end of the file
  // the next read gives kOk and 0, so callers must look at n, not at the result, to find the end.
  EXPECT_EQ(dos->Read(h, buf, 16, n), kOk);
  EXPECT_EQ(std::string(buf, n), "ef");
  EXPECT_EQ(dos->Read(h, buf, 16, n), kOk);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(dos->Write(h, "x", 1, n), kErrAccessDenied);  // read-only handle
  dos->Close(h);

  // A write of no bytes cuts the file at the current position.
  ASSERT_EQ(dos->Open("C:\\F.BIN", kOpenReadWrite, h), kOk);
  // The read moves the position to 2, so the empty write leaves "ab" of "abcdef".
  EXPECT_EQ(dos->Read(h, buf, 2, n), kOk);
  EXPECT_EQ(dos->Write(h, buf, 0, n), kOk);
  dos->Close(h);
  EXPECT_EQ(tree.Read("c/F.BIN"), "ab");

  // Create truncates.
  ASSERT_EQ(dos->Create("C:\\F.BIN", h), kOk);
  dos->Close(h);
  EXPECT_EQ(tree.Read("c/F.BIN"), "");
  // Handle 99 was never opened.
  EXPECT_EQ(dos->Read(99, buf, 1, n), kErrInvalidHandle);
}

// A copy with a listener tells the bytes copied so far in steps, rising to
// the whole size; the copy is whole.
TEST_F(Files, CopyDataTellsItsProgress) {
  // 70 MB, mostly a hole, with a mark at the end.
  const uint64_t size = 70u << 20;
  tree.File("c/GROSS.BIN", "anfang");
  // The file grows to 4 bytes short of the full size without data being written; appending "ende"
  // then brings it to exactly 70 MB.
  std::filesystem::resize_file(tree.Path("c/GROSS.BIN"), size - 4);
  { std::ofstream(tree.Path("c/GROSS.BIN"), std::ios::app | std::ios::binary) << "ende"; }
  FileHandle in = -1, out = -1;
  ASSERT_EQ(dos->Open("C:\\GROSS.BIN", kOpenRead, in), kOk);
  ASSERT_EQ(dos->Create("C:\\KOPIE.BIN", out), kOk);
  std::vector<uint64_t> seen;
  EXPECT_EQ(dos->CopyData(in, out, [&](uint64_t n) { seen.push_back(n); }), kOk);
  dos->Close(in);
  dos->Close(out);
  // At least three reports mean that the listener is also called on the way, not just at the end.
  // The sorted check allows equal neighbours but no step back, and the last value must be the full
  // size.
  ASSERT_GE(seen.size(), 3u);  // more than the end alone
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), size);
  // The size comes first as an ASSERT because the seek from the end below relies on it. Start and
  // end marks together show that the copy covers the file on both sides of the hole.
  ASSERT_EQ(std::filesystem::file_size(tree.Path("c/KOPIE.BIN")), size);
  std::ifstream copy(tree.Path("c/KOPIE.BIN"), std::ios::binary);
  std::string start(6, ' '), end(4, ' ');
  copy.read(start.data(), 6);
  copy.seekg(-4, std::ios::end);
  copy.read(end.data(), 4);
  EXPECT_EQ(start + end, "anfangende");
}

TEST_F(Files, OpenRefusals) {
  FileHandle h = -1;
  tree.File("c/ro.txt", "x");
  chmod(tree.Path("c/ro.txt").c_str(), 0444);
  tree.Dir("c/dir");
  // A plain host open of a pipe for reading waits until a writer comes. Open must therefore refuse
  // it without waiting, or this test would hang.
  ASSERT_EQ(mkfifo(tree.Path("c/pipe").c_str(), 0644), 0);
  struct Case {
    const char* path;
    OpenMode mode;
    int error;
  } cases[] = {
      {"C:\\MISSING.TXT", kOpenRead, kErrFileNotFound}, {"C:\\NOPE\\X.TXT", kOpenRead, kErrPathNotFound},
      {"C:\\DIR", kOpenRead, kErrAccessDenied},         {"C:\\PIPE", kOpenRead, kErrAccessDenied},
      {"C:\\RO.TXT", kOpenWrite, kErrAccessDenied},     {"C:\\RO.TXT", kOpenReadWrite, kErrAccessDenied},
      {"Q:\\X", kOpenRead, kErrInvalidDrive},
  };
  for (const auto& c : cases) EXPECT_EQ(dos->Open(c.path, c.mode, h), c.error) << c.path;
  // Read-only refuses just the modes that write; reading still works.
  EXPECT_EQ(dos->Open("C:\\RO.TXT", kOpenRead, h), kOk);
  dos->Close(h);
  EXPECT_EQ(dos->Create("C:\\RO.TXT", h), kErrAccessDenied);
  EXPECT_EQ(dos->Create("C:\\DIR", h), kErrAccessDenied);
  EXPECT_EQ(dos->Create("C:\\NOPE\\X.TXT", h), kErrPathNotFound);
  EXPECT_TRUE(dos->FileExists("C:\\RO.TXT"));
  // A directory does not count as an existing file.
  EXPECT_FALSE(dos->FileExists("C:\\DIR"));
  EXPECT_FALSE(dos->FileExists("C:\\MISSING.TXT"));
}

TEST_F(Files, ReadFileAndReplaceFileKeepMode) {
  // More than the 65535 bytes a 16-bit count can express, so ReadFile has to deliver content
  // beyond what one Read could return.
  std::string big(200000, 'z');
  tree.File("c/ZORBEL.CFG", big);
  chmod(tree.Path("c/ZORBEL.CFG").c_str(), 0640);
  std::string bytes;
  ASSERT_EQ(dos->ReadFile("C:\\ZORBEL.CFG", bytes), kOk);
  EXPECT_EQ(bytes, big);
  ASSERT_EQ(dos->ReplaceFile("C:\\zorbel.cfg", "ARJ\r\n"), kOk);
  EXPECT_EQ(tree.Read("c/ZORBEL.CFG"), "ARJ\r\n");
  struct stat st {};
  stat(tree.Path("c/ZORBEL.CFG").c_str(), &st);
  // The replacement carries the old file's mode 0640; a newly made file would otherwise get
  // default rights.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The lower-case path found the existing ZORBEL.CFG, so no second file appeared beside it.
  EXPECT_FALSE(tree.Exists("c/zorbel.cfg"));
  // Through a symbolic link the linked file is rewritten, the link stays.
  ASSERT_EQ(symlink("ZORBEL.CFG", tree.Path("c/LINK.CFG").c_str()), 0);
  // Renaming a new file onto LINK.CFG would replace the link itself, so the link must be followed
  // to its target first.
  ASSERT_EQ(dos->ReplaceFile("C:\\LINK.CFG", "LHA\r\n"), kOk);
  EXPECT_EQ(tree.Read("c/ZORBEL.CFG"), "LHA\r\n");
  struct stat ls {};
  // lstat looks at the link, where stat would report the file behind it.
  lstat(tree.Path("c/LINK.CFG").c_str(), &ls);
  EXPECT_TRUE(S_ISLNK(ls.st_mode));
  // No temporary file is left behind.
  FindState s;
  int count = 0;
  for (int rc = dos->FindFirst("C:\\*.*", 0x3F, s); rc == kOk; rc = dos->FindNext(s)) ++count;
  EXPECT_EQ(count, 3);  // BIN, LINK.CFG, ZORBEL.CFG
  EXPECT_EQ(dos->ReadFile("C:\\MISSING", bytes), kErrFileNotFound);
}

// A rewrite made in pieces that stops with an error leaves the old file
// whole and no temporary file behind.
TEST_F(Files, ReplaceFileInPiecesStopsOnTheProducersError) {
  tree.File("c/ZORBEL.CFG", "alt");
  // The producer hands over its text piece by piece; && stops at the first piece that is refused.
  // What the producer returns decides whether the new text takes effect.
  ASSERT_EQ(dos->ReplaceFile("C:\\ZORBEL.CFG", [](const Dos::PieceSink& write) {
    return write("ne") && write("u") ? kOk : kErrWriteFault;
  }), kOk);
  EXPECT_EQ(tree.Read("c/ZORBEL.CFG"), "neu");
  // "halb" is already handed over when the producer reports its error. That same code comes back
  // from ReplaceFile, and the file still reads "neu".
  EXPECT_EQ(dos->ReplaceFile("C:\\ZORBEL.CFG", [](const Dos::PieceSink& write) {
    write("halb");
    return kErrReadFault;
  }), kErrReadFault);
  EXPECT_EQ(tree.Read("c/ZORBEL.CFG"), "neu");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("c")), {}), 2);  // BIN, ZORBEL.CFG
}

// A settings save killed midway leaves its temporary file; the next start
// removes it once its writer is gone, never one of a writer that still runs,
// nor anything else of a like name.
TEST_F(Files, StaleReplacementsOfDeadWritersGo) {
  tree.File("c/ZORBEL.CFG", "ARJ\r\n");
  // A child that exits at once supplies the number of a process that has ended. Without waitpid it
  // would stay a zombie, whose number still counts as existing.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  // The name is a dot, the file's name, a dot, the writer's process number, a dash and a further
  // number.
  const std::string gone = "." "ZORBEL.CFG." + std::to_string(dead) + "-0";
  const std::string mine = ".ZORBEL.CFG." + std::to_string(getpid()) + "-1";
  // Process 1 runs as long as the system does. An ordinary user may not signal it, so a check by
  // signal gets "not permitted", which must still count as alive.
  const std::string init = ".ZORBEL.CFG.1-0";
  for (const std::string& name : {gone, mine, init, std::string(".ZORBEL.CFG.x-0"), std::string(".OTHER.CFG.") + std::to_string(dead) + "-0"})
    tree.File("c/" + name, "halb");
  // A symbolic link stays even though its name fits and its writer is dead.
  const std::string link = ".ZORBEL.CFG." + std::to_string(dead) + "-1";
  ASSERT_EQ(symlink("ZORBEL.CFG", tree.Path("c/" + link).c_str()), 0);
  dos->RemoveStaleReplacements("C:\\ZORBEL.CFG");
  EXPECT_FALSE(tree.Exists("c/" + gone));
  for (const std::string& kept : {mine, init, link, std::string(".ZORBEL.CFG.x-0")}) EXPECT_TRUE(tree.Exists("c/" + kept)) << kept;
  EXPECT_EQ(tree.Read("c/ZORBEL.CFG"), "ARJ\r\n");
}

// A tiny tmpfs as drive D: for full-disk and write-protect cases.
class SmallDisk : public ::testing::Test {
 protected:
  // Mounting usually needs root rights; without them the test is skipped, not failed. TearDown
  // runs even then, so mounted_ records whether there is anything to unmount.
  void SetUp() override {
    mnt_ = tree_.Dir("d");
    if (mount("tmpfs", mnt_.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    mounted_ = true;
    tree_.File("prog/zorbel");
    dos_ = std::make_unique<Dos>(std::vector<DriveBinding>{{'D', mnt_, ""}}, tree_.Path("prog/zorbel"));
  }
  // The Dos object goes before the disk it works on. MNT_DETACH takes the mount away even if
  // something still uses it.
  void TearDown() override {
    dos_.reset();
    if (mounted_) umount2(mnt_.c_str(), MNT_DETACH);
  }
  // The remount keeps the files already there. A failed ASSERT leaves only this helper; the
  // calling test would go on.
  void ReadOnly() { ASSERT_EQ(mount("tmpfs", mnt_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0); }

  test::TempTree tree_;
  std::string mnt_;
  bool mounted_ = false;
  // Built only after the mount has succeeded, so it is null in a skipped test.
  std::unique_ptr<Dos> dos_;
};

TEST_F(SmallDisk, FullDiskGivesShortWriteWithoutError) {
  FileHandle h = -1;
  ASSERT_EQ(dos_->Create("D:\\FILL.BIN", h), kOk);
  std::string block(0xFFFF, 'x');
  uint16_t n = 0;
  uint32_t total = 0;
  // Two full blocks make 131070 bytes, more than the 65536 of the disk, so a short count must come
  // by the second round. The limit of four keeps a wrong count from looping forever.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(dos_->Write(h, block.data(), 0xFFFF, n), kOk);
    total += n;
    if (n < 0xFFFF) break;
  }
  EXPECT_LT(n, 0xFFFF);
  EXPECT_LE(total, 64u * 1024u);
  // On a full disk the result is still kOk and only n tells: a caller must compare it with the
  // number asked for.
  EXPECT_EQ(dos_->Write(h, block.data(), 100, n), kOk);
  EXPECT_EQ(n, 0);
  dos_->Close(h);
  EXPECT_GT(dos_->DiskSize('D'), 0);
  EXPECT_LE(dos_->DiskSize('D'), 64 * 1024);
}

TEST_F(SmallDisk, ReplaceFileFailureLeavesOldFileWhole) {
  std::string old = "StandardPacker\r\nC:\\ZIEL\r\n";
  ASSERT_EQ(dos_->ReplaceFile("D:\\ZORBEL.CFG", old), kOk);
  // Too big for the disk: the write fails, the old file stays.
  EXPECT_NE(dos_->ReplaceFile("D:\\ZORBEL.CFG", std::string(100000, 'n')), kOk);
  std::string bytes;
  ASSERT_EQ(dos_->ReadFile("D:\\ZORBEL.CFG", bytes), kOk);
  EXPECT_EQ(bytes, old);
  FindState s;
  int count = 0;
  for (int rc = dos_->FindFirst("D:\\*.*", 0x3F, s); rc == kOk; rc = dos_->FindNext(s)) ++count;
  EXPECT_EQ(count, 1);  // the temporary file is gone

  // A write-protected disk refuses before anything changes.
  ReadOnly();
  EXPECT_EQ(dos_->ReplaceFile("D:\\ZORBEL.CFG", "neu"), kErrWriteProtect);
  ASSERT_EQ(dos_->ReadFile("D:\\ZORBEL.CFG", bytes), kOk);
  EXPECT_EQ(bytes, old);
  FileHandle h = -1;
  EXPECT_EQ(dos_->Create("D:\\NEW.TXT", h), kErrWriteProtect);
}

TEST(DiskSize, MissingFoldersAndDiskettes) {
  test::TempTree t;
  t.File("prog/zorbel");
  t.Dir("A");
  // A: has its folder but names an image file that does not exist yet; E: points to a missing
  // folder. Both drives are bound, unlike Q:, yet all three give -1.
  Dos noImage({{'A', t.Path("A"), t.Path("A.IMG")}, {'C', t.root(), ""}, {'E', t.Path("gone"), ""}},
              t.Path("prog/zorbel"));
  EXPECT_EQ(noImage.DiskSize('A'), -1);  // no diskette image
  EXPECT_EQ(noImage.DiskSize('E'), -1);  // folder missing
  EXPECT_EQ(noImage.DiskSize('Q'), -1);  // no such drive
  EXPECT_GT(noImage.DiskSize('C'), 0);
  EXPECT_EQ(noImage.Resolve("E:\\X").error, kErrPathNotFound);
  t.File("A.IMG");
  // The same Dos object sees the image as soon as it exists, so its presence is not fixed at
  // construction. The sizes agree because A: lies inside the folder of C:, on one host file
  // system. The drive letter may be lower case.
  EXPECT_EQ(noImage.DiskSize('a'), noImage.DiskSize('C'));
}

TEST(Services, EnvironmentClockMemoryVectors) {
  test::TempTree t;
  t.File("bin/zorbel");
  t.Dir("usr/bin");
  Dos dos({{'C', t.root(), ""}}, t.Path("bin/zorbel"));

  const char* oldPath = std::getenv("PATH");
  // Copied at once, because a later setenv may make the pointer from getenv invalid.
  std::string saved = oldPath ? oldPath : "";
  const char* oldComspec = std::getenv("COMSPEC");
  std::string savedComspec = oldComspec ? oldComspec : "";
  unsetenv("COMSPEC");
  // Without COMSPEC the answer is ZCMD in the program's own directory, here bin.
  EXPECT_EQ(dos.GetEnv("COMSPEC"), "C:\\BIN\\ZCMD");
  setenv("COMSPEC", t.Path("usr/bin/sh").c_str(), 1);
  EXPECT_EQ(dos.GetEnv("comspec"), "C:\\USR\\BIN\\SH");
  // Only absolute folders inside a bound drive survive, in their old order: the empty entry,
  // /outside/bin and "relative" drop out, and the two left are joined with semicolons.
  setenv("PATH", (t.Path("usr/bin") + "::/outside/bin:relative:" + t.Path("bin")).c_str(), 1);
  EXPECT_EQ(dos.GetEnv("PATH"), "C:\\USR\\BIN;C:\\BIN");
  // From here GetEnv gives the text that was set, without regard to the case of the name.
  dos.SetEnv("path", "C:\\X");
  EXPECT_EQ(dos.GetEnv("PATH"), "C:\\X");
  // The environment belongs to the whole process, so later tests would otherwise see these values.
  setenv("PATH", saved.c_str(), 1);
  if (oldComspec) setenv("COMSPEC", savedComspec.c_str(), 1);
  else unsetenv("COMSPEC");

  DateTime fixed;
  fixed.year = 1996;
  fixed.month = 2;
  fixed.day = 5;
  fixed.dayOfWeek = 1;
  dos.SetClock([fixed] { return fixed; });
  EXPECT_EQ(dos.Now().year, 1996);
  // A null clock brings back the real time.
  dos.SetClock(nullptr);
  DateTime now = dos.Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.hundredths, 100);

  EXPECT_GT(dos.LargestFreeParagraphs(), 0);
  EXPECT_GT(dos.ProgramBlockParagraphs(), 0);

  uint32_t v29 = dos.GetVector(0x29), v1e = dos.GetVector(0x1E);
  EXPECT_NE(v29, 0u);
  EXPECT_NE(v29, v1e);
  dos.SetVector(0x1E, 0x12345678);
  dos.SetVector(0x1E, v1e);
  EXPECT_EQ(dos.GetVector(0x1E), v1e);
  // The log holds each SetVector call in order, including the one that restores the old value; the
  // GetVector calls leave no entry.
  std::vector<std::pair<uint8_t, uint32_t>> log = {{0x1E, 0x12345678}, {0x1E, v1e}};
  EXPECT_EQ(dos.VectorLog(), log);
}

}  // namespace
}  // namespace zb::dos
