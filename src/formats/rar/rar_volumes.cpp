/*
 * Finds out from the headers of a RAR volume whether it belongs to a set and whether another
 * volume follows, and opens the rest of the set in order. ReadVolumeFacts picks the RAR 4 or RAR 5
 * reader by the marker; the first builds on ReadArchive, the second walks the headers itself.
 * VolumeSet::Open repeats three steps while `more` is set: derive the next name, open that file,
 * read its facts anew. The set owns the descriptors it opens, so it has to outlive the use of the
 * ranges it adds.
 */
#include "formats/rar/rar_volumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "formats/header_reader.h"
#include "formats/rar/rar_format.h"
#include "platform/io/read_at.h"

namespace zb::kit::rar {
namespace {

// RAR 1.5 to 4: flags of the main header and of the end block.
constexpr uint16_t kMainNewNumbering = 0x0010, kMainFirstVolume = 0x0100;
constexpr uint16_t kEndNextVolume = 0x0001;

// RAR 5: header types and flags.
constexpr uint64_t kMain5 = 1, kFile5 = 2, kCrypt5 = 4, kEnd5 = 5;
constexpr uint64_t kHasExtra5 = 0x0001, kHasData5 = 0x0002, kSplitBefore5 = 0x0008, kSplitAfter5 = 0x0010;
constexpr uint64_t kArchiveVolume5 = 0x0001, kVolumeNumber5 = 0x0002;
constexpr uint64_t kEndMore5 = 0x0001;

// A RAR 5 variable-length number at `pos` of `bytes`; false past the end.
bool Vint(const std::string& bytes, size_t& pos, uint64_t& value) {
  // Seven bits per byte, lowest group first, with the top bit meaning that more follow: 96 01 is
  // 0x16 + (1 << 7) = 150. A number that has not ended after ten bytes fails too.
  value = 0;
  for (int shift = 0; pos < bytes.size() && shift < 64; shift += 7) {
    const auto b = static_cast<unsigned char>(bytes[pos++]);
    value |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

VolumeRead ReadRar4(int fd, uint64_t size, VolumeFacts& facts, Damage& damage) {
  // An archive on its own (the main header's flags say so): its damage is
  // the reader's to find and name.
  unsigned char head[7];
  // The first 7 bytes after the marker hold the type and the flags. Returning here leaves `facts`
  // at its defaults, so `volume` stays false.
  if (size >= kMarker.size() + 7 && io::ReadAllAt(fd, kMarker.size(), head, sizeof head) && head[2] == kMainBlock &&
      !(U16(head + 3) & kMainVolume)) {
    return VolumeRead::kRead;
  }
  const Archive archive = ReadArchive(fd, 0, size);
  const uint16_t main = archive.mainFlags;
  // Also taken when no main header could be read, since the flags are then 0; that damage is not
  // reported from here.
  if (!(main & kMainVolume)) return VolumeRead::kRead;
  facts.volume = (main & kMainVolume) != 0;
  facts.newNumbering = (main & kMainNewNumbering) != 0;
  facts.encryptedHeaders = (main & kMainEncrypted) != 0;
  // Behind an intact main header the encrypted blocks look like damage to ReadArchive, so this
  // test has to come before the one for damage.
  if (facts.encryptedHeaders && !archive.blocks.empty()) return VolumeRead::kRead;
  if (!archive.damage.ok()) {
    damage = archive.damage;
    return VolumeRead::kDamaged;
  }
  const Block* firstFile = nullptr;
  const Block* lastFile = nullptr;
  const Block* end = nullptr;
  for (const Block& b : archive.blocks) {
    if (b.type == kFileBlock) {
      if (!firstFile) firstFile = &b;
      lastFile = &b;
      // A file continued from the volume before was counted there, so a file spread over three
      // volumes counts once.
      if (!(b.flags & kFileSplitBefore)) ++facts.entries;
    }
    if (b.type == kEndBlock) end = &b;
  }
  // Packers before RAR 3 mark neither the first volume nor the next one:
  // there a file carried over from the volume before, or into the next.
  facts.first = (main & kMainFirstVolume) != 0 || (!end && !(firstFile && (firstFile->flags & kFileSplitBefore)));
  facts.carriesOn = lastFile && (lastFile->flags & kFileSplitAfter);
  // Either sign is enough: a split last file calls for another volume even if there is no end
  // block.
  facts.more = facts.volume && ((end && (end->flags & kEndNextVolume)) || facts.carriesOn);
  return VolumeRead::kRead;
}

// Whether the extra area (the last `extra` bytes of `header`) of a RAR 5
// file header holds an encryption record.
bool EncryptionRecord(const std::string& header, uint64_t extra) {
  if (extra > header.size()) return false;
  size_t pos = header.size() - static_cast<size_t>(extra);
  while (pos < header.size()) {
    uint64_t size = 0, type = 0;
    if (!Vint(header, pos, size)) return false;
    // A record's size counts from its type on, so the position is noted before the type is read.
    // Even a size of 0 makes progress, as the size field itself has been consumed.
    const size_t start = pos;
    if (!Vint(header, pos, type)) return false;
    if (type == 0x01) return true;
    if (size > header.size() - start) return false;
    pos = start + static_cast<size_t>(size);
  }
  return false;
}

VolumeRead ReadRar5(int fd, uint64_t size, VolumeFacts& facts, Damage& damage, bool everyEntry) {
  facts.rar5 = true;
  facts.newNumbering = true;
  bool sawMain = false, lastSplit = false;
  uint64_t offset = kMarker5.size();
  while (offset < size) {
    // CRC32, then the header's size (at most 3 bytes of vint), then the header.
    std::string head(std::min<uint64_t>(7, size - offset), '\0');
    if (head.size() < 5 || !io::ReadAllAt(fd, offset, head.data(), head.size())) {
      damage = Damage::kRarCut;
      return VolumeRead::kDamaged;
    }
    size_t pos = 4;
    uint64_t headerSize = 0;
    // `head` holds just 3 bytes for the size, so a longer number fails in Vint. The limits on the
    // size come before the buffer below is allocated from it.
    if (!Vint(head, pos, headerSize) || headerSize == 0 || headerSize > (2u << 20) ||
        offset + pos + headerSize > size) {
      damage = Damage::kRarCut;
      return VolumeRead::kDamaged;
    }
    // The CRC covers the size field as well, so the buffer begins with it: with a 1-byte size
    // `pos` is 5 and the buffer is one byte longer than `headerSize`.
    std::string header(pos - 4 + headerSize, '\0');
    if (!io::ReadAllAt(fd, offset + 4, header.data(), header.size())) {
      damage = Damage::kRarCut;
      return VolumeRead::kDamaged;
    }
    const uint32_t stored = U32(reinterpret_cast<const uint8_t*>(head.data()));
    if (Crc32(0, header.data(), header.size()) != stored) {
      damage = Damage::kRarHeaderCrc;
      return VolumeRead::kDamaged;
    }
    // From an index into `head` to one into `header`, which lacks the 4 CRC bytes; it now points
    // at the type.
    pos -= 4;
    uint64_t type = 0, flags = 0, extra = 0, data = 0;
    // The fields follow each other without fixed offsets, so each has to be read in this order,
    // and the two sizes only if their flags announce them.
    if (!Vint(header, pos, type) || !Vint(header, pos, flags) ||
        ((flags & kHasExtra5) && !Vint(header, pos, extra)) || ((flags & kHasData5) && !Vint(header, pos, data))) {
      damage = Damage::kRarBadHeader;
      return VolumeRead::kDamaged;
    }
    if (!sawMain && type != kMain5 && type != kCrypt5) {
      damage = Damage::kRarNoMainHeader;
      return VolumeRead::kDamaged;
    }
    // The headers after this one are encrypted, so the walk ends with `volume` still as it was.
    if (type == kCrypt5) {
      facts.encryptedHeaders = true;
      return VolumeRead::kRead;
    }
    if (type == kMain5) {
      sawMain = true;
      uint64_t archiveFlags = 0, number = 0;
      // The volume number is stored only if its flag is set; without it `number` stays 0, which
      // marks the first volume.
      if (!Vint(header, pos, archiveFlags) || ((archiveFlags & kVolumeNumber5) && !Vint(header, pos, number))) {
        damage = Damage::kRarBadHeader;
        return VolumeRead::kDamaged;
      }
      facts.volume = (archiveFlags & kArchiveVolume5) != 0;
      facts.first = number == 0;
      // An archive on its own: libarchive reads the rest.
      if (!facts.volume && !everyEntry) return VolumeRead::kRead;
    } else if (type == kFile5) {
      // Overwritten by each file header, so after the walk it tells about the last file.
      lastSplit = (flags & kSplitAfter5) != 0;
      if (!(flags & kSplitBefore5)) {
        ++facts.entries;
        // Pushed together with the count, so index i of `encrypted` belongs to the i-th entry that
        // begins in this volume.
        facts.encrypted.push_back(EncryptionRecord(header, extra));
      }
    } else if (type == kEnd5) {
      // The end's flags may be left out (none set).
      uint64_t endFlags = 0;
      if (pos < header.size() && !Vint(header, pos, endFlags)) {
        damage = Damage::kRarBadHeader;
        return VolumeRead::kDamaged;
      }
      facts.carriesOn = lastSplit;
      facts.more = facts.volume && ((endFlags & kEndMore5) || lastSplit);
      return VolumeRead::kRead;
    }
    const uint64_t next = offset + 4 + header.size() + data;
    // The data size can be any 64-bit number; a sum that wraps around would come out below
    // `offset` and send the walk backwards.
    if (next > size || next < offset) {
      damage = Damage::kRarCut;
      return VolumeRead::kDamaged;
    }
    offset = next;
  }
  facts.carriesOn = lastSplit;
  facts.more = facts.volume && lastSplit;
  return VolumeRead::kRead;
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string OtherCaseExtension(std::string name) {
  const size_t dot = name.rfind('.');
  // A dot in a directory name is no extension. The name then comes back unchanged.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return name;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    name[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
  }
  return name;
}

}  // namespace

VolumeRead ReadVolumeFacts(int fd, uint64_t size, VolumeFacts& facts, Damage& damage, bool everyEntry) {
  // Open passes the same object for each volume, so counts and flags of the one before have to be
  // cleared.
  facts = VolumeFacts{};
  char marker[8] = {};
  if (size < kMarker.size() || !io::ReadAllAt(fd, 0, marker, size < 8 ? kMarker.size() : 8)) return VolumeRead::kNotRar;
  if (size >= 8 && std::string_view(marker, 8) == kMarker5) return ReadRar5(fd, size, facts, damage, everyEntry);
  if (std::string_view(marker, kMarker.size()) != kMarker) return VolumeRead::kNotRar;
  return ReadRar4(fd, size, facts, damage);
}

std::string NextVolumeName(const std::string& name, bool newNumbering) {
  const size_t slash = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < slash) dot = name.size();
  std::string next = name;
  if (newNumbering) {
    // The last run of digits before the extension, counted up.
    size_t end = dot;
    while (end > slash && !std::isdigit(static_cast<unsigned char>(next[end - 1]))) --end;
    size_t i = end;
    // Adds one with carry from the right: "part09" becomes "part10". If each digit was a 9, the
    // loop runs out and the 1 goes in front of the zeros, so "part99" becomes "part100".
    for (; i > slash && std::isdigit(static_cast<unsigned char>(next[i - 1])); --i) {
      if (next[i - 1] != '9') {
        ++next[i - 1];
        return next;
      }
      next[i - 1] = '0';
    }
    return next.substr(0, i) + "1" + next.substr(i);
  }
  // .rar, then .r00 to .r99, .s00 to .s99, ...
  const bool upper = dot + 1 < name.size() && std::isupper(static_cast<unsigned char>(name[dot + 1]));
  std::string ext = dot < name.size() ? name.substr(dot + 1) : "";
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string out;
  if (ext.size() == 3 && std::isdigit(static_cast<unsigned char>(ext[1])) &&
      std::isdigit(static_cast<unsigned char>(ext[2]))) {
    int n = (ext[1] - '0') * 10 + (ext[2] - '0') + 1;
    char letter = ext[0];
    // After .r99 comes .s00: 99 + 1 is 100, so the number starts again and the letter moves on.
    if (n == 100) {
      n = 0;
      ++letter;
    }
    out = std::string(1, letter) + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
  } else {
    out = "r00";
  }
  if (upper) {
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return name.substr(0, dot) + "." + out;
}

VolumeSet::~VolumeSet() {
  // Closes only what Open added; the descriptor of the first volume is not in the list.
  for (int fd : fds_) close(fd);
}

bool VolumeSet::Open(const std::string& path, ArchiveRange& first, Damage& damage) {
  VolumeFacts facts;
  const VolumeRead read = ReadVolumeFacts(first.fd, first.size, facts, damage);
  if (read == VolumeRead::kNotRar) return true;
  if (read == VolumeRead::kDamaged) return false;
  // With encrypted headers the rest of the set is not looked for, and `first` is left as it is.
  if (!facts.volume || facts.encryptedHeaders) return true;
  if (!facts.first) {
    damage = Damage::kSetNotFirstVolume;
    return false;
  }
  std::string name = path;
  for (int count = 1; facts.more; ++count) {
    name = NextVolumeName(name, facts.newNumbering);
    // Allows 999 volumes after the first, which also ends a chain of files that each claim a
    // successor.
    if (count > 999) {
      damage = Damage::kSetTooManyVolumes;
      return false;
    }
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // "SET.R00" beside "Set.rar": the extension in the other letter case.
      const std::string other = OtherCaseExtension(name);
      fd = open(other.c_str(), O_RDONLY | O_CLOEXEC);
      // The spelling that was found is kept, so the following names are derived in the same letter
      // case.
      if (fd >= 0) name = other;
    }
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // Not in `fds_` yet, so the destructor would not close it.
      if (fd >= 0) close(fd);
      damage = Damage(Damage::kSetVolumeMissing, BaseName(name));
      return false;
    }
    fds_.push_back(fd);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // Saved first, because the call below overwrites `facts`, which then also decides whether the
    // loop goes on.
    const bool rar5 = facts.rar5;
    Damage why;
    // The next file has to be a readable volume of the same RAR generation and not the start of a
    // set. The detail in `why` is dropped; the caller learns the file's name instead.
    if (ReadVolumeFacts(fd, size, facts, why) != VolumeRead::kRead || facts.rar5 != rar5 || !facts.volume ||
        facts.first) {
      damage = Damage(Damage::kSetVolumeNotNext, BaseName(name));
      return false;
    }
    first.next.push_back({fd, 0, size});
  }
  return true;
}

}  // namespace zb::kit::rar
