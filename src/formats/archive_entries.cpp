/*
 * Turns the headers of an archive into one list of EntryFacts, whatever the format.
 * ReadArchiveEntries opens the file and passes it on by format: ARJ and ARC to their header
 * readers, LHA to LhaEntries, the rest to ScanArchive. The ARJ and ARC readers see their input
 * only through a ReadAt, so the same code serves an open file and bytes in memory. They append to
 * the list, which lets the volumes of an ARJ set add up; the caller decides when it is cleared.
 */
#include "formats/archive_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "formats/arc/arc_headers.h"
#include "formats/archive_extract.h"
#include "formats/arj/arj_decode.h"
#include "formats/rar/rar_volumes.h"
#include "formats/dos_time.h"
#include "formats/entry_path.h"
#include "formats/lha/lha_format.h"
#include "platform/io/read_at.h"

namespace zb::kit {

namespace {

// Bytes at an offset of the open file `fd`.
ReadAt FileReader(int fd) {
  // The reader only borrows fd, so its last call must come before the caller closes the file.
  return [fd](uint64_t offset, void* buffer, size_t n) { return io::ReadAllAt(fd, offset, buffer, n); };
}

ReadAt BytesReader(std::string_view bytes) {
  return [bytes](uint64_t offset, void* buffer, size_t size) {
    // Compared by subtraction because offset + size could wrap around for a damaged header. With
    // 10 bytes, offset 8 and size 4, the 2 bytes left are too few and the read fails whole.
    if (offset > bytes.size() || bytes.size() - offset < size) return false;
    memcpy(buffer, bytes.data() + offset, size);
    return true;
  };
}

// The volume after `path` of an ARJ set: NAME.A01, .A02, ... in the letter
// case of the extension.
std::string NextArjVolume(const std::string& path, int number) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: /a.b/SET has no extension and becomes
  // /a.b/SET.A01.
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
  // The first letter of the extension decides the case: set.arj leads to set.a01, SET.ARJ to
  // SET.A01.
  const bool lower = dot != std::string::npos && dot + 1 < path.size() && path[dot + 1] >= 'a' && path[dot + 1] <= 'z';
  char ext[8];
  snprintf(ext, sizeof ext, ".%c%02d", lower ? 'a' : 'A', number % 100);
  return stem + ext;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The entries of one ARJ archive (or volume) as the kit's decoder reads
// them, every header CRC tested; `volume` says whether another volume
// follows. A file continued from the volume before is not named again.
bool ReadArj(const ReadAt& at, uint64_t size, std::vector<EntryFacts>& entries, bool& volume, Damage& damage) {
  arj::Archive archive;
  const arj::Status status = arj::ReadArchive(at, size, archive);
  if (status != arj::Status::kOk) {
    damage = status == arj::Status::kNotArj      ? Damage::kListNotArj
             : status == arj::Status::kHeaderCrc ? Damage::kListArjHeaderCrc
                                                 : Damage::kListArjDamaged;
    return false;
  }
  volume = archive.main.multiVolume();
  for (const arj::Entry& e : archive.entries) {
    if (e.continuedFromPrevious()) continue;
    // A Unix special file (links, devices, pipes): its type, or on a Unix
    // host the packer's kind of file in the mode's top bits.
    const bool special = e.fileType == arj::kTypeUnixSpecial ||
                         (e.unixHost() && ((e.access >> 12) == 4 || (e.access & 0xF000) == 0xA000));
    // The stored directory type is tested first, so a directory with the Unix mode 040755, whose
    // top bits are 4, stays a directory instead of counting as special.
    const EntryFacts::Kind kind = e.fileType == arj::kTypeDirectory ? EntryFacts::kDirectory
                                  : special                          ? EntryFacts::kLink
                                  : e.fileType == arj::kTypeVolumeLabel || e.fileType == arj::kTypeChapterLabel
                                      ? EntryFacts::kOther
                                      : EntryFacts::kFile;
    entries.push_back(NamedEntry(e.name, kind));
  }
  return true;
}

// The entries of an ARC archive: files only (ARC stores neither
// directories nor links).
bool ReadArcFacts(const ReadAt& at, uint64_t size, std::vector<EntryFacts>& entries, Damage& damage) {
  std::vector<ArcEntry> arc;
  if (!ReadArcEntries(at, size, arc, damage)) return false;
  for (ArcEntry& e : arc) entries.push_back(NamedEntry(std::move(e.name), EntryFacts::kFile));
  return true;
}

// An LHA entry as lhasa extracts it, named by the kit's rule.
EntryFacts LhasaFacts(const LhaHeader& h) {
  // A header can be link and directory entry at once, so the link is tested first.
  EntryFacts f = NamedEntry(EntryName(h), h.link()               ? EntryFacts::kLink
                                          : h.directoryEntry() ? EntryFacts::kDirectory
                                                               : EntryFacts::kFile);
  f.linkTarget = LinkTarget(h);
  f.size = h.originalSize;
  // An explicit Unix time wins. Without one, headers from level 2 on hold Unix seconds already,
  // while older levels hold a DOS time in local time; if that gives no value, mtime stays unset.
  std::optional<int64_t> when = h.unixTime ? std::optional<int64_t>(*h.unixTime)
                                : h.level >= 2 ? std::optional<int64_t>(h.time)
                                               : LocalTimeOfDos(h.time);
  if (when) f.mtime = timespec{static_cast<time_t>(*when), 0};
  // The mask drops the file type bits: 0100644 becomes 0644.
  if (h.unixMode) f.mode = static_cast<mode_t>(*h.unixMode & 07777);
  return f;
}

// Adds where lhasa puts `h` (and each directory on its way) to `places`;
// false when lhasa would put it, or a directory on its way, where another
// entry of a different name goes.
bool AddLhasaPlace(const LhaHeader& h, const EntryFacts& f, LhasaPlaces& places) {
  if (f.parts.empty()) return true;  // refused by name
  const std::optional<std::vector<std::string>> lhasa = InsideParts(LhasaPath(h));
  // The loop below pairs the two paths part by part, which needs the same number of parts on both
  // sides.
  if (!lhasa || lhasa->size() != f.parts.size()) return false;
  std::string path;
  for (size_t i = 0; i < f.parts.size(); ++i) {
    path += (i ? "/" : "") + (*lhasa)[i];
    const std::vector<std::string> ours(f.parts.begin(), f.parts.begin() + static_cast<ptrdiff_t>(i) + 1);
    // emplace keeps a place that is already taken. After x/1, the entry x/2 finds x with the same
    // parts and passes; had lhasa put a directory of another name at x, the parts would differ and
    // the archive would be refused.
    const auto [at, added] = places.emplace(path, ours);
    if (!added && at->second != ours) return false;
  }
  return true;
}

}  // namespace

bool LhaEntries(const ArchiveRange& archive, std::vector<EntryFacts>& entries, LhaRoute& route, Damage& damage,
                LhasaPlaces* places) {
  entries.clear();
  std::vector<LhaHeader> headers;
  Damage broken;
  const ReadAt at = [&archive](uint64_t offset, void* buffer, size_t n) {
    // Offsets count from the start of the range, not of the file; the test keeps a damaged size
    // from reading past the archive's end into what follows it.
    return offset <= archive.size && archive.size - offset >= n &&
           io::ReadAllAt(archive.fd, archive.offset + offset, buffer, n);
  };
  if (!ReadHeaders(at, archive.size, headers, broken)) {
    // No header at offset 0 means another kind of file; a fault further on is a damaged LHA
    // archive, reported with its position.
    if (broken.code == Damage::kLhaNoHeader && broken.offset == 0) {
      damage = NotFormat(kLhaFormat);
    } else {
      damage = Damage::kLhaHeader;
      damage.offset = broken.offset;
    }
    return false;
  }
  bool libarchive = true;
  // Every method is checked before a route is chosen: one that neither decoder knows fails the
  // archive, and one that libarchive does not decode sends all entries to lhasa.
  for (const LhaHeader& h : headers) {
    const LhaDecoder decoder = DecoderOf(h.method);
    if (decoder == LhaDecoder::kNone) {
      damage = Damage(Damage::kLhaMethod, Printable(h.method));
      return false;
    }
    libarchive = libarchive && decoder == LhaDecoder::kLibarchive;
  }
  route = LhaRoute::kReader;
  if (libarchive && ScanArchive(archive, kLhaFormat, false, true, entries, damage)) return true;
  // What libarchive does not read completely, lhasa reads, its names
  // mapped to the kit's.
  route = LhaRoute::kLhasa;
  // A scan that failed may have left entries and damage behind; the list starts again here, and
  // damage is reset once the lhasa route has succeeded.
  entries.clear();
  LhasaPlaces map;
  for (const LhaHeader& h : headers) {
    if (h.directoryEntry() && !h.link() && StoredPath(h).empty()) continue;  // the target itself
    entries.push_back(LhasaFacts(h));
    if (!AddLhasaPlace(h, entries.back(), map)) {
      damage = Damage(Damage::kLhasaAmbiguous, Printable(entries.back().name));
      return false;
    }
  }
  // Filled on the lhasa route alone; with kReader the caller's map stays as it was.
  if (places) *places = std::move(map);
  damage = Damage();
  return true;
}

bool EntryFormatNamed(std::string_view name, EntryFormat& format) {
  std::string upper(name);
  // Only ASCII letters are raised, whatever the locale.
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (upper == "ARJ") format = EntryFormat::kArj;
  else if (upper == "ARC") format = EntryFormat::kArc;
  else if (upper == "ZIP") format = EntryFormat::kZip;
  else if (upper == "LHA" || upper == "LZH") format = EntryFormat::kLha;
  else if (upper == "RAR") format = EntryFormat::kRar;
  else if (upper == "TAR") format = EntryFormat::kTar;
  else if (upper == "CPIO") format = EntryFormat::kCpio;
  else if (upper == "7Z") format = EntryFormat::k7z;
  else if (upper == "CAB") format = EntryFormat::kCab;
  else if (upper == "ISO") format = EntryFormat::kIso;
  else return false;
  return true;
}

unsigned ReaderFormats(EntryFormat format) {
  switch (format) {
    case EntryFormat::kZip: return kZipFormat;
    case EntryFormat::kLha: return kLhaFormat;
    case EntryFormat::kRar: return kRarFormat;
    case EntryFormat::kTar: return kTarFormat | kCpioFormat;
    case EntryFormat::kCpio: return kCpioFormat;
    case EntryFormat::k7z: return k7zFormat;
    case EntryFormat::kCab: return kCabFormat;
    case EntryFormat::kIso: return kIsoFormat;
    case EntryFormat::kArj:
    case EntryFormat::kArc: break;
  }
  // Zero is for the two formats that have header readers of their own and never reach ScanArchive.
  return 0;
}

bool ArjEntries(std::string_view bytes, std::vector<EntryFacts>& entries, Damage& damage) {
  bool volume = false;
  if (!ReadArj(BytesReader(bytes), bytes.size(), entries, volume, damage)) return false;
  // The set goes on in another volume, which bytes alone cannot supply.
  if (volume) {
    damage = Damage::kListArjVolumes;
    return false;
  }
  return true;
}

bool ArcEntries(std::string_view bytes, std::vector<EntryFacts>& entries, Damage& damage) {
  return ReadArcFacts(BytesReader(bytes), bytes.size(), entries, damage);
}

bool ArjVolumesPresent(const std::string& first, std::vector<EntryFacts>& entries, Damage& damage) {
  // A gap does not end the search, since the volumes present may start anywhere in the set. Number
  // 0 is the first file, 1 to 99 are A01 to A99. The list is not cleared, and with no volume there
  // the result is still true.
  for (int volume = 0; volume < 100; ++volume) {
    const std::string file = volume == 0 ? first : NextArjVolume(first, volume);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) close(fd);
      continue;
    }
    const ReadAt at = FileReader(fd);
    bool more = false;
    // The flag for a further volume is not needed, as each number is tried anyway. A file begun on
    // an absent volume is not listed from its continuation.
    const bool ok = ReadArj(at, static_cast<uint64_t>(st.st_size), entries, more, damage);
    close(fd);
    if (!ok) return false;
  }
  return true;
}

bool ReadArchiveEntries(const std::string& path, EntryFormat format, std::vector<EntryFacts>& entries,
                        Damage& damage, std::string* missingVolume) {
  EnableZipReader();
  EnableReadOnlyFormats();
  entries.clear();
  std::string file = path;
  // The count starts at 1 for `path` itself, so the file opened as volume 2 is NAME.A01.
  for (int volume = 1;; ++volume) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) close(fd);
      // Only a later volume may be absent this way: the entries read so far stay and the result is
      // true, so the caller must look at the name to learn that the list is incomplete. A first
      // file that is not there remains an error.
      if (volume > 1 && missingVolume) {
        *missingVolume = BaseName(file);
        return true;
      }
      if (volume > 1) {
        damage = {Damage::kVolumeMissing, BaseName(file)};
      } else if (fd < 0) {
        damage = Damage::kFileUnreadable;
        // With fd below 0 no close has run, so errno is still the one open set.
        damage.detail = strerror(errno);
      } else {
        damage = Damage::kNoFile;
      }
      return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    bool ok = false, more = false;
    if (format == EntryFormat::kArj || format == EntryFormat::kArc) {
      const ReadAt at = FileReader(fd);
      ok = format == EntryFormat::kArj ? ReadArj(at, size, entries, more, damage) : ReadArcFacts(at, size, entries, damage);
      if (ok && more && volume >= 99) {
        damage = Damage::kListArjTooManyVolumes;
        ok = false;
      }
    } else if (format == EntryFormat::kLha) {
      LhaRoute route;
      ok = LhaEntries({fd, 0, size}, entries, route, damage);
    } else {
      // A RAR set is read from its first part through all its volumes.
      rar::VolumeSet volumes;
      ArchiveRange range{fd, 0, size};
      // Formats other than RAR skip Open and scan the whole file, from offset 0 to its size.
      ok = (format != EntryFormat::kRar || volumes.Open(path, range, damage)) &&
           ScanArchive(range, ReaderFormats(format), false, true, entries, damage, true);
    }
    close(fd);
    if (!ok) return false;
    // Only ReadArj sets this flag, so other formats end after one round.
    if (!more) return true;
    // Built from the first path each time, with the current count as number: after volume 1 comes
    // A01, after volume 2 A02.
    file = NextArjVolume(path, volume);
  }
}

}  // namespace zb::kit
