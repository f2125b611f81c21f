// The single-core floor for the size benchmarks: one thread, getdents64
// and fstatat relative to each directory's descriptor, the sizes of the
// regular files summed, nothing else (no DOS view, no links followed,
// no threads).
//
//   plainwalk HOSTDIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dirents.h"

namespace {

int64_t Walk(int fd, std::vector<char>& buffer) {
  int64_t total = 0;
  std::vector<std::string> subdirs;
  zb::dos::ForEachDirent(fd, buffer, [&](const char* name, unsigned char type) {
    if (type == DT_DIR) {
      subdirs.emplace_back(name);
      return true;
    }
    struct stat st {};
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
    if (S_ISREG(st.st_mode)) total += st.st_size;
    else if (S_ISDIR(st.st_mode)) subdirs.emplace_back(name);
    return true;
  });
  for (const std::string& name : subdirs) {
    int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    total += Walk(sub, buffer);
    close(sub);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plainwalk HOSTDIR\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<char> buffer(64 * 1024);
  std::printf("%lld\n", static_cast<long long>(Walk(fd, buffer)));
  close(fd);
  return 0;
}
