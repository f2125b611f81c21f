// A new file written under a hidden temporary name beside its target and
// renamed to the target only when it is complete: a failure, or a signal
// that ends the program, removes the temporary file and leaves the target
// as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include <string>

namespace zb::kit {

// Writes all of `data` to `fd`; false on an error (errno says which).
bool WriteAll(int fd, const void* data, size_t size);

class TempOutput {
 public:
  explicit TempOutput(const std::string& target);
  ~TempOutput();
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& error() const { return error_; }

  // Gives the file `mode`, closes it and renames it to the target; with
  // `replace` false an existing target is kept and the commit fails.
  bool Commit(mode_t mode, bool replace, std::string& error);

  // The mode of new files: `base` less the umask.
  static mode_t NewFileMode(mode_t base);

 private:
  std::string target_;
  std::string path_;
  std::string error_;
  int fd_ = -1;
};

}  // namespace zb::kit
