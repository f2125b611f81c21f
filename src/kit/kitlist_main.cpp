// kitlist: the kit's one walk over the directory to pack, and the way its
// names reach the Debian packers literally.
//
//   kitlist flat|tree ARCHIVE
//       writes the entries to store, each ended by a NUL byte, sorted
//       bytewise, directories with a trailing "/" (tree only).
//   kitlist zip flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... with the names one a line on its standard input
//       (zip -@), names holding a line break or CR appended as arguments.
//   kitlist arj flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... with a list of arj patterns that match exactly
//       the entries to store (arj takes every name as a wildcard).
//   kitlist arc flat|tree ARCHIVE PROGRAM [ARG...]
//       runs PROGRAM ARG... NAME... in a private directory of links named as
//       arc is to store the files: the host name where it fits 8.3, else its
//       DOS name. ARCHIVE among the ARGs must be an absolute path.
//   kitlist arj|arc names PROGRAM [ARG...] -- NAME...
//       the same for the files NAME... (marked files).
//   kitlist archive PATH EXT
//       writes the archive PATH means, with EXT added when its last
//       component has none: the entry of its directory that the DOS view
//       gives that DOS name (work.zip for WORK.ZIP), else PATH as it is.
//
// Runs in the directory to pack. Every entry left out is named on standard
// error, one line each. Exit status: the packer's when it fails, else 1 when
// something was left out, else 0; 2 on an error of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/user_places.h"
#include "formats/kit_list.h"
#include "kit/packer_names.h"

namespace {

using namespace zb;
using kit::ListMode;

void Say(const std::string& line) {
  std::string text = line + "\n";
  if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

int Usage() {
  Say("Aufruf: kitlist flat|tree ARCHIV");
  Say("        kitlist zip|arj|arc flat|tree ARCHIV PROGRAMM [ARGUMENT...]");
  Say("        kitlist arj|arc names PROGRAMM [ARGUMENT...] -- NAME...");
  Say("        kitlist archive PFAD ENDUNG");
  return 2;
}

// The bound drives as the program sees them (ZORBEL.DRV of the program
// directory, the parent of this program's own directory, or the user's own
// in a shared install) and this program's own path.
bool LoadDrives(std::vector<dos::DriveBinding>& drives, std::string& self) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    Say("kitlist: eigene Programmdatei nicht gefunden");
    return false;
  }
  const std::string programDir = exe.parent_path().parent_path().string();
  dos::BindingsResult b = dos::LoadUserBindings(programDir, dos::HostUserEnv(programDir));
  if (!b.error.empty()) {
    Say(b.error);
    return false;
  }
  drives = std::move(b.drives);
  self = exe.string();
  return true;
}

// The host directories of the bound drives.
bool DriveRoots(std::vector<std::string>& roots) {
  std::vector<dos::DriveBinding> drives;
  std::string self;
  if (!LoadDrives(drives, self)) return false;
  for (const dos::DriveBinding& d : drives) roots.push_back(d.hostDir);
  return true;
}

// The archive `path` (+ `ext` when it has none) means: the host entry the
// DOS view resolves its DOS name to, so that a host "work.zip" is updated
// for WORK.ZIP rather than joined by a second file.
int ArchivePath(const std::string& path, const std::string& ext) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(dir.size());
  if (name.find('.') == std::string::npos) name += ext;
  std::string out = dir + name;
  std::vector<dos::DriveBinding> drives;
  std::string self;
  std::error_code ec;
  std::filesystem::path hostDir = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  if (!name.empty() && !ec && LoadDrives(drives, self)) {
    dos::Dos view(std::move(drives), self);
    std::string hostDirText = hostDir.lexically_normal().string();
    if (hostDirText.size() > 1 && hostDirText.back() == '/') hostDirText.pop_back();
    if (std::optional<std::string> dosDir = view.ToDos(hostDirText)) {
      std::string dosPath = *dosDir + (dosDir->back() == '\\' ? "" : "\\") + name;
      dos::Resolved r = view.Resolve(dosPath);
      if (r.error == dos::kOk && r.exists) out = dir + r.host.substr(r.host.rfind('/') + 1);
    }
  }
  return write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 2;
}

// An unnamed temporary file holding `text`, open for reading at its start.
int TempFileWith(const std::string& text) {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/.zbkit.XXXXXX";
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  unlink(tmpl.c_str());
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

pid_t g_child = -1;

void Forward(int sig) {
  if (g_child > 0) kill(g_child, sig);
}

// Runs argv with standard input from `stdinFd` (-1: unchanged) and the
// descriptor `keepFd` left open, in `cwd` (empty: unchanged), its standard
// output to /dev/null when `quiet`; returns its exit status as a shell
// gives it.
int Run(const std::vector<std::string>& argv, int stdinFd, int keepFd, const std::string& cwd, bool quiet = false) {
  struct sigaction ignore {}, forward {}, oldInt {}, oldQuit {}, oldTerm {}, oldHup {};
  ignore.sa_handler = SIG_IGN;
  forward.sa_handler = Forward;
  // Ctrl+C reaches the packer from the terminal; the kit waits for it to end
  // and clears up after it.
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTERM, &forward, &oldTerm);
  sigaction(SIGHUP, &forward, &oldHup);
  pid_t parent = getpid();
  g_child = fork();
  if (g_child == 0) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    if (stdinFd >= 0 && dup2(stdinFd, STDIN_FILENO) < 0) _exit(126);
    if (quiet) {
      int null = open("/dev/null", O_RDWR);
      if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
    }
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    Say("kitlist: " + argv[0] + " nicht gefunden");
    _exit(127);
  }
  if (g_child < 0) {
    Say("kitlist: " + argv[0] + " kann nicht gestartet werden");
    return 2;
  }
  int status = 0;
  while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
  }
  g_child = -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// The packer's status, or 1 when it succeeded but something stayed out.
int Outcome(int packer, bool leftOut) { return packer != 0 ? packer : leftOut ? 1 : 0; }

bool ReportLeftOut(const kit::ListResult& list) {
  for (const kit::LeftOut& l : list.leftOut) Say(kit::LeftOutLine(l));
  return !list.leftOut.empty();
}

int NothingToPack(const std::string& packer) {
  Say(packer + ": keine Dateien zum Packen gefunden");
  return 1;
}

bool HasLineBreak(const std::string& s) { return s.find('\n') != std::string::npos; }

int RunZip(const kit::ListResult& list, std::vector<std::string> argv) {
  bool leftOut = ReportLeftOut(list);
  if (list.entries.empty()) return NothingToPack("PKZIP");
  std::string lines;
  for (const kit::ListEntry& e : list.entries) {
    // zip -@ reads a line without its line break and a CR before it.
    if (HasLineBreak(e.path) || e.path.find('\r') != std::string::npos) {
      argv.push_back(e.path);
    } else {
      lines += e.path;
      lines += '\n';
    }
  }
  int fd = TempFileWith(lines);
  if (fd < 0) {
    Say("PKZIP: Namensliste kann nicht angelegt werden");
    return 2;
  }
  int status = Run(argv, fd, -1, "");
  close(fd);
  return Outcome(status, leftOut);
}

// arj with the patterns: in a list file where a line can hold them, the
// others (line breaks, blanks at either end) as arguments.
int RunArj(const std::vector<std::string>& patterns, std::vector<std::string> argv, bool leftOut,
           bool quiet = false) {
  if (patterns.empty()) return NothingToPack("ARJ");
  argv.push_back(std::string("-!") + kit::kArjListChar);
  std::string lines;
  std::vector<std::string> loose;
  for (const std::string& p : patterns) {
    bool edge = p.front() == ' ' || p.back() == ' ' || p.back() == '\r';
    if (HasLineBreak(p) || edge) {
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
      Say("ARJ: Namensliste kann nicht angelegt werden");
      return 2;
    }
    argv.push_back(std::string(1, kit::kArjListChar) + "/dev/fd/" + std::to_string(fd));
  }
  argv.insert(argv.end(), loose.begin(), loose.end());
  int status = Run(argv, -1, fd, "", quiet);
  if (fd >= 0) close(fd);
  return Outcome(status, leftOut);
}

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
  ArjStaleEntries(std::string archive, const std::vector<std::string>& paths) : archive_(std::move(archive)) {
    if (archive_.substr(archive_.rfind('/') + 1).find('.') == std::string::npos) archive_ += ".arj";
    for (const std::string& p : paths) {
      std::string pattern = kit::ArjLiteral(p);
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
      Say("ARJ: Sicherungskopie von " + kit::OneLine(archive_) + " kann nicht angelegt werden");
      return false;
    }
    if (RunArj(patterns_, {"arj", "d", "-jf", "-y", archive_}, false, true) != 0) {
      Say("ARJ: alte Eintr\xC3\xA4ge in " + kit::OneLine(archive_) + " k\xC3\xB6nnen nicht ersetzt werden");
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
  std::string archive_;
  std::string backup_;
  std::vector<std::string> patterns_;
};

std::vector<std::string> EntriesOf(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// arc in a private directory of links named as arc is to store the files.
// `files` are host paths relative to the current directory.
int RunArc(const std::vector<std::string>& files, std::vector<std::string> argv, bool leftOut) {
  if (files.empty()) return NothingToPack("PKARC");
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    Say("PKARC: aktuelles Verzeichnis unbekannt");
    return 2;
  }
  // The names of each directory get their DOS names among all its entries.
  std::vector<kit::ArcName> names;
  std::vector<std::string> hosts;
  std::string dir;
  auto flush = [&] {
    if (hosts.empty()) return;
    std::vector<kit::ArcName> part = kit::ArcNames(hosts, EntriesOf(dir));
    for (kit::ArcName& n : part) {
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

  const char* tmp = getenv("TMPDIR");
  std::string stage = std::string(tmp && *tmp ? tmp : "/tmp") + "/.zbarc.XXXXXX";
  if (!mkdtemp(stage.data())) {
    Say("PKARC: Arbeitsverzeichnis kann nicht angelegt werden");
    return 2;
  }
  int status = 0;
  std::vector<std::string> made;
  for (const kit::ArcName& n : names) {
    std::string link = stage + "/" + n.stored;
    std::string target = n.host[0] == '/' ? n.host : std::string(cwd) + "/" + n.host;
    if (symlink(target.c_str(), link.c_str()) != 0) {
      Say("PKARC: " + kit::OneLine(n.host) + " kann nicht vorbereitet werden");
      status = 2;
      break;
    }
    made.push_back(link);
    if (n.stored != n.host) Say("Als DOS-Name gespeichert: " + n.stored + " f\xC3\xBCr " + kit::OneLine(n.host));
    argv.push_back(n.stored);
  }
  if (status == 0) status = Run(argv, -1, -1, stage);
  for (const std::string& l : made) unlink(l.c_str());
  rmdir(stage.c_str());
  return Outcome(status, leftOut);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();

  std::string form = args[0];
  if (form == "archive") return args.size() == 3 ? ArchivePath(args[1], args[2]) : Usage();
  if (form == "flat" || form == "tree") {
    if (args.size() != 2) return Usage();
    std::vector<std::string> roots;
    if (!DriveRoots(roots)) return 2;
    kit::ListResult list = kit::ListDirectory(".", form == "tree" ? ListMode::kTree : ListMode::kFlat, args[1], roots);
    if (!list.error.empty()) {
      Say(list.error);
      return 2;
    }
    std::string out;
    for (const kit::ListEntry& e : list.entries) {
      out += e.path;
      out += '\0';
    }
    for (size_t done = 0; done < out.size();) {
      ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
      if (n <= 0) return 2;
      done += static_cast<size_t>(n);
    }
    return ReportLeftOut(list) ? 1 : 0;
  }
  if (form != "zip" && form != "arj" && form != "arc") return Usage();
  if (args.size() < 3) return Usage();

  if (args[1] == "names") {
    std::vector<std::string> program(args.begin() + 2, args.end());
    std::vector<std::string> names;
    auto dashes = std::find(program.begin(), program.end(), "--");
    if (dashes == program.end() || dashes == program.begin()) return Usage();
    names.assign(dashes + 1, program.end());
    program.erase(dashes, program.end());
    if (form == "arc") return RunArc(names, program, false);
    if (form == "arj") {
      ArjStaleEntries stale(program.back(), ArjVolumes(program) ? std::vector<std::string>() : names);
      if (!stale.Drop()) return 2;
      program.push_back(std::string("-!") + kit::kArjListChar);
      for (const std::string& n : names) program.push_back(kit::ArjLiteral(n));
      int status = Run(program, -1, -1, "");
      stale.Settle(status);
      return status;
    }
    return Usage();
  }

  if (args[1] != "flat" && args[1] != "tree") return Usage();
  if (args.size() < 4) return Usage();
  ListMode mode = args[1] == "tree" ? ListMode::kTree : ListMode::kFlat;
  std::vector<std::string> roots;
  if (!DriveRoots(roots)) return 2;
  kit::ListResult list = kit::ListDirectory(".", mode, args[2], roots);
  if (!list.error.empty()) {
    Say(list.error);
    return 2;
  }
  std::vector<std::string> program(args.begin() + 3, args.end());
  if (form == "zip") return RunZip(list, program);
  if (form == "arj") {
    bool volumes = ArjVolumes(program);
    bool leftOut = ReportLeftOut(list);
    if (volumes) {
      // Only arj unpacks volumes, and it hangs on a stored path that begins
      // with a dot: such paths go round a directory of the tree, or, in a
      // tree without one, stay out, each named.
      std::string detour = kit::ArjDotDetour(list);
      if (!detour.empty()) {
        kit::TakeDotDetour(list, detour);
      } else {
        std::vector<kit::ListEntry> kept;
        for (kit::ListEntry& e : list.entries) {
          if (e.path[0] != '.') {
            kept.push_back(std::move(e));
          } else if (e.path.find('/') == std::string::npos || e.path.find('/') == e.path.size() - 1) {
            kit::LeftOut dropped{e.path, kit::LeftOutReason::kArjVolumes};
            Say(kit::LeftOutLine(dropped));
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
    bool dirs = std::find(program.begin(), program.end(), "-a1") != program.end();
    bool apart = dirs && !volumes;
    std::vector<std::string> paths;
    for (const kit::ListEntry& e : list.entries) paths.push_back(e.path);
    ArjStaleEntries stale(args[2], volumes ? std::vector<std::string>() : paths);
    if (!stale.Drop()) return 2;
    int status = RunArj(kit::ArjPatterns(list, mode, apart), program, false);
    std::vector<std::string> links;
    for (const kit::ListEntry& e : list.entries)
      if (e.link && apart) links.push_back(kit::ArjLiteral(e.path));
    if (status <= 1 && !links.empty()) {
      program.erase(std::find(program.begin(), program.end(), "-a1"));
      int second = RunArj(links, program, false);
      if (second != 0) status = second;
    }
    stale.Settle(status);
    return Outcome(status, leftOut);
  }

  // arc holds no directories: in a tree pack each subdirectory of the
  // packed directory is named as left out, with all it holds.
  bool leftOut = false;
  std::vector<std::string> files;
  for (const kit::LeftOut& l : list.leftOut)
    if (l.path.find('/') == std::string::npos || l.path.find('/') == l.path.size() - 1) {
      Say(kit::LeftOutLine(l));
      leftOut = true;
    }
  for (const kit::ListEntry& e : list.entries) {
    size_t slash = e.path.find('/');
    if (slash == std::string::npos) {
      files.push_back(e.path);
    } else if (e.directory && slash == e.path.size() - 1) {
      Say("Nicht gepackt: " + kit::OneLine(e.path) + " (ARC kennt keine Unterverzeichnisse)");
      leftOut = true;
    }
  }
  return RunArc(files, program, leftOut);
}
