/*
 * Treats a diskette or its image as a FAT12 volume and moves whole files in and out of its root
 * directory. Open checks the boot sector's numbers, turns them into byte offsets and loads the
 * first FAT and the root directory into memory. Lookups and chain walks use these copies, while
 * file data goes straight through the descriptor. Write changes the copies and puts them back on
 * the medium after the data.
 */
#include "platform/bios/fat_diskette.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zb::bios {

namespace {

constexpr size_t kEntryBytes = 32;
constexpr uint8_t kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrLongName = 0x0F;
constexpr uint8_t kDeleted = 0xE5;
// FAT12 holds at most 4084 clusters; a larger count is FAT16.
constexpr uint32_t kMaxFat12Clusters = 4084;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Long(const uint8_t* p) { return Word(p) | (uint32_t{Word(p + 2)} << 16); }
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads or writes `count` bytes at `offset` whole; false on an error or at
// the end of the medium.
bool Whole(int fd, long long offset, uint8_t* bytes, size_t count, bool write) {
  // One call may move fewer bytes than asked, so the loop goes on from where it stopped. A result
  // of 0, the end of the medium, fails like an error.
  while (count > 0) {
    const ssize_t n = write ? ::pwrite(fd, bytes, count, static_cast<off_t>(offset))
                            : ::pread(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    offset += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAt(int fd, long long offset, uint8_t* bytes, size_t count) { return Whole(fd, offset, bytes, count, false); }
bool WriteAt(int fd, long long offset, const uint8_t* bytes, size_t count) {
  return Whole(fd, offset, const_cast<uint8_t*>(bytes), count, true);  // pwrite only reads them
}

std::string EntryText(const uint8_t* e) {
  std::string base(reinterpret_cast<const char*>(e), 8), ext(reinterpret_cast<const char*>(e + 8), 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  // 05h stands for a real first character E5h, since E5h itself marks a deleted entry;
  // FatEntryName makes the opposite swap.
  if (!base.empty() && static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(kDeleted);
  return ext.empty() ? base : base + "." + ext;
}

// A file's entry: in use, neither a long-name part nor a label nor a
// directory.
bool IsFile(const uint8_t* e) {
  return e[0] != 0 && e[0] != kDeleted && e[11] != kAttrLongName && !(e[11] & (kAttrVolume | kAttrDirectory));
}

}  // namespace

bool FatEntryName(std::string_view name, uint8_t out[11]) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // Splitting at the first dot leaves a second one in ext, so A.B.C is refused, while "A." passes
  // and gives the same entry as "A".
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
  for (char c : name)
    if (static_cast<uint8_t>(c) < 0x20 || std::strchr("\"*+,/:;<=>?[\\]| ", c)) return false;
  std::fill_n(out, 11, uint8_t{' '});
  std::copy(base.begin(), base.end(), out);
  std::copy(ext.begin(), ext.end(), out + 8);
  for (int i = 0; i < 11; ++i)
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<uint8_t>(out[i] - 'a' + 'A');
  if (out[0] == kDeleted) out[0] = 0x05;  // as DOS keeps a name that begins with E5h
  return true;
}

std::unique_ptr<FatDiskette> FatDiskette::Open(const std::string& path, bool write, std::string& error) {
  struct stat st {};
  const bool device = ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
  // On a block device O_EXCL works without O_CREAT: the open fails with EBUSY while the system has
  // the device mounted.
  const int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | (device && write ? O_EXCL : 0);
  // The object owns the descriptor from here on, so the later returns of null close it through the
  // destructor.
  std::unique_ptr<FatDiskette> d(new FatDiskette);
  d->fd_ = ::open(path.c_str(), flags);
  if (d->fd_ < 0) {
    error = errno == EBUSY                                   ? "Diskette ist eingehängt"
            : errno == EACCES || errno == EROFS || errno == EPERM ? "Diskette ist schreibgeschützt"
                                                             : "keine Diskette im Laufwerk";
    return nullptr;
  }
  uint8_t boot[512];
  if (!ReadAt(d->fd_, 0, boot, sizeof boot)) {
    error = "Diskette nicht lesbar";
    return nullptr;
  }
  const uint32_t sectorBytes = Word(boot + 0x0B), perCluster = boot[0x0D], reserved = Word(boot + 0x0E);
  const uint32_t fats = boot[0x10], rootEntries = Word(boot + 0x11), perFat = Word(boot + 0x16);
  const uint32_t total = Word(boot + 0x13) ? Word(boot + 0x13) : Long(boot + 0x20);
  // Rounds up to whole sectors: 224 entries of 32 bytes are 7168 bytes, 14 sectors. The divisor is
  // kept from zero because sectorBytes is checked only below.
  const uint32_t rootSectors = (rootEntries * kEntryBytes + sectorBytes - 1) / std::max(sectorBytes, 1u);
  const uint32_t system = reserved + fats * perFat + rootSectors;
  // The order of the tests matters: perCluster must be nonzero and total above system before the
  // unsigned subtraction and the division. With 2880 sectors, 1 reserved, two FATs of 9 and 14
  // root sectors, system is 33 and 2847 clusters remain.
  if (sectorBytes != 512 || perCluster == 0 || reserved == 0 || fats == 0 || perFat == 0 || rootEntries == 0 ||
      total <= system || (total - system) / perCluster > kMaxFat12Clusters ||
      perFat * sectorBytes < ((total - system) / perCluster + 2) * 3 / 2) {
    error = "Diskette nicht formatiert";
    return nullptr;
  }
  d->clusterBytes_ = perCluster * sectorBytes;
  d->clusters_ = (total - system) / perCluster;
  d->fats_ = fats;
  d->fatBytes_ = perFat * sectorBytes;
  d->fatAt_ = static_cast<long long>(reserved) * sectorBytes;
  d->rootAt_ = d->fatAt_ + static_cast<long long>(fats) * d->fatBytes_;
  d->dataAt_ = d->rootAt_ + static_cast<long long>(rootSectors) * sectorBytes;
  d->rootEntries_ = rootEntries;
  d->fat_.resize(d->fatBytes_);
  d->root_.resize(size_t{rootEntries} * kEntryBytes);
  if (!ReadAt(d->fd_, d->fatAt_, d->fat_.data(), d->fat_.size()) ||
      !ReadAt(d->fd_, d->rootAt_, d->root_.data(), d->root_.size())) {
    error = "Diskette nicht lesbar";
    return nullptr;
  }
  return d;
}

FatDiskette::~FatDiskette() {
  if (fd_ >= 0) ::close(fd_);
}

uint32_t Fat12(std::span<const uint8_t> fat, uint32_t cluster) {
  // Two entries share three bytes. Entry 2 takes byte 3 and the low half of byte 4; entry 3 takes
  // the high half of byte 4 and byte 5.
  const size_t at = size_t{cluster} * 3 / 2;
  const uint32_t pair = fat[at] | (uint32_t{fat[at + 1]} << 8);
  return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

void SetFat12(std::span<uint8_t> fat, uint32_t cluster, uint32_t value) {
  const size_t at = size_t{cluster} * 3 / 2;
  // The byte shared with the neighbouring entry keeps the neighbour's four bits. Setting entry 3
  // to ABCh puts Ch into the high half of byte 4 and ABh into byte 5.
  if (cluster % 2 == 0) {
    fat[at] = static_cast<uint8_t>(value & 0xFF);
    fat[at + 1] = static_cast<uint8_t>((fat[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
  } else {
    fat[at] = static_cast<uint8_t>((fat[at] & 0x0F) | ((value & 0x0F) << 4));
    fat[at + 1] = static_cast<uint8_t>(value >> 4);
  }
}

uint32_t FatDiskette::Next(uint32_t cluster) const { return Fat12(fat_, cluster); }

void FatDiskette::SetNext(uint32_t cluster, uint32_t value) { SetFat12(fat_, cluster, value); }

long long FatDiskette::ClusterOffset(uint32_t cluster) const {
  return dataAt_ + static_cast<long long>(cluster - 2) * clusterBytes_;
}

int FatDiskette::FindEntry(const uint8_t name[11]) const {
  for (uint32_t i = 0; i < rootEntries_; ++i) {
    const uint8_t* e = &root_[size_t{i} * kEntryBytes];
    if (e[0] == 0) break;
    if (IsFile(e) && std::equal(name, name + 11, e)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<FatFile> FatDiskette::Files() const {
  std::vector<FatFile> out;
  for (uint32_t i = 0; i < rootEntries_; ++i) {
    const uint8_t* e = &root_[size_t{i} * kEntryBytes];
    if (e[0] == 0) break;
    if (IsFile(e)) out.push_back({EntryText(e), Long(e + 28), Word(e + 24), Word(e + 22)});
  }
  return out;
}

bool FatDiskette::Read(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) const {
  uint8_t n[11];
  const int slot = FatEntryName(name, n) ? FindEntry(n) : -1;
  if (slot < 0) {
    error = "nicht auf der Diskette";
    return false;
  }
  const uint8_t* e = &root_[size_t(slot) * kEntryBytes];
  const uint32_t size = Long(e + 28);
  bytes.assign(size, 0);
  uint32_t cluster = Word(e + 26);
  // The size in the entry decides how much is read, not the end mark in the FAT. An end mark met
  // too early, such as FFFh, lies above clusters_ + 1 and is reported as a broken chain. An empty
  // file never has its cluster checked.
  for (size_t done = 0; done < size;) {
    if (cluster < 2 || cluster > clusters_ + 1) {
      error = "Diskette fehlerhaft (Clusterkette)";
      return false;
    }
    const size_t part = std::min<size_t>(clusterBytes_, size - done);
    if (!ReadAt(fd_, ClusterOffset(cluster), bytes.data() + done, part)) {
      error = "Diskette nicht lesbar";
      return false;
    }
    done += part;
    cluster = Next(cluster);
  }
  return true;
}

bool FatDiskette::Write(const std::string& name, std::span<const uint8_t> bytes, uint16_t date, uint16_t time,
                        std::string& error) {
  uint8_t n[11];
  if (!FatEntryName(name, n)) {
    error = "kein DOS-Name";
    return false;
  }
  // The old file of that name makes room for the new one; its entry is
  // reused.
  std::vector<uint8_t> fat = fat_;
  int slot = FindEntry(n);
  if (slot >= 0) {
    uint32_t c = Word(&root_[size_t(slot) * kEntryBytes + 26]);
    // next is fetched before the entry is cleared, as clearing loses the link. The range test ends
    // the walk at an end mark or a bad number.
    for (uint32_t steps = 0; c >= 2 && c <= clusters_ + 1 && steps <= clusters_; ++steps) {
      const uint32_t next = Next(c);
      SetNext(c, 0);
      c = next;
    }
  } else {
    // The lowest free slot is taken, so that no zero entry is left in front of the new one, where
    // FindEntry and Files would stop.
    for (uint32_t i = 0; i < rootEntries_ && slot < 0; ++i) {
      const uint8_t first = root_[size_t{i} * kEntryBytes];
      if (first == 0 || first == kDeleted) slot = static_cast<int>(i);
    }
  }
  // Rounds up: 1300 bytes in clusters of 512 need 3. An empty file needs none and gets start
  // cluster 0 in its entry.
  const size_t needed = (bytes.size() + clusterBytes_ - 1) / clusterBytes_;
  std::vector<uint32_t> chain;
  // The old file's clusters already read as 0 here, so they count as free for its replacement.
  for (uint32_t c = 2; c <= clusters_ + 1 && chain.size() < needed; ++c)
    if (Next(c) == 0) chain.push_back(c);
  if (slot < 0 || chain.size() < needed) {
    fat_ = std::move(fat);  // nothing changes
    error = slot < 0 ? "Hauptverzeichnis der Diskette voll" : "kein Platz auf der Diskette";
    return false;
  }
  for (size_t i = 0; i < chain.size(); ++i) SetNext(chain[i], i + 1 < chain.size() ? chain[i + 1] : 0xFFF);

  std::vector<uint8_t> cluster(clusterBytes_);
  // Data goes out before the FATs and the directory, so the tables on the medium name the new
  // clusters only after their contents were written. The last cluster is padded: of 1300 bytes the
  // third takes 276, then 236 zeros.
  for (size_t i = 0; i < chain.size(); ++i) {
    const size_t from = i * clusterBytes_, part = std::min<size_t>(clusterBytes_, bytes.size() - from);
    std::fill(std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), part, cluster.begin()), cluster.end(), 0);
    if (!WriteAt(fd_, ClusterOffset(chain[i]), cluster.data(), cluster.size())) {
      fat_ = std::move(fat);
      error = "Schreibfehler auf der Diskette";
      return false;
    }
  }
  uint8_t* e = &root_[size_t(slot) * kEntryBytes];
  std::fill_n(e, kEntryBytes, 0);
  std::copy_n(n, 11, e);
  e[11] = 0x20;  // archive
  PutWord(e + 22, time);
  PutWord(e + 24, date);
  PutWord(e + 26, static_cast<uint16_t>(chain.empty() ? 0 : chain[0]));
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  PutWord(e + 28, static_cast<uint16_t>(size & 0xFFFF));
  PutWord(e + 30, static_cast<uint16_t>(size >> 16));
  bool ok = true;
  // Each FAT copy gets the same table, also those Open did not read. After a failed write ok skips
  // the rest; fsync comes last to cover the writes before it.
  for (uint32_t copy = 0; copy < fats_; ++copy)
    ok = ok && WriteAt(fd_, fatAt_ + static_cast<long long>(copy) * fatBytes_, fat_.data(), fat_.size());
  ok = ok && WriteAt(fd_, rootAt_, root_.data(), root_.size()) && ::fsync(fd_) == 0;
  if (!ok) error = "Schreibfehler auf der Diskette";
  return ok;
}

}  // namespace zb::bios
