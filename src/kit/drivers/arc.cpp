#include "kit/drivers/arc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "kit/arc_dates.h"
#include "kit/packer_names.h"
#include "platform/io/owned_dirs.h"
#include "platform/paths/path_parts.h"

namespace zb::kit {

namespace {

std::vector<std::string> EntriesOf(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

int PackArcFiles(DriverContext& ctx, const std::vector<std::string>& files, const std::string& archive,
                 std::vector<std::string> argv, bool leftOut) {
  if (files.empty()) return NothingToPack(ctx, "PKARC");
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    ctx.say("PKARC: aktuelles Verzeichnis unbekannt");
    return 2;
  }
  // The names of each directory get their DOS names among all its entries.
  std::vector<ArcName> names;
  std::vector<std::string> hosts;
  std::string dir;
  auto flush = [&] {
    if (hosts.empty()) return;
    std::vector<ArcName> part = ArcNames(hosts, EntriesOf(dir));
    for (ArcName& n : part) {
      n.host = dir + n.host;
      names.push_back(std::move(n));
    }
    hosts.clear();
  };
  for (const std::string& f : files) {
    size_t slash = f.rfind('/');
    std::string d = slash == std::string::npos ? "" : f.substr(0, slash + 1);
    if (d != dir) {
      flush();
      dir = d;
    }
    hosts.push_back(f.substr(d.size()));
  }
  flush();

  // arc writes the new archive in its temporary directory and renames it
  // over the old one; where that lies on another file system it deletes
  // the old archive first and copies (a full disk loses both), and a run
  // cut off leaves its temporary archive there. It gets a private
  // directory beside the archive instead, which also holds the links it
  // packs and goes with all it holds, however the run ends.
  // One that a run killed outright left there goes first.
  // A bare name's is the current directory as an absolute path: arc gets
  // the directory as its TMPDIR and runs in a directory below it.
  const std::string parent(archive.find('/') == std::string::npos ? cwd : paths::HostParent(archive));
  std::string error;
  const std::string work = io::MakeOwnedDirectory(parent, ".zbarc-", getpid(), error);
  if (work.empty()) {
    ctx.say("PKARC: Arbeitsverzeichnis kann nicht angelegt werden");
    return 2;
  }
  const std::string stage = work + "/in";
  if (mkdir(stage.c_str(), 0700) != 0) {
    ctx.say("PKARC: Arbeitsverzeichnis kann nicht angelegt werden");
    io::RemoveOwnedDirectory(parent, work);
    return 2;
  }
  int status = 0;
  for (const ArcName& n : names) {
    std::string link = stage + "/" + n.stored;
    std::string target = n.host[0] == '/' ? n.host : std::string(cwd) + "/" + n.host;
    if (symlink(target.c_str(), link.c_str()) != 0) {
      ctx.say("PKARC: " + OneLine(n.host) + " kann nicht vorbereitet werden");
      status = 2;
      break;
    }
    if (n.stored != n.host) ctx.say("Als DOS-Name gespeichert: " + n.stored + " f\xC3\xBCr " + OneLine(n.host));
    argv.push_back(n.stored);
  }
  if (status == 0) status = RunPacker(ctx, argv, -1, -1, stage, false, {{"TMPDIR", work}});
  if (status == 0 && argv.size() > 2) {
    std::vector<PackedTime> times;
    for (const ArcName& n : names) {
      struct stat st {};
      if (stat((stage + "/" + n.stored).c_str(), &st) == 0) times.push_back({n.stored, st.st_mtime});
    }
    for (const std::string& line : ClampArcTimes(argv[2], times)) ctx.say(line);
  }
  io::RemoveOwnedDirectory(parent, work);
  return Outcome(status, leftOut);
}

int UnpackArc(DriverContext& ctx, const std::string& archive) {
  // The clock the file system stamps changes with: what arc writes from
  // here on changes after it.
  struct timespec since {};
  clock_gettime(CLOCK_REALTIME_COARSE, &since);
  const int status = RunPacker(ctx, {"arc", "x", archive});
  std::string error;
  if (CorrectArcTimes(archive, ".", since, error)) return status;
  ctx.say("PKXARC: Zeiten nicht berichtigt: " + error);
  return status != 0 ? status : 2;
}

namespace {

// Packs the files of `list` that `take` lets through; its directories
// at the top, and those in the named ones, are named as left out.
template <typename Take>
int PackArcListed(DriverContext& ctx, const ListResult& list, const std::string& archive,
                  std::vector<std::string> argv, Take take) {
  bool leftOut = false;
  std::vector<std::string> files;
  ListResult stored;
  for (const LeftOut& l : list.leftOut)
    if (take(l.path) || l.path.find('/') == l.path.size() - 1) {
      ctx.say(LeftOutLine(l));
      leftOut = true;
    }
  for (const ListEntry& e : list.entries) {
    if (e.directory) {
      if (e.path.find('/') == e.path.size() - 1 || take(e.path.substr(0, e.path.size() - 1))) {
        ctx.say("Nicht gepackt: " + OneLine(e.path) + " (ARC kennt keine Unterverzeichnisse)");
        leftOut = true;
      }
    } else if (take(e.path)) {
      files.push_back(e.path);
      stored.entries.push_back(e);
    }
  }
  const int status = PackArcFiles(ctx, files, archive, std::move(argv), leftOut);
  if (files.empty()) return status;
  return ListedOutcome(ctx, stored, status, false);
}

}  // namespace

int PackArc(DriverContext& ctx, const ListResult& list, const std::string& archive, std::vector<std::string> argv) {
  return PackArcListed(ctx, list, archive, std::move(argv),
                       [](const std::string& path) { return path.find('/') == std::string::npos; });
}

int PackArcNames(DriverContext& ctx, const ListResult& list, const std::string& archive,
                 std::vector<std::string> argv) {
  return PackArcListed(ctx, list, archive, std::move(argv), [](const std::string&) { return true; });
}

}  // namespace zb::kit
