// Changes to the host tree that tests make around the code under test: a
// working directory for one scope, and a file rewritten behind a reader's
// back without its size or modification time telling.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zb::testing {

// The working directory is `dir` until the scope ends, then the old one again.
struct InDirectory {
  explicit InDirectory(const std::string& dir) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(before); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  std::filesystem::path before;
};

// `path` rewritten with `bytes` (as long as before), its modification time
// put back: only the inode's change time tells.
inline void RewriteKeepingTime(const std::string& path, const std::string& bytes) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);
}

}  // namespace zb::testing
