#include "floppy/set_images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "floppy/drive_a.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

extern char** environ;

namespace zb {

namespace fs = std::filesystem;

namespace {

// mcopy writes the volume into the image's FAT12 file system. Its output
// goes nowhere; the exit code says whether it worked (127: not there).
int CopyIntoImage(const std::string& image, const std::string& source, const std::string& dosName) {
  const std::string target = "::" + dosName;
  const char* argv[] = {"mcopy", "-m", "-i", image.c_str(), source.c_str(), target.c_str(), nullptr};
  // The boot sector has no extended boot record, which mtools would
  // otherwise question.
  std::vector<char*> env;
  static char skipCheck[] = "MTOOLS_SKIP_CHECK=1";
  env.push_back(skipCheck);
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "mcopy", &actions, nullptr, const_cast<char* const*>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 127;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A fresh image: an empty file the formatter makes a 1.44 MB diskette.
bool FormatImage(dos::Dos& dos, const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  bios::SectorFileDisk disk(dos, path);
  return bios::FormatQuietly(disk, dos) == bios::QuietFormat::kOk;
}

}  // namespace

bool WriteSetImages(Program& p, const std::string& name, const std::vector<std::string>& volumes) {
  if (SetImagePath(p.dos, name, 1).empty()) return true;
  bool ok = true;
  int number = 0;
  for (const std::string& volume : volumes) {
    const std::string image = SetImagePath(p.dos, name, ++number);
    const std::string imageName = fs::path(image).filename().string();
    const std::string dosName = volume.substr(volume.rfind('\\') + 1);
    p.out.Write("Diskettenabbild " + imageName + ": " + dosName);
    const int rc = FormatImage(p.dos, image) ? CopyIntoImage(image, p.dos.Resolve(volume).host, dosName) : -1;
    if (rc == 0) {
      p.out.WriteLn(" OK");
      continue;
    }
    p.out.WriteLn(rc == -1    ? " - nicht formatiert"
                  : rc == 127 ? " - mcopy (mtools) nicht gefunden"
                              : " - mcopy fehlgeschlagen");
    // A broken image must not pass for a diskette of the set.
    std::error_code ec;
    fs::remove(image, ec);
    ok = false;
  }
  // Images of an earlier, longer set would pass for part of this one.
  for (const std::string& stale : SetImages(p.dos, name, number + 1)) {
    std::error_code ec;
    fs::remove(stale, ec);
  }
  return ok;
}

}  // namespace zb
