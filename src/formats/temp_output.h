// A new file written beside its target without a name (or, where the file
// system cannot, under a hidden temporary name) and put at the target only
// when it is complete: a failure, or anything that ends the program, even
// SIGKILL, leaves the target as it was and no file of it behind.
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

// A new file without a name in the open directory `dir` (O_TMPFILE) with
// `mode` less the umask: no one sees it, and it goes with its descriptor,
// however the program ends, until LinkUnnamed gives it a name. -1 with
// errno set (and UnnamedMissing() true when the kernel or the file system
// cannot).
int OpenUnnamed(int dir, mode_t mode);
// Gives the unnamed file `fd` the name `name` in `dir`, never replacing
// what is there (EEXIST). Without linkat's AT_EMPTY_PATH (kernels before
// 6.10 for users without CAP_DAC_READ_SEARCH) it links through /proc; when
// neither works, UnnamedMissing() becomes true.
int LinkUnnamed(int fd, int dir, const std::string& name);
// Whether the kernel or the file system was found unable to make or name
// a file without a name: files are then written under a hidden name.
bool UnnamedMissing();
// Whether an unnamed file can be named whoever runs: /proc/self/fd is the
// kernel's own (not a directory planted in a changed root).
bool ProcFdIsKernels();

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
  // Gives the unnamed file its place: a link at the target, or, to replace
  // the target, a link at a hidden name renamed over it.
  bool PlaceUnnamed(bool replace);

  std::string target_;
  std::string leaf_;   // the target's last part
  std::string path_;   // the hidden name of a named file
  std::string error_;
  int fd_ = -1;
  int dir_ = -1;       // the target's directory, for an unnamed file
};

}  // namespace zb::kit
