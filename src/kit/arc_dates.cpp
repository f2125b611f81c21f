/*
 * Repairs dates around ARC archives in two directions. ClampArcTimes overwrites the date fields
 * inside an archive for files whose time DOS cannot hold and returns the lines to show the user.
 * CorrectArcTimes sets the modification times of files in a directory from the dates stored in the
 * archive. Both list the entries by positioned reads on a descriptor they open and close
 * themselves.
 */
#include "kit/arc_dates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "formats/arc/arc_headers.h"
#include "formats/dos_time.h"
#include "kit/messages.h"

namespace zb::kit {
namespace {

ReadAt ReadFd(int fd) {
  // The reader holds only the descriptor's number, so the descriptor must stay open while it is
  // used. A short read counts as failure.
  return [fd](uint64_t offset, void* buffer, size_t size) {
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  };
}

uint64_t SizeOf(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string Shown(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm {};
  char text[32] = "?";
  if (localtime_r(&t, &tm)) {
    snprintf(text, sizeof text, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  }
  return text;
}

}  // namespace

// Opens the archive for writing only when some time is out of range. Failure to open or parse it
// becomes a line in the result, not an error.
std::vector<std::string> ClampArcTimes(const std::string& archive, const std::vector<PackedTime>& files) {
  std::vector<std::string> lines;
  std::vector<const PackedTime*> outside;
  for (const PackedTime& f : files) {
    if (!DosTimeHolds(f.mtime)) outside.push_back(&f);
  }
  if (outside.empty()) return lines;
  const int fd = open(archive.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  std::vector<ArcEntry> entries;
  Damage damage;
  if (fd < 0 || !ReadArcEntries(ReadFd(fd), SizeOf(fd), entries, damage)) {
    lines.push_back("PKARC: Daten vor 1980 oder nach 2107 bleiben falsch: " +
                    (fd < 0 ? std::string(std::strerror(errno)) : DamageText(damage)));
    if (fd >= 0) close(fd);
    return lines;
  }
  for (const PackedTime* f : outside) {
    const uint32_t dos = DosTime(f->mtime);
    // Date before time, low byte first in each: 1 January 1980, 00:00 is 0x00210000 and gives 21
    // 00 00 00.
    const uint8_t field[4] = {static_cast<uint8_t>(dos >> 16), static_cast<uint8_t>(dos >> 24),
                              static_cast<uint8_t>(dos), static_cast<uint8_t>(dos >> 8)};
    bool done = false;
    for (const ArcEntry& e : entries) {
      if (e.name != f->stored) continue;
      done = pwrite(fd, field, sizeof field, static_cast<off_t>(e.offset + kArcDateOffset)) == sizeof field;
    }
    const std::string when = Shown(f->mtime);
    // The top seven bits count years from 1980, so zero there means the lower limit was stored.
    lines.push_back(done ? "PKARC: " + f->stored + " vom " + when + " mit dem Datum " +
                               ((dos >> 25) == 0 ? "01.01.1980" : "31.12.2107") +
                               " gespeichert (ARC kennt nur 1980 bis 2107)"
                         : "PKARC: " + f->stored + " vom " + when + ": Datum falsch gespeichert");
  }
  close(fd);
  return lines;
}

bool CorrectArcTimes(const std::string& archive, const std::string& dir, const struct timespec& since,
                     std::string& error) {
  const int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<ArcEntry> entries;
  Damage damage;
  const bool ok = ReadArcEntries(ReadFd(fd), SizeOf(fd), entries, damage);
  close(fd);
  if (!ok) error = DamageText(damage);
  if (!ok) return false;
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    error = std::strerror(errno);
    return false;
  }
  for (const ArcEntry& e : entries) {
    const auto right = LocalTimeOfDos(e.dosTime);
    if (!right || e.name.empty() || e.name.find('/') != std::string::npos) continue;
    struct stat st {};
    // The change time, unlike the modification time, cannot be set by an unpacker. With `since` at
    // 100.5 s, a file changed at 100.4 s is left alone.
    if (fstatat(dirFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_ctim.tv_sec < since.tv_sec || (st.st_ctim.tv_sec == since.tv_sec && st.st_ctim.tv_nsec < since.tv_nsec)) {
      continue;
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(*right), 0}};
    utimensat(dirFd, e.name.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  close(dirFd);
  return true;
}

}  // namespace zb::kit
