// The volumes of a RAR set (RAR 1.5 to 5), from its first part: their
// names ("NAME.rar", "NAME.r00", "NAME.r01", ... or "NAME.part1.rar",
// "NAME.part2.rar", ...), and whether the set is complete. Each volume says
// in its headers whether another one follows (the end block, or a file
// continued in the next volume), so a missing volume is found before
// anything is read from the set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/damage.h"

namespace zb::kit::rar {

// What the headers of one RAR volume say about the set.
struct VolumeFacts {
  bool rar5 = false;
  bool volume = false;         // a part of a set
  bool first = false;          // its first part
  bool newNumbering = false;   // "NAME.part1.rar" rather than "NAME.r00"
  bool more = false;           // another volume follows
  bool encryptedHeaders = false;  // the headers cannot be read without the password
  uint64_t entries = 0;        // files and directories that begin in it
  bool carriesOn = false;      // its last file goes on in the next volume
  // RAR 5, read with `everyEntry`: for each of those, whether its data is
  // encrypted (libarchive does not say so).
  std::vector<bool> encrypted;
};
// Reads the headers of the RAR archive (or volume) in the open file `fd`:
// kNotRar when it does not begin as one, kDamaged with `damage` set when
// its headers cannot be walked.
enum class VolumeRead { kNotRar, kRead, kDamaged };
// With `everyEntry` a RAR 5 archive's headers are walked to the end also
// when it is no volume.
VolumeRead ReadVolumeFacts(int fd, uint64_t size, VolumeFacts& facts, Damage& damage, bool everyEntry = false);

// The name of the volume after `name` (a file name or path), by the
// naming the set uses: the number before the extension counted up keeping
// its width (new naming), or the extension .rar, .r00 ... .r99, .s00 ...
// (old), in the letter case of the extension.
std::string NextVolumeName(const std::string& name, bool newNumbering);

// The volumes of the set whose part is open as `first` (the file `path`),
// opened and added to `first.next` in order. Nothing happens for an
// archive that is no part of a set. False with `damage` set (a volume
// missing or not the next one, not the first part) when the set cannot be
// read from it completely. The volumes opened stay open until the object
// goes.
class VolumeSet {
 public:
  VolumeSet() = default;
  ~VolumeSet();
  VolumeSet(const VolumeSet&) = delete;
  VolumeSet& operator=(const VolumeSet&) = delete;

  bool Open(const std::string& path, ArchiveRange& first, Damage& damage);

 private:
  std::vector<int> fds_;
};

}  // namespace zb::kit::rar
