// The packer drivers with a fake child runner: what each packer is handed
// (arguments, standard input, list file, private directory), what is said,
// and how the run ends.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/host_change.h"
#include "common/temp_tree.h"
#include "kit/drivers/arc.h"
#include "kit/drivers/arj.h"
#include "kit/drivers/zip.h"
#include "kit/packer_names.h"
#include "kit/left_out_line.h"

namespace zb::kit {
namespace {

using testing::InDirectory;
using testing::RewriteKeepingTime;
using testing::TempTree;

std::string ReadFd(int fd) {
  std::string out;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

// One start of the packer as the driver asked for it.
struct Call {
  std::vector<std::string> argv;
  std::string input;                         // its standard input
  std::string list;                          // arj's list file (-!)
  std::string cwd;
  bool quiet = false;
  std::map<std::string, std::string> links;  // the links of its directory
  std::map<std::string, std::string> env;    // set for it
};

struct FakeRunner {
  std::vector<Call> calls;
  std::vector<int> statuses;  // the status of each call in turn, then 0
  std::function<void(const Call&)> effect;
  std::vector<std::string> said;
  DriverContext ctx;

  FakeRunner() {
    ctx.run = [this](const process::Child& c) {
      Call call{c.argv, c.stdinFd >= 0 ? ReadFd(c.stdinFd) : "", "", c.cwd, c.quiet, {}, {}};
      for (const auto& [name, value] : c.env) call.env[name] = value;
      for (const std::string& a : c.argv) {
        std::string prefix = std::string(1, kArjListChar) + "/dev/fd/";
        if (a.rfind(prefix, 0) != 0) continue;
        int fd = std::stoi(a.substr(prefix.size()));
        EXPECT_NE(std::find(c.keepFds.begin(), c.keepFds.end(), fd), c.keepFds.end()) << "list file not kept open";
        call.list = ReadFd(fd);
      }
      if (!c.cwd.empty()) {
        for (const auto& e : std::filesystem::directory_iterator(c.cwd))
          call.links[e.path().filename().string()] = std::filesystem::read_symlink(e.path()).string();
      }
      calls.push_back(call);
      if (effect) effect(call);
      int status = calls.size() <= statuses.size() ? statuses[calls.size() - 1] : 0;
      return process::Ended{status, false};
    };
    ctx.say = [this](const std::string& line) { said.push_back(line); };
  }
};

ListResult Listing(std::vector<ListEntry> entries, std::vector<LeftOut> leftOut = {}) {
  ListResult r;
  r.entries = std::move(entries);
  r.leftOut = std::move(leftOut);
  return r;
}

const std::string kListSwitch = std::string("-!") + kArjListChar;

TEST(ZipDriver, NamesGoOneALineAndThoseALineCannotCarryAsArguments) {
  FakeRunner fake;
  ListResult list = Listing({{"-T\n"}, {"-x"}, {"SUB/", true}, {"SUB/b.txt"}, {"a.txt"}, {"cr\r"}, {"new\nline"}},
                            {{"fifo", LeftOutReason::kSpecial}});
  fake.statuses = {0};
  TempTree archives;
  const std::string archive = archives.Path("A.ZIP");
  bool workThere = false;
  fake.effect = [&](const Call& c) { workThere = c.argv.size() > 2 && std::filesystem::is_directory(c.argv[2]); };
  EXPECT_EQ(PackZip(fake.ctx, list, archive, {"zip", "-nw", archive, "-@"}), 1);  // something stayed out
  ASSERT_EQ(fake.calls.size(), 1u);
  // zip writes its temporary archive in a private directory beside the
  // archive, gone afterwards. An argument never reads as a switch (zip
  // stores "./-T\n" as "-T\n").
  const std::string work = fake.calls[0].argv.at(2);
  EXPECT_EQ(std::filesystem::path(work).parent_path(), archives.root());
  EXPECT_TRUE(workThere);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(archives.root()), {}), 0) << "private directory left";
  EXPECT_EQ(fake.calls[0].argv, (std::vector<std::string>{"zip", "-b", work, "-nw", archive, "-@", "./-T\n", "cr\r",
                                                          "new\nline"}));
  EXPECT_EQ(fake.calls[0].input, "-x\nSUB/\nSUB/b.txt\na.txt\n");
  EXPECT_EQ(fake.said, (std::vector<std::string>{LeftOutLine({"fifo", LeftOutReason::kSpecial})}));
}

TEST(Drivers, EndWithThePackersStatusElseOneForLeftovers) {
  struct Case {
    int packer;
    bool leftOut;
    int status;
  } cases[] = {{0, false, 0}, {0, true, 1}, {12, false, 12}, {12, true, 12}};
  for (const Case& c : cases) {
    FakeRunner fake;
    fake.statuses = {c.packer, c.packer};
    ListResult list = Listing({{"a.txt"}}, c.leftOut ? std::vector<LeftOut>{{"p", LeftOutReason::kSpecial}}
                                                      : std::vector<LeftOut>{});
    EXPECT_EQ(PackZip(fake.ctx, list, "A.ZIP", {"zip"}), c.status) << c.packer << c.leftOut;
    FakeRunner arj;
    arj.statuses = fake.statuses;
    EXPECT_EQ(PackArj(arj.ctx, list, ListMode::kFlat, "A", {"arj", "a", "A"}), c.status) << c.packer << c.leftOut;
  }
}

TEST(Drivers, NothingToPackRunsNoPacker) {
  FakeRunner fake;
  ListResult empty = Listing({});
  EXPECT_EQ(PackZip(fake.ctx, empty, "A.ZIP", {"zip"}), 1);
  EXPECT_EQ(PackArj(fake.ctx, empty, ListMode::kFlat, "A", {"arj", "a", "A"}), 1);
  EXPECT_EQ(PackArc(fake.ctx, empty, "/A.ARC", {"arc", "a", "/A.ARC"}), 1);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(fake.said, (std::vector<std::string>{"PKZIP: keine Dateien zum Packen gefunden",
                                                 "ARJ: keine Dateien zum Packen gefunden",
                                                 "PKARC: keine Dateien zum Packen gefunden"}));
}

TEST(ArjDriver, PatternsGoInTheListFileThoseALineCannotCarryAsArguments) {
  FakeRunner fake;
  EXPECT_EQ(RunArj(fake.ctx, {"a", " edge", "tail ", "new\nl", "b"}, {"arj", "a", "A"}), 0);
  ASSERT_EQ(fake.calls.size(), 1u);
  const Call& c = fake.calls[0];
  ASSERT_EQ(c.argv.size(), 8u);
  EXPECT_EQ(c.argv[3], kListSwitch);
  EXPECT_EQ(std::vector<std::string>(c.argv.begin() + 5, c.argv.end()),
            (std::vector<std::string>{" edge", "tail ", "new\nl"}));
  EXPECT_EQ(c.list, "a\nb\n");
}

// Storing directories, the linked files go in a second run without -a1;
// a failed first run has no second, and the linked files are named.
TEST(ArjDriver, LinkedFilesGoInASecondRunAsFiles) {
  ListResult list = Listing({{"a.txt"}, {"lnk", false, true}});
  std::vector<std::string> argv = {"arj", "a", "A", "-a1"};
  FakeRunner fake;
  EXPECT_EQ(PackArj(fake.ctx, list, ListMode::kFlat, "A", argv), 0);
  ASSERT_EQ(fake.calls.size(), 2u);
  std::string patterns;
  for (const std::string& p : ArjPatterns(list, ListMode::kFlat, true)) patterns += p + "\n";
  EXPECT_EQ(fake.calls[0].list, patterns);
  // Both runs work on the archive in the private directory.
  const std::string inside = fake.calls[0].argv.at(2);
  EXPECT_NE(inside.find("/.zbarj-"), std::string::npos) << inside;
  EXPECT_EQ(std::vector<std::string>(fake.calls[1].argv.begin(), fake.calls[1].argv.begin() + 4),
            (std::vector<std::string>{"arj", "a", inside, kListSwitch}));
  EXPECT_EQ(fake.calls[1].list, "lnk\n");

  FakeRunner failing;
  failing.statuses = {2};
  EXPECT_EQ(PackArj(failing.ctx, list, ListMode::kFlat, "A", argv), 2);
  EXPECT_EQ(failing.calls.size(), 1u);
  EXPECT_EQ(failing.said,
            (std::vector<std::string>{"Nicht gepackt: lnk (Verkn\xC3\xBCpfung; ARJ ist vorher gescheitert)"}));
}

TEST(ArjDriver, DotNamesStayOutOfVolumesWithoutADirectoryToGoRound) {
  FakeRunner fake;
  ListResult list = Listing({{".env"}, {"a.txt"}});
  EXPECT_EQ(PackArj(fake.ctx, list, ListMode::kTree, "A", {"arj", "a", "A", "-v1440"}), 1);
  EXPECT_EQ(fake.said, (std::vector<std::string>{LeftOutLine({".env", LeftOutReason::kArjVolumes})}));
  ASSERT_EQ(fake.calls.size(), 1u);
  // Volumes are written where the line says, one diskette after another.
  EXPECT_EQ(fake.calls[0].argv[2], "A");
  EXPECT_EQ(fake.calls[0].list.find(".env"), std::string::npos) << fake.calls[0].list;
}

std::string ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each entry of `dir` with what it holds (a directory: "(dir)").
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = e.is_directory() ? "(dir)" : ReadPath(e.path().string());
  return out;
}

// What arj does with the archive it is handed: the new one under another
// name, renamed over it (it never writes into the old one).
void ArjWrites(const std::string& archive, const std::string& bytes) {
  const std::string temp = archive.substr(0, archive.rfind('/') + 1) + "ARJTEMP.$00";
  std::ofstream(temp, std::ios::binary) << bytes;
  ASSERT_EQ(rename(temp.c_str(), archive.c_str()), 0);
}

// arj works on the archive in a private directory beside it, which holds
// the old archive when it starts, whatever arj leaves there (ARJTEMP.$00 of
// a run killed outright) and goes afterwards; the new archive takes the old
// one's place only when arj succeeded. Run in the directory that holds the
// archive, its patterns reach neither the archive nor that directory.
TEST(ArjDriver, WorksOnTheArchiveInAPrivateDirectoryBesideIt) {
  for (int status : {0, 1, 2}) {
    SCOPED_TRACE(status);
    TempTree t;
    t.File("a.txt", "a");
    t.File("b.txt", "b");
    t.File("UPD.ARJ", "old");
    InDirectory in(t.root());
    FakeRunner fake;
    fake.statuses = {status};
    std::string held;
    fake.effect = [&](const Call& c) {
      const std::string& inside = c.argv.at(3);
      held = ReadPath(inside);
      const std::string dir = std::filesystem::path(inside).parent_path().filename().string();
      for (const std::string& name : {std::string("UPD.ARJ"), dir}) {
        std::string rest = c.list;
        for (size_t at; (at = rest.find('\n')) != std::string::npos; rest.erase(0, at + 1))
          EXPECT_NE(fnmatch(rest.substr(0, at).c_str(), name.c_str(), FNM_PERIOD), 0) << rest.substr(0, at) << " " << name;
      }
      ArjWrites(inside, "new");
      std::ofstream(std::filesystem::path(inside).parent_path() / "ARJTEMP.$01") << "left";
    };
    PackArj(fake.ctx, Listing({{"a.txt"}, {"b.txt"}}), ListMode::kFlat, "UPD.ARJ", {"arj", "a", "-jf", "UPD.ARJ"});
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(held, "old");
    EXPECT_EQ(Contents(t.root()), (std::map<std::string, std::string>{
                                      {"UPD.ARJ", status <= 1 ? "new" : "old"}, {"a.txt", "a"}, {"b.txt", "b"}}));
  }
}

// A name arj gets as an escaped pattern is deleted from the archive first
// (quietly, with arj's own delete, in the private directory's archive); a
// failed add leaves the old archive as it was.
TEST(ArjDriver, StaleEntriesAreDeletedFirstAndComeBackWhenTheAddFails) {
  for (int add : {0, 3}) {
    TempTree t;
    std::string archive = t.File("A.ARJ", "old");
    FakeRunner fake;
    fake.statuses = {0, add};
    fake.effect = [&](const Call& c) {
      if (c.argv[1] == "d") ArjWrites(c.argv.at(4), "deleted");
      if (c.argv[1] == "a") ArjWrites(c.argv.at(3), ReadPath(c.argv.at(3)) + " added");
    };
    EXPECT_EQ(PackArjNames(fake.ctx, Listing({{"b[1].txt"}, {"plain.txt"}}), {"arj", "a", "-jf", archive}), add);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].argv[1], "d");
    EXPECT_TRUE(fake.calls[0].quiet);
    EXPECT_EQ(fake.calls[0].list, ArjLiteral("b[1].txt") + "\n");
    EXPECT_EQ(Contents(t.root()), (std::map<std::string, std::string>{{"A.ARJ", add == 0 ? "deleted added" : "old"}}));
  }
}

// A SIGTERM that came between two runs: the next one never starts, and the
// caller hears that it is to stop.
TEST(Drivers, NoRunStartsOnceTerminationCame) {
  pid_t pid = fork();
  if (pid == 0) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    kill(getpid(), SIGTERM);
    FakeRunner fake;
    const int status = RunPacker(fake.ctx, {"arj", "a", "A"});
    _exit(status == 128 + SIGTERM && fake.calls.empty() && fake.ctx.interrupted ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// What the packer stores must be what the walk listed: an entry rewritten,
// or swapped for a link (a directory among them) while the packer ran fails
// the run, named.
TEST(Drivers, EntryChangedWhileThePackerRanFailsTheRunNamed) {
  struct Case {
    const char* what;
    std::function<void(const TempTree&, const TempTree&)> change;
    std::vector<std::string> named;
    const char* archive = "A.ZIP";
    const char* tmpdir = nullptr;  // $TMPDIR, in WORK
  } cases[] = {
      {"untouched", [](const TempTree&, const TempTree&) {}, {}},
      {"file rewritten", [](const TempTree& t, const TempTree&) { t.File("WORK/a.txt", "longer than before"); },
       {"a.txt"}},
      {"file swapped for another plain file",
       [](const TempTree& t, const TempTree&) {
         std::filesystem::rename(t.Path("other.txt"), t.Path("WORK/a.txt"));
       },
       {"a.txt"}},
      {"file swapped for another and back",
       [](const TempTree& t, const TempTree&) {
         std::filesystem::rename(t.Path("WORK/a.txt"), t.Path("a.txt"));
         std::filesystem::rename(t.Path("other.txt"), t.Path("WORK/a.txt"));
         std::filesystem::rename(t.Path("WORK/a.txt"), t.Path("other.txt"));
         std::filesystem::rename(t.Path("a.txt"), t.Path("WORK/a.txt"));
       },
       {"a.txt"}},
      {"file rewritten, its size and time put back",
       [](const TempTree& t, const TempTree&) { RewriteKeepingTime(t.Path("WORK/a.txt"), "s"); }, {"a.txt"}},
      {"file swapped for a link",
       [](const TempTree& t, const TempTree& out) {
         std::filesystem::remove(t.Path("WORK/a.txt"));
         std::filesystem::create_symlink(out.Path("SUB/b.txt"), t.Path("WORK/a.txt"));
       },
       {"a.txt"}},
      {"directory swapped for a link",
       [](const TempTree& t, const TempTree& out) {
         std::filesystem::rename(t.Path("WORK/SUB"), t.Path("WORK/OLD"));
         std::filesystem::create_symlink(out.Path("SUB"), t.Path("WORK/SUB"));
       },
       {"SUB/", "SUB/b.txt"}},
      // The files read in between were the other directory's.
      {"directory swapped for another and back",
       [](const TempTree& t, const TempTree&) {
         std::filesystem::rename(t.Path("WORK/SUB"), t.Path("WORK/OLD"));
         std::filesystem::rename(t.Path("WORK/OLD"), t.Path("WORK/SUB"));
       },
       {"SUB/"}},
      {"temporary archive made and gone beside the archive in the tree",
       [](const TempTree& t, const TempTree&) { std::filesystem::remove(t.File("WORK/SUB/zi123456")); }, {},
       "SUB/A.ZIP"},
      {"the kit's temporary file made and gone in the temporary directory in the tree",
       [](const TempTree&, const TempTree&) { close(TempFileWith("names")); }, {}, "A.ZIP", "SUB"},
  };
  for (const Case& c : cases) {
    TempTree t, outside;
    t.File("WORK/a.txt", "a");
    t.File("WORK/SUB/b.txt", "b");
    t.File("other.txt", "s");
    outside.File("SUB/b.txt", "secret");
    InDirectory in(t.Path("WORK"));
    const char* tmpdir = getenv("TMPDIR");
    const std::string tmpBefore = tmpdir ? tmpdir : "";
    if (c.tmpdir) setenv("TMPDIR", t.Path(std::string("WORK/") + c.tmpdir).c_str(), 1);
    ListResult list = ListDirectory(".", ListMode::kTree, c.archive, {t.root()});
    FakeRunner fake;
    fake.effect = [&](const Call&) { c.change(t, outside); };
    EXPECT_EQ(PackZip(fake.ctx, list, "A.ZIP", {"zip"}), c.named.empty() ? 0 : 2) << c.what;
    if (!tmpdir) unsetenv("TMPDIR");
    else setenv("TMPDIR", tmpBefore.c_str(), 1);
    std::vector<std::string> said;
    for (const std::string& n : c.named) said.push_back("Beim Packen ver\xC3\xA4ndert: " + n);
    EXPECT_EQ(fake.said, said) << c.what;
  }
}

// A large directory is listed and checked on several threads: what changed
// is named all the same, in the list's order.
TEST(Drivers, EntriesChangedAmongManyAreNamedInOrder) {
  TempTree t;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "WORK/m";
    name += std::to_string(10000 + i);
    t.File(name, "m");
  }
  InDirectory in(t.Path("WORK"));
  ListResult list = ListDirectory(".", ListMode::kFlat, "A.ZIP", {t.root()}, 4);
  ASSERT_EQ(list.entries.size(), 3000u);
  FakeRunner fake;
  fake.effect = [&](const Call&) {
    t.File("WORK/m12990", "longer than before");
    t.File("WORK/m10005", "longer than before");
  };
  EXPECT_EQ(PackZip(fake.ctx, list, "A.ZIP", {"zip"}), 2);
  EXPECT_EQ(fake.said, (std::vector<std::string>{"Beim Packen ver\xC3\xA4ndert: m10005",
                                                  "Beim Packen ver\xC3\xA4ndert: m12990"}));
}

// Marked files are listed and checked as a whole directory is, with every
// external packer: one swapped for another plain file while the packer
// ran fails the run, named; a name not there is named as left out.
TEST(Drivers, MarkedFileChangedWhileThePackerRanFailsTheRunNamed) {
  using Pack = std::function<int(DriverContext&, const ListResult&, const std::string& archive)>;
  const std::pair<const char*, Pack> packers[] = {
      {"zip", [](DriverContext& ctx, const ListResult& l, const std::string& a) {
         return PackZip(ctx, l, a, {"zip", "-nw", "-@", a});
       }},
      {"arj", [](DriverContext& ctx, const ListResult& l, const std::string& a) {
         return PackArjNames(ctx, l, {"arj", "a", "-jf", a});
       }},
      {"arc", [](DriverContext& ctx, const ListResult& l, const std::string& a) {
         return PackArcNames(ctx, l, a, {"arc", "a", a});
       }},
  };
  for (const auto& [packer, pack] : packers) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(std::string(packer) + (swap ? ": swapped" : ": untouched"));
      TempTree t, archives;
      t.File("WORK/a.txt", "a");
      t.File("WORK/b.txt", "b");
      t.File("other.txt", "s");
      InDirectory in(t.Path("WORK"));
      const ListResult list = ListNames({"a.txt", "b.txt", "gone.txt"}, "", {t.root()});
      FakeRunner fake;
      fake.effect = [&](const Call&) {
        if (swap) std::filesystem::rename(t.Path("other.txt"), t.Path("WORK/a.txt"));
      };
      EXPECT_EQ(pack(fake.ctx, list, archives.Path("A")), swap ? 2 : 1);
      ASSERT_EQ(fake.calls.size(), 1u);
      std::vector<std::string> said{"Nicht gepackt: gone.txt (nicht gefunden)"};
      if (swap) said.push_back("Beim Packen ver\xC3\xA4ndert: a.txt");
      EXPECT_EQ(fake.said, said);
    }
  }
}

// arc runs among links named as stored, in a private directory beside the
// archive that is also its temporary directory (its rename of the new
// archive stays on one file system), and that is gone afterwards with all
// arc left in it; subdirectories are named as left out.
TEST(ArcDriver, RunsAmongLinksBesideTheArchiveAndClearsThemAway) {
  TempTree work, archives;
  work.File("readme.txt", "r");
  work.File("Long name.text", "l");
  work.Dir("SUB");
  const std::string archive = archives.Path("A.ARC");
  FakeRunner fake;
  fake.effect = [](const Call& c) { std::ofstream(c.env.at("TMPDIR") + "/arc.tmp") << "half an archive"; };
  {
    InDirectory in(work.root());
    ListResult list = Listing({{"Long name.text"}, {"SUB/", true}, {"SUB/x"}, {"readme.txt"}});
    EXPECT_EQ(PackArc(fake.ctx, list, archive, {"arc", "a", archive}), 1);
  }
  ASSERT_EQ(fake.calls.size(), 1u);
  const Call& c = fake.calls[0];
  ASSERT_EQ(c.argv.size(), 5u);
  const std::string dosName = c.argv[3];
  EXPECT_NE(dosName, "Long name.text");
  EXPECT_EQ(c.argv[4], "readme.txt");
  EXPECT_EQ(c.links, (std::map<std::string, std::string>{{dosName, work.Path("Long name.text")},
                                                         {"readme.txt", work.Path("readme.txt")}}));
  ASSERT_TRUE(c.env.count("TMPDIR"));
  EXPECT_EQ(std::filesystem::path(c.env.at("TMPDIR")).parent_path(), archives.root());
  EXPECT_EQ(std::filesystem::path(c.cwd).parent_path(), c.env.at("TMPDIR"));
  EXPECT_EQ(fake.said, (std::vector<std::string>{
                           "Nicht gepackt: SUB/ (ARC kennt keine Unterverzeichnisse)",
                           "Als DOS-Name gespeichert: " + dosName + " f\xC3\xBCr Long name.text"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(archives.root()), {}), 0) << "private directory left";
}

}  // namespace
}  // namespace zb::kit
