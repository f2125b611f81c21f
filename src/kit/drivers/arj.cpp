#include "kit/drivers/arj.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kit/packer_names.h"

namespace zb::kit {

namespace {

// Whether an arj line writes volumes (-vSIZE).
bool ArjVolumes(const std::vector<std::string>& argv) {
  return std::any_of(argv.begin(), argv.end(), [](const std::string& a) {
    return a.size() > 2 && a[0] == '-' && (a[1] == 'v' || a[1] == 'V');
  });
}

// arj replaces a stored entry only when the name it was handed equals the
// stored name, so a name it was handed as an escaped pattern ("b[[]1].txt")
// is added a second time beside the old entry. Before such names are
// packed into an existing archive, their stored entries are deleted with
// arj's own delete, whose patterns match them; the archive as it was comes
// back when the add then fails.
class ArjStaleEntries {
 public:
  // `archive`: the archive operand of the add; `paths`: the host paths of
  // the files to store.
  ArjStaleEntries(DriverContext& ctx, std::string archive, const std::vector<std::string>& paths)
      : ctx_(ctx), archive_(std::move(archive)) {
    if (archive_.substr(archive_.rfind('/') + 1).find('.') == std::string::npos) archive_ += ".arj";
    for (const std::string& p : paths) {
      std::string pattern = ArjLiteral(p);
      // A backslash reaches arj as "?", which could delete other entries.
      if (!p.empty() && p.back() != '/' && pattern != p && p.find('\\') == std::string::npos)
        patterns_.push_back(pattern);
    }
  }

  // Deletes the stored entries; false (named) when that fails.
  bool Drop() {
    struct stat st {};
    if (patterns_.empty() || stat(archive_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    size_t slash = archive_.rfind('/');
    backup_ = (slash == std::string::npos ? std::string() : archive_.substr(0, slash + 1)) + ".zbarj.XXXXXX";
    int fd = mkostemp(backup_.data(), O_CLOEXEC);
    std::error_code ec;
    if (fd >= 0) close(fd);
    if (fd < 0 || !std::filesystem::copy_file(archive_, backup_, std::filesystem::copy_options::overwrite_existing, ec)) {
      if (fd >= 0) unlink(backup_.c_str());
      backup_.clear();
      ctx_.say("ARJ: Sicherungskopie von " + OneLine(archive_) + " kann nicht angelegt werden");
      return false;
    }
    if (RunArj(ctx_, patterns_, {"arj", "d", "-jf", "-y", archive_}, true) != 0) {
      ctx_.say("ARJ: alte Eintr\xC3\xA4ge in " + OneLine(archive_) + " k\xC3\xB6nnen nicht ersetzt werden");
      Settle(1);
      return false;
    }
    return true;
  }

  // After the add with arj's status `status`: the copy goes, or, when the
  // add failed, takes the archive's place again.
  void Settle(int status) {
    if (backup_.empty()) return;
    if (status != 0) {
      rename(backup_.c_str(), archive_.c_str());
    } else {
      unlink(backup_.c_str());
    }
    backup_.clear();
  }

 private:
  DriverContext& ctx_;
  std::string archive_;
  std::string backup_;
  std::vector<std::string> patterns_;
};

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
  ArjStaleEntries stale(ctx, argv.back(), ArjVolumes(argv) ? std::vector<std::string>() : names);
  if (!stale.Drop()) return 2;
  argv.push_back(std::string("-!") + kArjListChar);
  for (const std::string& n : names) argv.push_back(ArjLiteral(n));
  int status = RunPacker(ctx, argv);
  stale.Settle(status);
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
  std::vector<std::string> paths;
  for (const ListEntry& e : list.entries) paths.push_back(e.path);
  ArjStaleEntries stale(ctx, archive, volumes ? std::vector<std::string>() : paths);
  if (!stale.Drop()) return 2;
  int status = RunArj(ctx, ArjPatterns(list, mode, apart), argv);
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
  stale.Settle(status);
  return ListedOutcome(ctx, list, status, leftOut);
}

}  // namespace zb::kit
