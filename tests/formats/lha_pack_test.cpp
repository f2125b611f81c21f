// The LHA writer as a packer: names and trees come back as they were,
// updates replace entries and keep the rest, what cannot be stored gets a
// line, and an interrupted run leaves the old archive as it was.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "formats/fixture.h"
#include "formats/lha/lha_format.h"

namespace zb::kit::test {
namespace {

namespace fs = std::filesystem;

// Names as Linux trees have them, each one a way to lose a file.
const std::vector<std::string> kHostileTree = {
    "README",  "GPL3.TXT", "übung.txt", "bad\xE9name.txt", "readme.txt", "README.TXT", "SUB/TIEF/tief.txt",
    "SUB/Ordner mit Blank/blank.txt", "-MINUS.TXT", "a\\b", "zeile\numbruch", ".env", ".git/config",
    std::string(255, 'n')};

// Every entry of `dir` (relative to it), as the kit lister lists a tree.
std::vector<std::string> TreeNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = fs::relative(e.path(), dir).string();
    names.push_back(e.is_directory() ? rel + "/" : rel);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LhaPack, TreeComesBackWithItsNamesBytesModesAndTimes) {
  LhaTree t;
  for (const std::string& name : kHostileTree) t.tree.File("src/" + name, "Inhalt von " + name + "\n");
  t.tree.File("src/GPL3.TXT", std::string(20000, 'g'));
  t.tree.File("src/NULL.DAT", "");
  t.tree.File("src/run.sh", "#!/bin/sh\n", 0755);
  t.tree.Dir("src/LEER");
  t.tree.Dir("src/SUB/LEER");
  struct timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, t.tree.Path("src/README").c_str(), times, 0));

  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", TreeNames(t.tree.Path("src"))));
  EXPECT_EQ(0, Sh("lhasa t " + Quoted(t.tree.Path("T.LZH")) + " >/dev/null").status);
  ASSERT_EQ(0, t.ExtractWithLhasa("T.LZH", "back"));
  EXPECT_EQ("", t.Diff("src", "back"));
  struct stat st {};
  ASSERT_EQ(0, stat(t.tree.Path("back/README").c_str(), &st));
  EXPECT_EQ(946684800, st.st_mtime);
  ASSERT_EQ(0, stat(t.tree.Path("back/run.sh").c_str(), &st));
  EXPECT_EQ(0755u, st.st_mode & 0777);
  EXPECT_NE(std::string::npos, t.Listing("T.LZH").find("-lh5- GPL3.TXT\n"));
}

TEST(LhaPack, BsdtarReadsTheTreeToo) {
  LhaTree t;
  for (const char* name : {"README", "übung.txt", "SUB/TIEF/tief.txt", "SUB/Ordner mit Blank/b.txt"}) {
    t.tree.File(std::string("src/") + name, std::string(3000, name[0]));
  }
  t.tree.Dir("src/LEER");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", TreeNames(t.tree.Path("src"))));
  ASSERT_EQ(0, t.ExtractWithBsdtar("T.LZH", "back"));
  EXPECT_EQ("", t.Diff("src", "back"));
}

// Long work is told as it goes: the bytes of all files, rising to their
// sum, under the name at hand; a file that does not compress is read twice
// but counted once, a file listed twice once.
TEST(LhaPack, TellsTheBytesDoneOfAllFiles) {
  LhaTree t;
  std::mt19937 bits(7);
  std::string random(300000, '\0');
  for (char& c : random) c = static_cast<char>(bits());
  t.tree.File("src/A.TXT", std::string(500000, 'a'));
  t.tree.File("src/B.BIN", random);
  t.tree.Dir("src/LEER");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"A.TXT", "B.BIN", "LEER", "A.TXT"}));
  ExpectWorkRisesToTheTotal(t.work, 800000, {"A.TXT", "B.BIN"});
  EXPECT_NE(t.Listing("T.LZH").find("-lh0- B.BIN"), std::string::npos);  // stored: read twice
}

TEST(LhaPack, UpdateReplacesSameNamedEntriesAndKeepsTheRest) {
  LhaTree t;
  t.tree.File("src/A.TXT", "alt a");
  t.tree.File("src/B.TXT", "alt b");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"A.TXT", "B.TXT"}));
  t.tree.File("src/B.TXT", "neu b");
  t.tree.File("src/C.TXT", "neu c");
  ASSERT_EQ(0, chmod(t.tree.Path("T.LZH").c_str(), 0640));

  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"./C.TXT", "B.TXT"}));
  EXPECT_EQ("-lh0- A.TXT\n-lh0- B.TXT\n-lh0- C.TXT\n", t.Listing("T.LZH"));
  ASSERT_EQ(0, t.ExtractWithLhasa("T.LZH", "back"));
  EXPECT_EQ("alt a", t.tree.Read("back/A.TXT"));
  EXPECT_EQ("neu b", t.tree.Read("back/B.TXT"));
  EXPECT_EQ("neu c", t.tree.Read("back/C.TXT"));
  struct stat st {};
  ASSERT_EQ(0, stat(t.tree.Path("T.LZH").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  // Nothing is left beside the archive.
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(t.tree.root())) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ((std::vector<std::string>{"T.LZH", "back", "src"}), beside);
}

// /proc/self/mem stats as a regular file, opens, and fails to read at
// offset 0. Held open while a test packs it, its inode stays the one the
// writer looks at before and after opening it: dropped from the kernel's
// cache meanwhile and made again, it would have new times and be left out
// as changed, not as unreadable.
struct UnreadableFile {
  const int fd = open("/proc/self/mem", O_RDONLY);
  UnreadableFile() = default;
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;
  ~UnreadableFile() {
    if (fd >= 0) close(fd);
  }
};

TEST(LhaPack, AnEntryWhoseNewFormCannotBeReadKeepsItsOldForm) {
  LhaTree t;
  const UnreadableFile mem;
  ASSERT_GE(mem.fd, 0);
  t.tree.File("src/proc/self/mem", "alte Fassung");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"proc/self/mem"}));
  EXPECT_EQ(kLeftOut, t.Pack("T.LZH", {"/proc/self/mem"}));
  ASSERT_EQ(1u, t.problems.size());
  EXPECT_EQ(0u, t.problems[0].find("Nicht gepackt: /proc/self/mem (Lesefehler"));
  ASSERT_EQ(0, t.ExtractWithLhasa("T.LZH", "back"));
  EXPECT_EQ("alte Fassung", t.tree.Read("back/proc/self/mem"));
}

// Files compressed in parallel are written in their order: the archive,
// its lines and its problems are those of the writer alone, for files that
// compress, that do not (stored), that do not fit in memory compressed,
// that cannot be read, and for an update that replaces entries in place.
TEST(LhaPack, ParallelPackingWritesWhatTheWriterAloneWrites) {
  const UnreadableFile mem;
  ASSERT_GE(mem.fd, 0);
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += "Zeile " + std::to_string(i * 7919 % 100003) + " im Archiv\n";
  std::string noise(200000, '\0');
  uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  // Compressed, more than the writer keeps in memory.
  std::string big = text;
  for (int i = 0; i < 2; ++i) big += noise;
  std::vector<std::string> names;
  auto file = [&](LhaTree& t, const std::string& name, const std::string& bytes) {
    t.tree.File("src/" + name, bytes);
    if (t.tree.Read("src/" + name) == bytes && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  };
  auto fill = [&](LhaTree& t) {
    names.clear();
    t.tree.File("src/proc/self/mem", "alte Fassung");
    for (int i = 0; i < 40; ++i) file(t, "D/f" + std::to_string(i) + ".txt", text.substr(i * 977, i * 1500));
    file(t, "gross.txt", big);
    file(t, "rauschen.bin", noise);
    names.insert(names.begin() + 20, "LEER/");
    t.tree.Dir("src/LEER");
    names.insert(names.begin() + 30, "/proc/self/mem");
  };
  // The same times in both trees (the headers hold them).
  auto sameTimes = [](LhaTree& t) {
    ASSERT_EQ(0, Sh("find " + Quoted(t.tree.Path("src")) + " -exec touch -h -d @946684800 {} +").status);
  };
  struct Run {
    PackStatus first, update;
    std::string archive;
    std::vector<std::string> progress, problems;
  };
  auto run = [&](size_t threads) {
    LhaTree t;
    fill(t);
    sameTimes(t);
    Run r;
    r.first = t.Pack("T.LZH", names, threads);
    t.tree.File("src/D/f3.txt", "neu");  // replaced in its place, the rest kept
    sameTimes(t);
    r.update = t.Pack("T.LZH", {"D/f3.txt", "gross.txt", "proc/self/mem"}, threads);
    r.archive = t.tree.Read("T.LZH");
    r.progress = t.progress;
    r.problems = t.problems;
    EXPECT_EQ(0, Sh("lhasa t " + Quoted(t.tree.Path("T.LZH")) + " >/dev/null").status) << threads;
    EXPECT_EQ(0, t.ExtractWithLhasa("T.LZH", "back")) << threads;
    EXPECT_EQ("neu", t.tree.Read("back/D/f3.txt"));
    EXPECT_TRUE(t.tree.Read("back/gross.txt") == big);
    return r;
  };
  const Run alone = run(0);
  EXPECT_EQ(kLeftOut, alone.first);
  EXPECT_EQ(kPackedAll, alone.update);
  ASSERT_EQ(1u, alone.problems.size());
  EXPECT_EQ(0u, alone.problems[0].find("Nicht gepackt: /proc/self/mem (Lesefehler"));
  for (size_t threads : {1, 4}) {
    const Run parallel = run(threads);
    EXPECT_EQ(parallel.first, alone.first) << threads;
    EXPECT_EQ(parallel.update, alone.update) << threads;
    EXPECT_TRUE(parallel.archive == alone.archive) << threads;
    EXPECT_EQ(parallel.progress, alone.progress) << threads;
    EXPECT_EQ(parallel.problems, alone.problems) << threads;
  }
}

// A level-0 archive as old DOS packers wrote it, one stored file.
std::string Level0Archive(const std::string& name, const std::string& data) {
  std::string h;
  h += static_cast<char>(22 + name.size());
  h += '\0';  // checksum, below
  h += "-lh0-";
  for (int i = 0; i < 2; ++i) {
    uint32_t v = static_cast<uint32_t>(data.size());
    h += std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), 0};
  }
  h += std::string("\x00\x60\x21\x52", 4);  // 12:00, 1 Jan 2021 in DOS form
  h += '\x20';
  h += '\0';
  h += static_cast<char>(name.size());
  h += name;
  uint16_t crc = Crc16(0, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  h += static_cast<char>(crc);
  h += static_cast<char>(crc >> 8);
  unsigned sum = 0;
  for (size_t i = 2; i < h.size(); ++i) sum += static_cast<unsigned char>(h[i]);
  h[1] = static_cast<char>(sum);
  return h + data + std::string(1, '\0');
}

TEST(LhaPack, UpdatesAnOldLevel0Archive) {
  LhaTree t;
  t.tree.File("OLD.LZH", Level0Archive("ALT.TXT", "aus alten Zeiten"));
  ASSERT_EQ(0, Sh("lhasa t " + Quoted(t.tree.Path("OLD.LZH")) + " >/dev/null").status) << "bad fixture";
  t.tree.File("src/NEU.TXT", "neu");
  ASSERT_EQ(kPackedAll, t.Pack("OLD.LZH", {"NEU.TXT"}));
  EXPECT_EQ(0, Sh("lhasa t " + Quoted(t.tree.Path("OLD.LZH")) + " >/dev/null").status);
  ASSERT_EQ(0, t.ExtractWithLhasa("OLD.LZH", "back"));
  EXPECT_EQ("aus alten Zeiten", t.tree.Read("back/alt.txt"));
  EXPECT_EQ("neu", t.tree.Read("back/NEU.TXT"));
}

TEST(LhaPack, AnArchiveItCannotReadStaysAsItWas) {
  LhaTree t;
  t.tree.File("T.LZH", "Das ist kein Archiv.");
  t.tree.File("src/A.TXT", "a");
  EXPECT_EQ(kNothingChanged, t.Pack("T.LZH", {"A.TXT"}));
  EXPECT_EQ("Das ist kein Archiv.", t.tree.Read("T.LZH"));
  ASSERT_EQ(1u, t.problems.size());
  EXPECT_NE(std::string::npos, t.problems[0].find("kein lesbares LHA-Archiv"));
}

TEST(LhaPack, AnOldArchiveThatCannotBeReplacedAtTheEndIsSaidToStay) {
  LhaTree t;
  t.tree.File("src/A.TXT", "a");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"A.TXT"}));
  // A directory takes the archive's name while the new one is written, so
  // the rename at the very end fails.
  const std::string archive = t.tree.Path("T.LZH");
  t.whileWriting = [&] {
    if (fs::is_directory(archive)) return;
    fs::remove(archive);
    fs::create_directory(archive);
  };
  EXPECT_EQ(kNothingChanged, t.Pack("T.LZH", {"A.TXT"}));
  EXPECT_EQ((std::vector<std::string>{"LHA: " + archive + ": kann nicht ersetzt werden: Is a directory, " + archive +
                                      " bleibt unverändert"}),
            t.problems);
  // src/ and the directory: no temporary archive left behind.
  EXPECT_EQ(2, std::distance(fs::directory_iterator(t.tree.root()), fs::directory_iterator()));
}

TEST(LhaPack, WhatCannotBeStoredGetsALineAndTheRestIsStored) {
  LhaTree t;
  t.tree.File("src/A.TXT", "a");
  t.tree.File("src/ff\xFFname", "ff");
  ASSERT_EQ(0, mkfifo(t.tree.Path("src/FIFO").c_str(), 0644));
  // 4 GiB and one byte, without data: the sizes of the format have 32 bits.
  ASSERT_EQ(0, truncate(t.tree.File("src/GROSS.IMG").c_str(), (off_t{1} << 32) + 1));
  EXPECT_EQ(kLeftOut, t.Pack("T.LZH", {"A.TXT", "FEHLT.TXT", "FIFO", "ff\xFFname", "GROSS.IMG"}));
  EXPECT_EQ("-lh0- A.TXT\n", t.Listing("T.LZH"));
  ASSERT_EQ(4u, t.problems.size());
  EXPECT_EQ(0u, t.problems[0].find("Nicht gepackt: FEHLT.TXT ("));
  EXPECT_EQ("Nicht gepackt: FIFO (weder Datei noch Verzeichnis)", t.problems[1]);
  EXPECT_EQ(0u, t.problems[2].find("Nicht gepackt: ff\xFFname (Byte FF im Namen"));
  EXPECT_EQ("Nicht gepackt: GROSS.IMG (4 GB oder größer, zu groß für LHA)", t.problems[3]);
}

TEST(LhaPack, TheArchiveItselfAndEmptyListsAreNotPacked) {
  LhaTree t;
  t.tree.File("src/A.TXT", "a");
  EXPECT_EQ(kNothingChanged, t.Pack("src/T.LZH", {}));
  EXPECT_FALSE(t.tree.Exists("src/T.LZH"));
  EXPECT_EQ((std::vector<std::string>{"LHA: keine Dateien zum Packen gefunden"}), t.problems);
  ASSERT_EQ(kPackedAll, t.Pack("src/T.LZH", {"A.TXT"}));
  ASSERT_EQ(kPackedAll, t.Pack("src/T.LZH", {"A.TXT", "T.LZH"}));
  EXPECT_EQ("-lh0- A.TXT\n", t.Listing("src/T.LZH"));
}

// The writer program, stopped by a signal while it writes: its standard
// output is a pipe nobody reads, so it blocks after the pipe is full with
// its temporary archive open.
class LhaPackSignal : public ::testing::TestWithParam<int> {};

TEST_P(LhaPackSignal, LeavesTheOldArchiveAndNothingBesideIt) {
  LhaTree t;
  t.tree.File("src/ALT.TXT", "alt");
  ASSERT_EQ(kPackedAll, t.Pack("T.LZH", {"ALT.TXT"}));
  const std::string before = t.tree.Read("T.LZH");
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back(t.tree.File("src/D" + std::to_string(i) + std::string(40, 'x'), "x"));

  int out[2];
  ASSERT_EQ(0, pipe(out));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = std::string(ZB_BIN_DIR) + "/packers/lhapack";
  std::string archive = t.tree.Path("T.LZH");
  std::vector<char*> argv{program.data(), archive.data()};
  for (std::string& n : names) argv.push_back(n.data());
  argv.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(0, posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ));
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  // Wait until it writes its new archive: a file without a name in the
  // archive's directory, which /proc shows as "DIR/#INODE (deleted)", or
  // one under a hidden name there.
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  auto writing = [&] {
    std::error_code ec;
    for (auto it = fs::directory_iterator(fds, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (fs::read_symlink(it->path(), ec).string().rfind(t.tree.root() + "/#", 0) == 0) return true;
    }
    for (const auto& e : fs::directory_iterator(t.tree.root())) {
      if (e.path().filename().string().rfind(".T.LZH.", 0) == 0) return true;
    }
    return false;
  };
  while (!writing()) {
    ASSERT_EQ(0, waitpid(pid, nullptr, WNOHANG)) << "the writer ended before it was stopped";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, GetParam());
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  close(out[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
  EXPECT_TRUE(before == t.tree.Read("T.LZH"));
  std::set<std::string> beside;
  for (const auto& e : fs::directory_iterator(t.tree.root())) beside.insert(e.path().filename().string());
  EXPECT_EQ(beside, (std::set<std::string>{"T.LZH", "src"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, LhaPackSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

// A directory swapped for a link to a place outside while the writer packs:
// what lies behind the link is never read, the file is named.
TEST(LhaPack, DirectorySwappedForALinkWhilePackingIsNotReadThrough) {
  LhaTree t;
  zb::testing::TempTree outside;
  t.tree.File("src/A.BIN", std::string(600000, 'a'));
  t.tree.File("src/SUB/x.txt", "inside");
  outside.File("x.txt", "secret");
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(t.tree.Path("src").c_str()), 0);
  PackRequest request;
  request.archive = t.tree.Path("T.LZH");
  request.names = {"A.BIN", "SUB/", "SUB/x.txt"};
  PackReport report;
  bool swapped = false;
  report.progress = [](const PackedEntry&) {};
  report.problem = [&](const PackProblem& p) { t.problems.push_back(PackProblemLine(p)); };
  report.working = [&](const std::string&, uint64_t, uint64_t) {
    if (swapped) return;
    swapped = true;
    fs::rename(t.tree.Path("src/SUB"), t.tree.Path("src/OLD"));
    fs::create_directory_symlink(outside.root(), t.tree.Path("src/SUB"));
  };
  PackStatus status = Pack(request, report);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(status, kLeftOut);
  ASSERT_EQ(t.problems.size(), 1u);
  EXPECT_NE(t.problems[0].find("SUB/x.txt"), std::string::npos) << t.problems[0];
  EXPECT_EQ(t.Listing("T.LZH").find("x.txt"), std::string::npos) << t.Listing("T.LZH");
}

}  // namespace
}  // namespace zb::kit::test
