// The FAT12 file system on a diskette (an image file or a block device):
// the files of its root directory listed, read and written, as DOS would
// leave them. Whatever else the diskette holds stays where it is: a file
// goes into free clusters and a free directory slot, and only a file of
// the same name is replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zb::bios {

struct FatFile {
  std::string name;  // "NAME.EXT" as DOS shows it
  uint32_t size = 0;
  uint16_t date = 0, time = 0;  // DOS packed
};

class FatDiskette {
 public:
  // Opens the diskette at `path`; a block device for writing exclusively,
  // so that one the system has mounted is never written. Null with the
  // reason (German) when it cannot be opened or holds no FAT12 file system.
  static std::unique_ptr<FatDiskette> Open(const std::string& path, bool write, std::string& error);
  ~FatDiskette();
  FatDiskette(const FatDiskette&) = delete;
  FatDiskette& operator=(const FatDiskette&) = delete;

  // The files of the root directory (no directories, no volume label).
  std::vector<FatFile> Files() const;
  // The bytes of the root directory's file `name` (any case); false with
  // the reason when it is not there or cannot be read.
  bool Read(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) const;
  // Writes `bytes` as the file `name` (8.3, any case) into the root
  // directory, replacing a file of that name; nothing changes when it does
  // not fit. Then everything is flushed to the medium.
  bool Write(const std::string& name, std::span<const uint8_t> bytes, uint16_t date, uint16_t time,
             std::string& error);

 private:
  FatDiskette() = default;
  uint32_t Next(uint32_t cluster) const;
  void SetNext(uint32_t cluster, uint32_t value);
  long long ClusterOffset(uint32_t cluster) const;
  int FindEntry(const uint8_t name[11]) const;

  int fd_ = -1;
  uint32_t clusterBytes_ = 0, clusters_ = 0;  // data clusters 2 .. clusters_ + 1
  long long fatAt_ = 0, rootAt_ = 0, dataAt_ = 0;
  uint32_t fatBytes_ = 0, fats_ = 0, rootEntries_ = 0;
  std::vector<uint8_t> fat_, root_;
};

// FAT12 entry `cluster` of the table `fat`, and setting it.
uint32_t Fat12(std::span<const uint8_t> fat, uint32_t cluster);
void SetFat12(std::span<uint8_t> fat, uint32_t cluster, uint32_t value);

// "NAME.EXT" as the 11 bytes of a directory entry, blank-padded and in
// capitals; false for anything that is no 8.3 name.
bool FatEntryName(std::string_view name, uint8_t out[11]);

}  // namespace zb::bios
