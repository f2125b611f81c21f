/*
 * Opens the named archive in the constructor, keeps its descriptor in the byte range that readers
 * use, and closes it in the destructor.
 */
#include "kit/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zb::kit {

// For a bare name rfind gives npos, and npos + 1 wraps to 0, so the whole name becomes the title.
ArchiveFile::ArchiveFile(const std::string& path, const std::string& who, std::ostream& err)
    : title_(path.substr(path.rfind('/') + 1)) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const char* why = fd < 0 || fstat(fd, &st) != 0 ? std::strerror(errno)
                    : !S_ISREG(st.st_mode)             ? "keine Datei"
                                                       : nullptr;
  if (why) {
    err << who << ": " << title_ << " kann nicht gelesen werden: " << why << "\n";
    if (fd >= 0) close(fd);
    return;
  }
  range_ = {fd, 0, static_cast<uint64_t>(st.st_size)};
}

ArchiveFile::~ArchiveFile() {
  if (range_.fd >= 0) close(range_.fd);
}

}  // namespace zb::kit
