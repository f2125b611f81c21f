/*
 * Repeats pread until the buffer is full, leaving the descriptor's own file position untouched.
 */
#include "platform/io/read_at.h"

#include <unistd.h>

#include <cerrno>

namespace zb::io {

bool ReadAllAt(int fd, uint64_t offset, void* out, size_t size) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero is end of file, for which pread sets no errno.
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace zb::io
