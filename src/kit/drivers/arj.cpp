#include "kit/drivers/arj.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "kit/packer_names.h"
#include "platform/io/owned_dirs.h"
#include "platform/paths/path_parts.h"

namespace zb::kit {

namespace {

// Whether an arj line writes volumes (-vSIZE).
bool ArjVolumes(const std::vector<std::string>& argv) {
  return std::any_of(argv.begin(), argv.end(), [](const std::string& a) {
    return a.size() > 2 && a[0] == '-' && (a[1] == 'v' || a[1] == 'V');
  });
}

// `path` as a path below the current directory ("SUB/A.ARJ"), or empty
// when it lies elsewhere.
std::string BelowCurrent(const std::string& path) {
  if (path.empty()) return {};
  if (path[0] != '/') {
    std::string rel = path;
    while (rel.rfind("./", 0) == 0) rel.erase(0, 2);
    if (rel == ".." || rel.rfind("../", 0) == 0 || rel.find("/../") != std::string::npos) return {};
    return rel;
  }
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return {};
  std::string prefix = cwd;
  if (prefix.back() != '/') prefix += '/';
  return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : std::string();
}

// arj writes its new archive as ARJTEMP.$nn in the archive's directory and
// renames it over the old one; a run killed outright leaves that file, and
// the next run takes the next number. So arj works on the archive in a
// private directory beside it, which the next run there removes once its
// owner is gone: the old archive goes in as a hard link (arj renames an
// archive's name away and never writes into it), and the archive arj made
// there takes the old one's place only when arj succeeded. A failed,
// cut-off or killed run leaves the old archive as it was and, with the
// directory, nothing of its own.
class ArjWorkspace {
 public:
  // `archive`: the archive operand of the add (".arj" is added, as arj
  // does, when its last part has no extension).
  explicit ArjWorkspace(std::string archive) : archive_(std::move(archive)) {
    if (archive_.substr(archive_.rfind('/') + 1).find('.') == std::string::npos) archive_ += ".arj";
  }
  ~ArjWorkspace() { Remove(); }
  ArjWorkspace(const ArjWorkspace&) = delete;
  ArjWorkspace& operator=(const ArjWorkspace&) = delete;

  // Makes the directory and puts the old archive in; false (named) when it
  // cannot.
  bool Open(DriverContext& ctx) {
    const size_t slash = archive_.rfind('/');
    parent_ = paths::HostParent(archive_);
    std::string error;
    dir_ = io::MakeOwnedDirectory(parent_, ".zbarj-", getpid(), error);
    if (dir_.empty()) {
      ctx.say("ARJ: Arbeitsverzeichnis kann nicht angelegt werden");
      return false;
    }
    inside_ = dir_ + "/" + archive_.substr(slash + 1);
    // A link in the archive's place stands for the file it names, which
    // arj would read and then replace by the new archive.
    if (linkat(AT_FDCWD, archive_.c_str(), AT_FDCWD, inside_.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == ENOENT)
      return true;
    std::error_code ec;
    if (std::filesystem::copy_file(archive_, inside_, ec)) return true;
    ctx.say("ARJ: " + OneLine(archive_) + " kann nicht vorbereitet werden");
    Remove();
    return false;
  }

  // The archive as arj gets it: in the private directory.
  const std::string& Inside() const { return inside_; }

  // The paths below the current directory that arj, picking names there by
  // patterns, must leave alone: the archive and the private directory.
  std::vector<std::string> Avoided() const {
    std::vector<std::string> out;
    for (const std::string& p : {archive_, dir_}) {
      std::string below = BelowCurrent(p);
      if (!below.empty()) out.push_back(below);
    }
    return out;
  }

  // After arj with the status `status`: on success the archive arj made
  // takes the old one's place (false, named, when it cannot); the
  // directory goes either way.
  bool Finish(DriverContext& ctx, int status) {
    bool ok = true;
    struct stat st {};
    if (status <= 1 && lstat(inside_.c_str(), &st) == 0 && rename(inside_.c_str(), archive_.c_str()) != 0) {
      ctx.say("ARJ: " + OneLine(archive_) + " kann nicht ersetzt werden: " + std::strerror(errno));
      ok = false;
    }
    Remove();
    return ok;
  }

 private:
  void Remove() {
    if (dir_.empty()) return;
    io::RemoveOwnedDirectory(parent_, dir_);
    dir_.clear();
  }

  std::string archive_, parent_, dir_, inside_;
};

// arj replaces a stored entry only when the name it was handed equals the
// stored name, so a name it was handed as an escaped pattern ("b[[]1].txt")
// is added a second time beside the old entry. Before such names are
// packed into an existing archive, their stored entries are deleted with
// arj's own delete, whose patterns match them, in the archive of the
// private directory: a failed add leaves the old archive as it was.
bool DropStaleEntries(DriverContext& ctx, const std::string& archive, const std::vector<std::string>& paths) {
  std::vector<std::string> patterns;
  for (const std::string& p : paths) {
    std::string pattern = ArjLiteral(p);
    // A backslash reaches arj as "?", which could delete other entries.
    if (!p.empty() && p.back() != '/' && pattern != p && p.find('\\') == std::string::npos)
      patterns.push_back(pattern);
  }
  struct stat st {};
  if (patterns.empty() || stat(archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if (RunArj(ctx, patterns, {"arj", "d", "-jf", "-y", archive}, true) == 0) return true;
  ctx.say("ARJ: alte Eintr\xC3\xA4ge in " + OneLine(archive) + " k\xC3\xB6nnen nicht ersetzt werden");
  return false;
}

// The index of the archive operand `archive` in `argv`, or argv.size().
size_t OperandOf(const std::vector<std::string>& argv, const std::string& archive) {
  for (size_t i = argv.size(); i-- > 2;) {
    if (argv[i] == archive || argv[i] == "./" + archive) return i;
  }
  return argv.size();
}

}  // namespace

int RunArj(DriverContext& ctx, const std::vector<std::string>& patterns, std::vector<std::string> argv, bool quiet) {
  if (patterns.empty()) return NothingToPack(ctx, "ARJ");
  argv.push_back(std::string("-!") + kArjListChar);
  std::string lines;
  std::vector<std::string> loose;
  for (const std::string& p : patterns) {
    bool edge = p.front() == ' ' || p.back() == ' ' || p.back() == '\r';
    if (p.find('\n') != std::string::npos || edge) {
      loose.push_back(p);
    } else {
      lines += p;
      lines += '\n';
    }
  }
  int fd = -1;
  if (!lines.empty()) {
    fd = TempFileWith(lines);
    if (fd < 0) {
      ctx.say("ARJ: Namensliste kann nicht angelegt werden");
      return 2;
    }
    argv.push_back(std::string(1, kArjListChar) + "/dev/fd/" + std::to_string(fd));
  }
  argv.insert(argv.end(), loose.begin(), loose.end());
  int status = RunPacker(ctx, argv, -1, fd, "", quiet);
  if (fd >= 0) close(fd);
  return status;
}

int PackArjNames(DriverContext& ctx, const ListResult& list, std::vector<std::string> argv) {
  const bool leftOut = ReportLeftOut(ctx, list);
  if (list.entries.empty()) return NothingToPack(ctx, "ARJ");
  std::vector<std::string> names;
  for (const ListEntry& e : list.entries) names.push_back(e.directory ? e.path.substr(0, e.path.size() - 1) : e.path);
  // Volumes go where arj puts them, one diskette after another.
  std::optional<ArjWorkspace> work;
  if (!ArjVolumes(argv)) {
    work.emplace(argv.back());
    if (!work->Open(ctx)) return 2;
    argv.back() = work->Inside();
    if (!DropStaleEntries(ctx, work->Inside(), names)) return 2;
  }
  argv.push_back(std::string("-!") + kArjListChar);
  for (const std::string& n : names) argv.push_back(ArjLiteral(n));
  int status = RunPacker(ctx, argv);
  if (work && !work->Finish(ctx, status) && status <= 1) status = 2;
  return ListedOutcome(ctx, list, status, leftOut);
}

int PackArj(DriverContext& ctx, ListResult list, ListMode mode, const std::string& archive,
            std::vector<std::string> argv) {
  bool volumes = ArjVolumes(argv);
  bool leftOut = ReportLeftOut(ctx, list);
  if (volumes) {
    // Only arj unpacks volumes, and it hangs on a stored path that begins
    // with a dot: such paths go round a directory of the tree, or, in a
    // tree without one, stay out, each named.
    std::string detour = ArjDotDetour(list);
    if (!detour.empty()) {
      TakeDotDetour(list, detour);
    } else {
      std::vector<ListEntry> kept;
      for (ListEntry& e : list.entries) {
        if (e.path[0] != '.') {
          kept.push_back(std::move(e));
        } else if (e.path.find('/') == std::string::npos || e.path.find('/') == e.path.size() - 1) {
          LeftOut dropped{e.path, LeftOutReason::kArjVolumes};
          ctx.say(LeftOutLine(dropped));
          list.leftOut.push_back(dropped);
          leftOut = true;
        }
      }
      list.entries = std::move(kept);
    }
  }
  // Storing directories (-a1), arj stores a link as a link, which other
  // unpackers turn into an empty file: the linked files go in a second
  // run without -a1, as files. Volumes cannot take a second run; there
  // the links stay links.
  bool dirs = std::find(argv.begin(), argv.end(), "-a1") != argv.end();
  bool apart = dirs && !volumes;
  // Volumes go where arj puts them, one diskette after another.
  std::optional<ArjWorkspace> work;
  ListResult picked = list;
  const size_t operand = OperandOf(argv, archive);
  if (!volumes && operand < argv.size()) {
    work.emplace(archive);
    if (!work->Open(ctx)) return 2;
    argv[operand] = work->Inside();
    // The patterns pick names in the packed directory, where the old
    // archive and the private directory may lie: neither is packed.
    for (const std::string& avoided : work->Avoided()) picked.leftOut.push_back({avoided, LeftOutReason::kSpecial});
    std::vector<std::string> paths;
    for (const ListEntry& e : list.entries) paths.push_back(e.path);
    if (!DropStaleEntries(ctx, work->Inside(), paths)) return 2;
  }
  int status = RunArj(ctx, ArjPatterns(picked, mode, apart), argv);
  std::vector<std::string> links;
  for (const ListEntry& e : list.entries)
    if (e.link && apart) links.push_back(ArjLiteral(e.path));
  if (status <= 1 && !ctx.interrupted && !links.empty()) {
    argv.erase(std::find(argv.begin(), argv.end(), "-a1"));
    int second = RunArj(ctx, links, argv);
    if (second != 0) status = second;
  } else {
    // The first run failed: the linked files, whose run is not started,
    // are named as not packed.
    for (const ListEntry& e : list.entries)
      if (e.link && apart) ctx.say("Nicht gepackt: " + OneLine(e.path) + " (Verkn\xC3\xBCpfung; ARJ ist vorher gescheitert)");
  }
  if (work && !work->Finish(ctx, status) && status <= 1) status = 2;
  return ListedOutcome(ctx, list, status, leftOut);
}

}  // namespace zb::kit
