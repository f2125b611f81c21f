// A new file written under a hidden temporary name beside its target and
// renamed to the target only when it is complete: a failure, or a signal
// that ends the program, removes the temporary file and leaves the target
// as it was.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include <string>

namespace zb::kit {

// Makes the new file `name` in the open directory `dir` for writing (never
// through a link, never over an existing file); until ForgetTemporary() an
// ending signal removes it, as it removes TempOutput's file. -1 with errno
// set when it cannot be made.
int CreateTemporaryAt(int dir, const std::string& name, mode_t mode);
// The existing temporary file `name` in `dir` is removed by an ending
// signal, as a file of CreateTemporaryAt is.
void TrackTemporaryAt(int dir, const std::string& name);
// The file of CreateTemporaryAt is renamed or removed: a signal leaves it.
void ForgetTemporary();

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
  // `replace` false an existing target is kept and the commit fails (errno
  // EEXIST). False with the system's words in `error` and errno set.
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
