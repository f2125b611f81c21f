// The DOS services' file side: directories made and removed, files renamed,
// deleted, opened, read, written and replaced whole.
#include "platform/dos/dos_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/dos/names.h"
#include "platform/io/write_all.h"

namespace zb::dos {

namespace {

// Whether an existing file may be changed: kOk, kErrAccessDenied for a
// read-only file, kErrWriteProtect for one on a read-only medium.
int WriteCheck(const std::string& host, const struct stat& st) {
  // A read-only mount shows up as EROFS, which tells a write-protected medium from a plain lack of
  // rights.
  if (access(host.c_str(), W_OK) != 0) return errno == EROFS ? kErrWriteProtect : kErrAccessDenied;
  // access() lets root write whatever the mode says, so a file without a single write bit (0444)
  // is refused here for root as well, while 0644 passes.
  return (st.st_mode & 0222) == 0 ? kErrAccessDenied : kOk;
}

// ENOENT is left to the caller: a search for a file passes kErrFileNotFound, while making a name
// passes kErrPathNotFound, since there it is the directory that is missing. Codes not listed, such
// as EACCES, EEXIST and ENOTEMPTY, end as access denied.
int FromErrno(int err, int notFound) {
  switch (err) {
    case ENOENT: return notFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kErrPathNotFound;
    case EMFILE: case ENFILE: return kErrTooManyOpenFiles;
    case EROFS: return kErrWriteProtect;
    case EXDEV: return kErrNotSameDevice;
    case EBADF: return kErrInvalidHandle;
    case EIO: return kErrWriteFault;
    default: return kErrAccessDenied;
  }
}

}  // namespace

int Dos::MkDir(std::string_view dosPath) {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (w.exists) return kErrAccessDenied;
  if (mkdir(w.HostPath().c_str(), 0777) != 0) return FromErrno(errno, kErrPathNotFound);
  return kOk;
}

int Dos::RmDir(std::string_view dosPath) {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (!w.exists) return kErrPathNotFound;
  if (w.host.empty()) return kErrAccessDenied;  // a drive's root
  struct stat st {};
  if (lstat(w.HostPath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  if (rmdir(w.HostPath().c_str()) != 0) return FromErrno(errno, kErrPathNotFound);
  return kOk;
}

int Dos::Rename(std::string_view from, std::string_view to) {
  PathWalk a = impl_->Resolve(from);
  if (a.error) return a.error;
  if (!a.exists || a.host.empty()) return a.host.empty() ? kErrAccessDenied : kErrFileNotFound;
  PathWalk b = impl_->Resolve(to);
  if (b.error) return b.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  if (a.drive != b.drive) return kErrNotSameDevice;
  if (b.exists || b.host.empty()) return kErrAccessDenied;
  std::string src = a.HostPath(), dst = b.HostPath();
  // The kernel refuses to replace an existing target, so a name that
  // appears meanwhile is never overwritten either.
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // File systems without the flag: a hard link fails on an existing name.
    struct stat st {};
    if (lstat(src.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      if (link(src.c_str(), dst.c_str()) != 0) return FromErrno(errno, kErrPathNotFound);
      unlink(src.c_str());
      return kOk;
    }
    if (lstat(dst.c_str(), &st) == 0) return kErrAccessDenied;
    if (rename(src.c_str(), dst.c_str()) == 0) return kOk;
    err = errno;
  }
  return err == EEXIST ? kErrAccessDenied : FromErrno(err, kErrFileNotFound);
}

int Dos::Delete(std::string_view dosPath) {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  if (!w.exists) return kErrFileNotFound;
  std::string host = w.HostPath();
  struct stat ls {};
  if (lstat(host.c_str(), &ls) != 0) return kErrFileNotFound;
  if (S_ISDIR(ls.st_mode)) return kErrAccessDenied;
  struct stat st {};
  if (S_ISLNK(ls.st_mode) && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrAccessDenied;
  if (S_ISREG(ls.st_mode))
    if (int err = WriteCheck(host, ls)) return err;
  if (unlink(host.c_str()) != 0) return FromErrno(errno, kErrFileNotFound);
  return kOk;
}

int Dos::Open(std::string_view dosPath, OpenMode mode, FileHandle& handle) {
  int flags = 0;
  switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWrite: flags = O_WRONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    default: return kErrAccessDenied;
  }
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  std::string host = w.HostPath();
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return FromErrno(errno, kErrFileNotFound);
  // Directories, devices and pipes are no files (a pipe would block).
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  if (mode != kOpenRead)
    if (int err = WriteCheck(host, st)) return err;
  // Without waiting, and looked at again once open: a pipe put in the
  // file's place meanwhile must not block the open or the reads.
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FromErrno(errno, kErrFileNotFound);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kErrAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle = impl_->Handle(fd);
  return kOk;
}

int Dos::Create(std::string_view dosPath, FileHandle& handle) {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
  std::string host = w.HostPath();
  if (w.exists) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrAccessDenied;
    if (int err = WriteCheck(host, st)) return err;
  }
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return FromErrno(errno, kErrPathNotFound);
  handle = impl_->Handle(fd);
  return kOk;
}

namespace {

// Reads up to `count` bytes, as many as there are (a pipe or terminal may
// hand them out in pieces).
int ReadFd(int fd, char* p, size_t count, size_t& got) {
  got = 0;
  while (got < count) {
    ssize_t n = read(fd, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes already read are handed out as a success; an error that persists shows at the next
      // call, when `got` is still 0.
      if (got) break;
      // read() gives EBADF also for a descriptor opened for writing only, which DOS callers see as
      // access denied.
      return errno == EBADF ? kErrAccessDenied : kErrReadFault;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kOk;
}

int WriteFd(int fd, const char* p, size_t count, size_t& written) {
  written = 0;
  if (count == 0) {
    // A write of no bytes sets the file's end at the current position.
    off_t pos = lseek(fd, 0, SEEK_CUR);
    // A position beyond the end extends the file with zeros. ftruncate gives EINVAL for a
    // descriptor not open for writing, hence access denied.
    if (pos < 0 || ftruncate(fd, pos) != 0) return errno == EINVAL ? kErrAccessDenied : FromErrno(errno, kErrWriteFault);
    return kOk;
  }
  while (written < count) {
    ssize_t n = write(fd, p + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk is no error: the caller sees fewer bytes written. A
      // file-size limit is one (a write error), so the operation says so.
      if (errno == ENOSPC || errno == EDQUOT) break;
      // Reported even when earlier pieces went through; `written` still counts those.
      if (errno == EFBIG) return kErrWriteFault;
      if (written) break;
      if (errno == EBADF) return kErrAccessDenied;
      return errno == EROFS ? kErrWriteProtect : kErrWriteFault;
    }
    if (n == 0) break;
    written += static_cast<size_t>(n);
  }
  return kOk;
}

}  // namespace

int Dos::Read(FileHandle handle, void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  size_t n = 0;
  int err = ReadFd(it->second, static_cast<char*>(buffer), count, n);
  // `count` has 16 bits and ReadFd never exceeds it, so the cast loses nothing. kOk with `got` at
  // 0 for a nonzero count means the end of the file.
  got = static_cast<uint16_t>(n);
  return err;
}

// kOk does not mean that everything was written: on a full disk `written` is below `count`, and
// the caller has to compare them. A `count` of 0 cuts or extends the file at the current position.
int Dos::Write(FileHandle handle, const void* buffer, uint16_t count, uint16_t& written) {
  written = 0;
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  size_t n = 0;
  int err = WriteFd(it->second, static_cast<const char*>(buffer), count, n);
  written = static_cast<uint16_t>(n);
  return err;
}

int Dos::CopyData(FileHandle source, FileHandle target, const std::function<void(uint64_t)>& progress) {
  auto from = impl_->files.find(source);
  auto to = impl_->files.find(target);
  if (from == impl_->files.end() || to == impl_->files.end()) return kErrInvalidHandle;
  const int in = from->second, out = to->second;
  uint64_t copied = 0;
  auto done = [&](int err) {
    if (err == kOk && progress) progress(copied);
    return err;
  };
  // In the kernel first, as a plain file copy does; where it cannot (other
  // file systems, pipes) or where it fails, through a buffer from where it
  // stopped, which also tells a read error from a write error. With a
  // listener, in steps small enough for a running figure.
  const size_t step = progress ? size_t{32} << 20 : size_t{1} << 30;
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, step, 0);
    if (n == 0) return done(kOk);
    if (n > 0) {
      copied += static_cast<uint64_t>(n);
      if (progress) progress(copied);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT) return kErrDiskFull;
    if (errno == EFBIG) return kErrWriteFault;
    break;
  }
  std::vector<char> buffer(size_t{1} << 20);
  for (unsigned blocks = 1;; ++blocks) {
    size_t got = 0, written = 0;
    if (int err = ReadFd(in, buffer.data(), buffer.size(), got)) return err;
    if (got == 0) return done(kOk);
    if (int err = WriteFd(out, buffer.data(), got, written)) return err;
    if (written != got) return kErrDiskFull;
    copied += got;
    if (progress && blocks % 32 == 0) progress(copied);
  }
}

int Dos::FileSize(FileHandle handle, uint32_t& size) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  struct stat st {};
  if (fstat(it->second, &st) != 0) return kErrReadFault;
  // DOS sizes have 32 bits, so larger files are capped: one of 5 GiB reports 4294967295.
  size = static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  return kOk;
}

int Dos::Close(FileHandle handle) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  int rc = close(it->second);
  // The entry goes whatever close() returned: Linux releases the descriptor even on failure, and a
  // second close could hit an unrelated file that got the same number.
  impl_->files.erase(it);
  return rc == 0 || errno == EINTR ? kOk : kErrWriteFault;
}

int Dos::Commit(FileHandle handle) {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  if (fsync(it->second) == 0 || errno == EINVAL) return kOk;  // EINVAL: nothing to commit
  // Some file systems allocate space late, so a full disk may first show here and not at the
  // write.
  return errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrWriteFault;
}

int Dos::ReadFile(std::string_view dosPath, std::string& bytes) {
  bytes.clear();
  FileHandle h = 0;
  if (int err = Open(dosPath, kOpenRead, h)) return err;
  // The size must fit Read's 16-bit count: 0x8000 is 32768, whereas 0x10000 would turn into 0 and
  // look like the end of the file.
  char buf[0x8000];
  for (;;) {
    uint16_t got = 0;
    int err = Read(h, buf, sizeof buf, got);
    if (err) {
      // The handle is released on this path too; `bytes` keeps what was read before the error.
      Close(h);
      return err;
    }
    if (got == 0) break;
    bytes.append(buf, got);
  }
  return Close(h);
}

namespace {

// ReplaceFile's temporary file beside `target`, try `n`: ".NAME.PID-N", so
// that a later start can tell whose it was.
std::string ReplacementName(const std::filesystem::path& target, pid_t pid, int n) {
  // For DATA.DB, process 4711 and try 0 this gives ".DATA.DB.4711-0". RemoveStaleReplacements
  // takes this form apart again, so the two must change together.
  std::string name(1, '.');
  name += target.filename().string();
  name += '.';
  name += std::to_string(pid);
  name += '-';
  name += std::to_string(n);
  return name;
}

}  // namespace

int Dos::ReplaceFile(std::string_view dosPath, std::string_view bytes) {
  return ReplaceFile(dosPath, [bytes](const PieceSink& write) { return write(bytes) ? kOk : kErrWriteFault; });
}

// The file a rewrite of `dosPath` replaces: through a symbolic link the file
// it names, not the link. Empty with `err` set when it cannot be replaced.
std::string Dos::Impl::ReplaceTarget(std::string_view dosPath, int& err, mode_t& keepMode, bool& existed) {
  err = kOk;
  existed = false;
  PathWalk w = Resolve(dosPath);
  if (w.error) {
    err = w.error == kErrInvalidDrive ? kErrInvalidDrive : kErrPathNotFound;
    return {};
  }
  std::string target = w.HostPath();
  if (w.exists) {
    std::string real = RealHost(target);
    struct stat st {};
    if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      err = kErrAccessDenied;
      return {};
    }
    if ((err = WriteCheck(real, st))) return {};
    target = real;
    keepMode = st.st_mode & 07777;
    existed = true;
  }
  return target;
}

int Dos::ReplaceFile(std::string_view dosPath, const std::function<int(const PieceSink&)>& produce) {
  int err = kOk;
  mode_t keepMode = 0;
  bool existed = false;
  const std::string target = impl_->ReplaceTarget(dosPath, err, keepMode, existed);
  if (err) return err;
  std::filesystem::path tp(target);
  std::string dir = tp.parent_path().string();
  std::string tmp;
  int fd = -1;
  for (int n = 0; fd < 0 && n < 100; ++n) {
    tmp = dir + "/" + ReplacementName(tp, getpid(), n);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return FromErrno(errno, kErrPathNotFound);
  }
  if (fd < 0) return kErrAccessDenied;
  auto fail = [&](int e) {
    close(fd);
    unlink(tmp.c_str());
    return e;
  };
  if (existed && fchmod(fd, keepMode) != 0) return fail(kErrAccessDenied);
  bool writeFailed = false;
  const PieceSink write = [&](std::string_view piece) {
    if (!writeFailed && !io::WriteAll(fd, piece)) writeFailed = true;
    return !writeFailed;
  };
  if (int e = produce(write)) return fail(e);
  if (writeFailed) return fail(kErrWriteFault);
  if (fsync(fd) != 0) return fail(kErrWriteFault);
  if (close(fd) != 0) {
    unlink(tmp.c_str());
    return kErrWriteFault;
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    int e = FromErrno(errno, kErrPathNotFound);
    unlink(tmp.c_str());
    return e;
  }
  // The new name itself is durable only once its directory is.
  if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return kOk;
}

// Clears away temporary files that ReplaceFile left beside this target when its process ended
// early. It works silently, and does nothing when the target itself cannot be replaced.
void Dos::RemoveStaleReplacements(std::string_view dosPath) {
  int err = kOk;
  mode_t keepMode = 0;
  bool existed = false;
  const std::string target = impl_->ReplaceTarget(dosPath, err, keepMode, existed);
  if (err) return;
  std::filesystem::path tp(target);
  const std::string dir = tp.parent_path().string();
  std::string prefix(1, '.');
  prefix += tp.filename().string();
  prefix += '.';
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos) continue;
    const std::string_view pidText = rest.substr(0, dash), tryText = rest.substr(dash + 1);
    auto digits = [](std::string_view t) {
      // At most nine digits keep the number below 1000000000, so it fits pid_t and std::stol
      // cannot throw.
      return !t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // This also protects other files' leftovers: for a target A the prefix ".A." matches
    // ".A.B.12-0" too, but "B.12" is not a number, so it is skipped.
    if (!digits(pidText) || !digits(tryText)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pidText)));
    // Its writer still runs (or runs as another user): it is not ours to take.
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    // Looked at without following links and relative to the open directory, so a link or directory
    // with a fitting name is left alone.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

bool Dos::FileExists(std::string_view dosPath) const {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error || !w.exists) return false;
  struct stat st {};
  return stat(w.HostPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Dos::IsLink(std::string_view dosPath) const {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return false;
  struct stat st {};
  return lstat(w.HostPath().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int Dos::Identify(std::string_view dosPath, FileId& id) const {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return w.error;
  struct stat st {};
  if (!w.exists || stat(w.HostPath().c_str(), &st) != 0) return kErrFileNotFound;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return kOk;
}

int Dos::Identify(FileHandle handle, FileId& id) const {
  auto it = impl_->files.find(handle);
  if (it == impl_->files.end()) return kErrInvalidHandle;
  struct stat st {};
  if (fstat(it->second, &st) != 0) return kErrReadFault;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return kOk;
}

}  // namespace zb::dos
