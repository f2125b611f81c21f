#include "platform/bios/sector_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace zb::bios {

ParamTableMemory::ParamTableMemory() {
  Place(kRomTableAt, kRomTable);
  Place(kDisketteParamTableAt, DisketteParamTable);
}

void ParamTableMemory::Place(FarPtr at, const ParamTable& table) { tables_[at.Vector()] = table; }

const ParamTable& ParamTableMemory::At(uint32_t vector) const {
  auto it = tables_.find(vector);
  return it != tables_.end() ? it->second : tables_.at(kRomTableAt.Vector());
}

SectorFileDisk::SectorFileDisk(const dos::Dos& dos, std::string path)
    : dos_(dos), path_(std::move(path)) {}

namespace {

void Finish(Regs& r, uint8_t status) {
  r.SetAH(status);
  r.SetCarry(status != kStatusOk);
}

// An open file descriptor that closes itself.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// A medium the host will not let us write: a read-only file, file system
// or block device (a diskette with its tab set), whether opening or writing
// says so.
bool WriteProtectError(int err) { return err == EACCES || err == EPERM || err == EROFS; }

uint8_t OpenStatus(int err) {
  // Otherwise gone (or taken by the system) since the drive was asked for.
  return WriteProtectError(err) ? kStatusWriteProtected : kStatusTimeout;
}

uint8_t Put(int fd, long long offset, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && WriteProtectError(errno)) return kStatusWriteProtected;
    if (n <= 0) {
      // Past the end of a device: the sector is not there.
      return (n == 0 || errno == ENOSPC || errno == EFBIG) ? kStatusSectorNotFound
                                                           : kStatusControllerFailure;
    }
    bytes += n;
    offset += n;
    count -= static_cast<size_t>(n);
  }
  return kStatusOk;
}

}  // namespace

bool SectorFileDisk::Present() const {
  struct stat st {};
  if (path_.empty() || ::stat(path_.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
}

bool SectorFileDisk::IsBlockDevice() const {
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

int SectorFileDisk::OpenForWriting() const {
  return ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (IsBlockDevice() ? O_EXCL : 0));
}

uint8_t SectorFileDisk::DriveType() const {
  // A file or device of another standard diskette size stands for a drive
  // of that size, an empty file for a 1.44 MB drive (formatting makes the
  // file that large); any other size fits no diskette format.
  long long size = -1;
  Fd f(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd >= 0) size = ::lseek(f.fd, 0, SEEK_END);
  switch (size) {
    case 0:
    case kImageBytes: return kDrive1440K;
    case 368640: return kDrive360K;
    case 1228800: return kDrive1200K;
    case 737280: return kDrive720K;
    case 2949120: return kDrive2880K;
    default: return kDriveOtherSize;
  }
}

bool SectorFileDisk::InUse() {
  if (!IsBlockDevice()) return false;
  // The kernel refuses an exclusive open of a mounted device (EBUSY).
  Fd f(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_EXCL));
  return f.fd < 0 && errno == EBUSY;
}

bool SectorFileDisk::Sync() {
  Fd f(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  return f.fd >= 0 && ::fsync(f.fd) == 0;
}

void SectorFileDisk::Call(Regs& r) {
  if (r.DL() != 0 || !Present()) {
    Finish(r, kStatusTimeout);
    return;
  }
  switch (r.AH()) {
    case kFnReset: Finish(r, kStatusOk); break;
    case kFnGetDriveParams: GetDriveParams(r); break;
    case kFnSetMediaType: SetMediaType(r); break;
    case kFnFormatTrack: FormatTrack(r); break;
    case kFnWriteSectors: WriteSectors(r); break;
    default: Finish(r, kStatusBadCommand); break;
  }
}

void SectorFileDisk::GetDriveParams(Regs& r) {
  r.ax = 0;
  r.SetBL(DriveType());
  r.SetBH(0);
  r.SetCH(kTracks - 1);
  r.SetCL(kSectors);
  r.SetDH(kHeads - 1);
  r.SetDL(1);  // one diskette drive
  r.es = ParamTableMemory::kRomTableAt.segment;
  r.di = ParamTableMemory::kRomTableAt.offset;
  r.SetCarry(false);
}

void SectorFileDisk::SetMediaType(Regs& r) {
  if (r.CH() != kTracks - 1 || r.CL() != kSectors) {
    Finish(r, kStatusMediaTypeNotFound);
    return;
  }
  r.es = ParamTableMemory::kRomTableAt.segment;
  r.di = ParamTableMemory::kRomTableAt.offset;
  Finish(r, kStatusOk);
}

void SectorFileDisk::FormatTrack(Regs& r) {
  const int count = r.AL(), track = r.CH(), head = r.DH();
  if (count == 0 || track >= kTracks || head >= kHeads || r.esbx.size() < size_t(count) * 4) {
    Finish(r, kStatusBadCommand);
    return;
  }
  // A sector file can hold only the standard layout: every ID must name this
  // track and head, a sector 1..18 and 512 bytes.
  for (int k = 0; k < count; ++k) {
    const uint8_t* id = &r.esbx[size_t(k) * 4];
    if (id[0] != track || id[1] != head || id[2] < 1 || id[2] > kSectors ||
        id[3] != kSizeCode512) {
      Finish(r, kStatusBadCommand);
      return;
    }
  }
  Fd f(OpenForWriting());
  if (f.fd < 0) {
    Finish(r, OpenStatus(errno));
    return;
  }
  const ParamTable& table = memory_.At(dos_.GetVector(kParamTableVector));
  // Sectors numbered 1..count in order lie side by side: one write for all.
  bool inOrder = true;
  for (int k = 0; k < count; ++k) inOrder = inOrder && r.esbx[size_t(k) * 4 + 2] == k + 1;
  const int perWrite = inOrder ? count : 1;
  const std::vector<uint8_t> fill(size_t(perWrite) * kSectorBytes, table[kPtFillByte]);
  for (int k = 0; k < count; k += perWrite) {
    uint8_t status = Put(f.fd, Offset(track, head, r.esbx[size_t(k) * 4 + 2]), fill.data(), fill.size());
    if (status != kStatusOk) {
      Finish(r, status);
      return;
    }
  }
  Finish(r, kStatusOk);
}

void SectorFileDisk::WriteSectors(Regs& r) {
  const int count = r.AL(), head = r.DH(), sector = r.CL() & 0x3F;
  const int track = r.CH() | ((r.CL() & 0xC0) << 2);  // CL bits 6-7: cylinder bits 8-9
  if (count == 0 || track >= kTracks || head >= kHeads || r.esbx.size() < size_t(count) * kSectorBytes) {
    Finish(r, kStatusBadCommand);
    return;
  }
  if (sector < 1 || sector + count - 1 > kSectors) {
    Finish(r, kStatusSectorNotFound);
    return;
  }
  Fd f(OpenForWriting());
  if (f.fd < 0) {
    Finish(r, OpenStatus(errno));
    return;
  }
  uint8_t status = Put(f.fd, Offset(track, head, sector), r.esbx.data(), size_t(count) * kSectorBytes);
  Finish(r, status);
  if (status == kStatusOk) r.SetAL(static_cast<uint8_t>(count));
  else r.SetAL(0);
}

}  // namespace zb::bios
