// The DOS services over POSIX: drives are host directories, DOS paths are
// resolved component by component, host errors become DOS error codes.
// Here: the drives and the current directory of each; the path walk is in
// path_walk.cpp, the listings in dir_listing.cpp, the finder in find.cpp,
// the files in files.cpp, the rest in system.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos/dos_state.h"
#include "platform/dos/names.h"
#include "platform/dos/size_walk.h"

namespace zb::dos {

// The order matters: Cover looks up realRoots with at(), which throws for a missing letter, so
// every drive's real root is stored before BindUncovered first calls it.
Dos::Dos(std::vector<DriveBinding> drives, std::string programHostPath) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  m.drives = std::move(drives);
  m.programHostPath = NormalHost(programHostPath);
  for (const auto& d : m.drives) m.realRoots[d.letter] = RealHost(d.hostDir);

  BindUncovered(std::filesystem::path(m.programHostPath).parent_path().string());
  // Chosen after the program's directory is bound, so with an empty drive list the letter just
  // added there becomes current. Without a C:, the lowest letter wins, since the list is sorted.
  m.curDrive = m.Find('C') ? 'C' : (m.drives.empty() ? 'C' : m.drives.front().letter);
}

Dos::~Dos() {
  // Handles the program left open still own their host descriptors.
  for (const auto& [h, fd] : impl_->files) close(fd);
}

const std::vector<DriveBinding>& Dos::Drives() const { return impl_->drives; }
// The pointer leads into the drive vector, so a later BindUncovered that adds a drive can leave it
// dangling or on another drive.
const DriveBinding* Dos::Drive(char letter) const { return impl_->Find(UpperDos(std::string(1, letter))[0]); }

// On failure the current drive and directories stay as they were. With C: bound to /home/u, the
// path /home/u/src gives drive C and the single component src.
bool Dos::SetStartDirectory(const std::string& hostCwd, std::string& error) {
  char drive = 0;
  std::vector<std::string> comps;
  if (!impl_->Cover(hostCwd, drive, comps)) {
    error = "Das Verzeichnis " + hostCwd + " liegt auf keinem Laufwerk aus ZORBEL.DRV";
    return false;
  }
  impl_->curDrive = drive;
  impl_->curDir[drive] = std::move(comps);
  return true;
}

char Dos::CurrentDrive() const { return impl_->curDrive; }

// curDir holds host names, so the DOS names are looked up in the listings at each call. An unbound
// drive, or one with no directory set yet, reads as its root.
std::string Dos::CurrentDirectory(char drive) const {
  char d = drive ? UpperDos(std::string(1, drive))[0] : impl_->curDrive;
  const DriveBinding* b = impl_->Find(d);
  auto it = impl_->curDir.find(d);
  if (!b || it == impl_->curDir.end()) return std::string(1, d) + ":\\";
  return JoinDos(d, impl_->DosNames(b->hostDir, it->second));
}

int Dos::ChangeDrive(char letter) {
  char d = UpperDos(std::string(1, letter))[0];
  if (!impl_->Find(d)) return kErrInvalidDrive;
  impl_->curDrive = d;
  return kOk;
}

int Dos::ChangeDir(std::string_view dosPath) {
  if (TrimBlanks(dosPath).empty()) return kErrPathNotFound;
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error == kErrInvalidDrive) return kErrInvalidDrive;
  // Every failure other than a bad drive letter is reported as path not found.
  if (w.error || !w.exists) return kErrPathNotFound;
  struct stat st = w.st;
  // Resolve fills st by lstat, so a link has to be followed here before the directory test; a
  // dangling one fails.
  if (S_ISLNK(st.st_mode) && stat(w.HostPath().c_str(), &st) != 0) return kErrPathNotFound;
  if (!S_ISDIR(st.st_mode)) return kErrPathNotFound;
  // Stored under the path's own drive, which need not be the current one.
  impl_->curDir[w.drive] = std::move(w.host);
  return kOk;
}

int Dos::ChangeDriveAndDir(std::string_view dosFullPath) {
  if (!HasDrive(dosFullPath)) return ChangeDir(dosFullPath);
  char d = UpperDos(dosFullPath.substr(0, 1))[0];
  // The directory goes first: if it fails, the current drive has not moved.
  int err = ChangeDir(dosFullPath);
  if (err) return err;
  return ChangeDrive(d);
}

Resolved Dos::Resolve(std::string_view dosPath) const {
  // The second argument asks for the DOS names of the current directory's components; without it
  // they would be empty strings in dosFull for a relative path.
  PathWalk w = impl_->Resolve(dosPath, true);
  Resolved r;
  r.error = w.error;
  if (w.error) return r;
  r.host = w.HostPath();
  r.dosFull = JoinDos(w.drive, w.dos);
  r.exists = w.exists;
  return r;
}

bool Dos::BindUncovered(const std::string& hostDir) {
  Impl& m = *impl_;
  char letter = 0;
  std::vector<std::string> comps;
  if (m.Cover(hostDir, letter, comps)) return true;
  // Z:, or the highest letter still free when Z: is taken.
  char free = 'Z';
  while (free >= 'A' && m.Find(free)) --free;
  // The search ran past A, so no letter is free.
  if (free < 'A') return false;
  m.drives.push_back({free, NormalHost(hostDir), ""});
  // Must accompany every added drive, or the next Cover throws on the missing letter.
  m.realRoots[free] = RealHost(hostDir);
  std::sort(m.drives.begin(), m.drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  return true;
}

std::optional<std::string> Dos::ToDos(const std::string& hostPath) const {
  char drive = 0;
  std::vector<std::string> comps;
  if (!impl_->Cover(hostPath, drive, comps)) return std::nullopt;
  // Find cannot return null here, because Cover took the letter from the same drive list.
  return JoinDos(drive, impl_->DosNames(impl_->Find(drive)->hostDir, comps));
}

bool Dos::LeavesDrives(std::string_view dosPath) const {
  PathWalk w = impl_->Resolve(dosPath);
  if (w.error) return false;
  // Only the last component may be missing after a successful Resolve, so dropping it gives the
  // parent. For a new C:\A\NEW, 2 components become 1 and A is tested; a root has none to drop.
  const size_t standing = w.exists || w.host.empty() ? w.host.size() : w.host.size() - 1;
  const std::string real = RealHost(JoinHost(w.binding->hostDir, w.host, standing));
  char drive = 0;
  std::vector<std::string> comps;
  // An empty real path, as from a dangling link, counts as not leaving. Cover also compares real
  // roots, so a drive whose own root is a link still covers what lies in it.
  return !real.empty() && !impl_->Cover(real, drive, comps);
}

namespace {

// The host directory of a DOS directory path, opened for reading; -1 when
// it does not exist or cannot be read.
int OpenHostDir(const std::string& host) { return open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::unique_ptr<SizeWalk> Dos::StartSizeWalk(std::string_view dosDir, bool recurse, bool dotDirs) const {
  // The last component is not looked up with lstat, since opening the directory already tells
  // whether it exists.
  PathWalk w = impl_->Resolve(dosDir, false, false);
  return StartHostSizeWalk(w.error ? -1 : OpenHostDir(w.HostPath()), recurse, dotDirs, impl_->sizeWalkProbe);
}

void Dos::SetSizeWalkProbe(SizeWalkProbe probe) { impl_->sizeWalkProbe = std::move(probe); }

bool Dos::HasPlainSubdirectory(std::string_view dosDir) const {
  PathWalk w = impl_->Resolve(dosDir, false, false);
  if (w.error) return false;
  int fd = OpenHostDir(w.HostPath());
  if (fd < 0) return false;
  bool found = HostHasPlainSubdirectory(fd);
  // The descriptor is closed here whatever the answer was.
  close(fd);
  return found;
}

}  // namespace zb::dos
