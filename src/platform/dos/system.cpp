// The DOS services' system side: disk size, clock, memory, environment and
// the vector table.
#include "platform/dos/dos_state.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/dos/names.h"

namespace zb::dos {

namespace {

// Clamps where a bare cast would wrap: 0x10000 paragraphs would come out as 0, so plenty of memory
// would read as none.
uint16_t Saturate16(uint64_t v) { return v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v); }

}  // namespace

int64_t Dos::DiskSize(char letter) const {
  const DriveBinding* b = Drive(letter);
  if (!b) return -1;
  struct stat st {};
  // A diskette image has to exist, but its own size is not used: the figure below is that of the
  // file system holding hostDir.
  if (!b->diskette.empty() && stat(b->diskette.c_str(), &st) != 0) return -1;
  if (stat(b->hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(b->hostDir.c_str(), R_OK | X_OK) != 0)
    return -1;
  struct statvfs vfs {};
  if (statvfs(b->hostDir.c_str(), &vfs) != 0) return -1;
  // f_blocks counts units of f_frsize, not f_bsize; the cast widens it first so that the product
  // is formed in 64 bits.
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return total > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(total);
}

DateTime Dos::Now() const {
  // A clock given to SetClock replaces the host's entirely, fields unchecked.
  if (impl_->clock) return impl_->clock();
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  localtime_r(&ts.tv_sec, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.dayOfWeek = tm.tm_wday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // Ten million nanoseconds make one hundredth, rounded down: 987654321 gives 98, and the result
  // stays within 0 to 99.
  d.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return d;
}

void Dos::SetClock(std::function<DateTime()> clock) { impl_->clock = std::move(clock); }

uint16_t Dos::LargestFreeParagraphs() const {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  // Kilobytes times 64 give paragraphs, so 512 kB is 32768, and from 1024 kB up the answer stays
  // 0xFFFF.
  std::string unit;
  while (in >> key >> kb >> unit)
    if (key == "MemAvailable:") return Saturate16(kb * 1024 / 16);
  return 0;
}

uint16_t Dos::ProgramBlockParagraphs() const {
  std::ifstream in("/proc/self/statm");
  uint64_t total = 0, resident = 0;
  if (!(in >> total >> resident)) return 0;
  // statm counts in pages: 200 resident pages of 4096 bytes give 51200 paragraphs.
  long page = sysconf(_SC_PAGESIZE);
  return Saturate16(resident * static_cast<uint64_t>(page > 0 ? page : 4096) / 16);
}

// A value from SetEnv wins and is returned as stored, even for COMSPEC and PATH; the translation
// to DOS form applies to host values alone.
std::string Dos::GetEnv(std::string_view name) const {
  std::string key = UpperDos(name);
  if (auto it = impl_->env.find(key); it != impl_->env.end()) return it->second;
  const char* host = std::getenv(key.c_str());
  if (key == "COMSPEC") {
    if (host && *host) {
      std::string v = host;
      if (v[0] == '/')
        if (auto d = ToDos(v)) return *d;
      return v;
    }
    std::string prog = impl_->programHostPath;
    std::string dir = std::filesystem::path(prog).parent_path().string();
    // With no host COMSPEC, zcmd in the program's own directory stands in, or "" if that has no
    // DOS form.
    return ToDos(JoinHost(dir, {"zcmd"})).value_or("");
  }
  if (key == "PATH") {
    std::string out;
    std::string_view v = host ? host : "";
    size_t i = 0;
    // i may equal the size, so an empty PATH still makes one pass; setting i past the last
    // separator ends the loop.
    while (i <= v.size()) {
      size_t j = v.find(':', i);
      if (j == std::string_view::npos) j = v.size();
      std::string entry(v.substr(i, j - i));
      i = j + 1;
      if (entry.empty() || entry[0] != '/') continue;  // relative entries have no fixed DOS form
      if (auto d = ToDos(entry)) {
        if (!out.empty()) out += ';';
        out += *d;
      }
    }
    return out;
  }
  // Host names are case-sensitive, so the caller's spelling is tried after the upper-case one.
  if (!host) host = std::getenv(std::string(name).c_str());
  return host ? host : "";
}

void Dos::SetEnv(std::string_view name, std::string value) { impl_->env[UpperDos(name)] = std::move(value); }

std::string Dos::ProgramPath() const {
  return ToDos(impl_->programHostPath).value_or(UpperDos(std::filesystem::path(impl_->programHostPath).filename().string()));
}

const std::string& Dos::ProgramHostPath() const { return impl_->programHostPath; }

uint32_t Dos::GetVector(uint8_t number) const {
  auto it = impl_->vectors.find(number);
  // Before any change every vector points into the ROM area, each elsewhere.
  return it != impl_->vectors.end() ? it->second : 0xF0001000u + number * 4u;
}

void Dos::SetVector(uint8_t number, uint32_t value) {
  impl_->vectors[number] = value;
  // The map keeps the latest value, the log each call in order, repeats included.
  impl_->vectorLog.emplace_back(number, value);
}

const std::vector<std::pair<uint8_t, uint32_t>>& Dos::VectorLog() const { return impl_->vectorLog; }

}  // namespace zb::dos
