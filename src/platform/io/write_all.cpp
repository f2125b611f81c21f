/*
 * Repeats write until nothing is left; SayError uses the same loop and ignores failure.
 */
#include "platform/io/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace zb::io {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // Stopping at zero keeps the loop from spinning.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SayError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace zb::io
