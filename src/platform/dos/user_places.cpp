#include "platform/dos/user_places.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::dos {

namespace fs = std::filesystem;

namespace {

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The name of the entry of `dir` that is `name` regardless of letter case,
// or "" (the exact spelling wins).
std::string FindNoCase(const std::string& dir, const char* name) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (!EqualNoCase(e->d_name, name)) continue;
      found = e->d_name;
      if (found == name) break;
    }
    closedir(d);
  }
  return found;
}

// Copies the program directory's file `name` into the user's directory
// unless that has one already. The copy appears whole or not at all, and
// the user may write it.
void Seed(const std::string& programDir, const std::string& userDir, const char* name) {
  if (!FindNoCase(userDir, name).empty()) return;
  const std::string source = FindNoCase(programDir, name);
  std::error_code ec;
  if (source.empty() || !fs::is_regular_file(programDir + "/" + source, ec)) return;
  const std::string target = userDir + "/" + name;
  const std::string part = userDir + "/." + name + ".seed-" + std::to_string(getpid());
  if (!fs::copy_file(programDir + "/" + source, part, fs::copy_options::overwrite_existing, ec)) return;
  fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec || std::rename(part.c_str(), target.c_str()) != 0) fs::remove(part, ec);
}

// base/zorbel-UID, made for the user alone; an existing one counts only
// when it is a real directory of the user's that nobody else may write.
std::string PrivateTempDir(const std::string& base, uid_t uid) {
  const std::string dir = base + "/zorbel-" + std::to_string(uid);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 022) != 0)
    return "";
  return dir;
}

// `xdg`/zorbel, else home/`fallback`/zorbel; "" when neither is an
// absolute path.
std::string UserDir(const std::string& xdg, const std::string& home, const char* fallback) {
  const std::string base = Absolute(xdg) ? xdg : Absolute(home) ? home + "/" + fallback : std::string();
  return base.empty() ? "" : fs::path(base + "/zorbel").lexically_normal().string();
}

// Makes `dir` for the user alone where it is missing; whether it is there.
bool MakeUserDir(const std::string& dir) {
  std::error_code ec;
  if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
  return fs::is_directory(dir, ec);
}

bool Under(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// The size of a 1.44 MB diskette.
constexpr off_t kDisketteBytes = 1474560;

// The DOS form of a host directory, with a trailing backslash; "" when no
// drive letter is left for it.
std::string DosDir(Dos& dos, const std::string& hostDir) {
  if (!dos.BindUncovered(hostDir)) return "";
  std::optional<std::string> path = dos.ToDos(hostDir);
  if (!path) return "";
  if (path->back() != '\\') *path += '\\';
  return *path;
}

}  // namespace

UserEnv HostUserEnv(const std::string& programHostDir) {
  UserEnv env;
  env.programDirWritable = access(programHostDir.c_str(), W_OK) == 0;
  env.uid = getuid();
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) env.xdgConfigHome = v;
  if (const char* v = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = v;
  if (const char* v = std::getenv("TMPDIR")) env.tmpDir = v;
  if (const char* v = std::getenv("HOME"); v && *v) {
    env.home = v;
  } else if (const passwd* pw = getpwuid(env.uid)) {
    env.home = pw->pw_dir ? pw->pw_dir : "";
  }
  return env;
}

BindingsResult LoadUserBindings(const std::string& programHostDir, const UserEnv& env) {
  if (env.programDirWritable) return LoadBindings(programHostDir);
  // The user's own ZORBEL.DRV, beside the user's settings, wins.
  const std::string settingsDir = UserDir(env.xdgConfigHome, env.home, ".config");
  const std::string fileDir = !settingsDir.empty() && HasBindingsFile(settingsDir) ? settingsDir : "";
  const std::string dataDir = UserDir(env.xdgDataHome, env.home, ".local/share");
  if (dataDir.empty()) return LoadBindings(programHostDir, "", fileDir);
  BindingsResult result = LoadBindings(programHostDir, dataDir, fileDir);
  for (const DriveBinding& b : result.drives) {
    const bool folder = Under(b.hostDir, dataDir), image = Under(b.diskette, dataDir);
    if (b.letter != 'A' || (!folder && !image)) continue;
    if (!MakeUserDir(dataDir)) return LoadBindings(programHostDir, "", fileDir);
    std::error_code ec;
    if (folder) fs::create_directories(b.hostDir, ec);
    if (image) {
      fs::create_directories(fs::path(b.diskette).parent_path(), ec);
      const int fd = open(b.diskette.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        if (ftruncate(fd, kDisketteBytes) != 0) unlink(b.diskette.c_str());
        close(fd);
      }
    }
  }
  return result;
}

UserPlaces PrepareUserPlaces(Dos& dos, const std::string& programHostDir, const UserEnv& env) {
  if (env.programDirWritable) return {};
  const std::string userDir = UserDir(env.xdgConfigHome, env.home, ".config");
  if (userDir.empty() || !MakeUserDir(userDir)) return {};
  Seed(programHostDir, userDir, "ZORBEL.CFG");
  Seed(programHostDir, userDir, "ZORBEL.CMT");

  UserPlaces places;
  places.settingsDir = DosDir(dos, userDir);
  if (places.settingsDir.empty()) return {};
  const std::string temp = PrivateTempDir(Absolute(env.tmpDir) ? env.tmpDir : "/tmp", env.uid);
  places.tempDir = temp.empty() ? "" : DosDir(dos, temp);
  if (places.tempDir.empty()) places.tempDir = places.settingsDir;  // private as well
  return places;
}

}  // namespace zb::dos
