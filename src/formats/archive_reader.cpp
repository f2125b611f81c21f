#include "formats/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "formats/entry_path.h"
#include "formats/rar/rar_format.h"
#include "platform/codepage/cp437.h"

namespace zb::kit {
namespace {

constexpr size_t kBlock = 1 << 20, kFirstRead = 16 << 10;

// The archive as a byte range of an open file, read by libarchive through
// these callbacks.
struct Range {
  int fd;
  uint64_t start, size, pos = 0;
  std::vector<char> buffer = std::vector<char>(kBlock);
  // How much the next read takes: small after a skip or a seek (libarchive
  // reads a header there), growing to kBlock while it streams data.
  size_t next = kFirstRead;
};

la_ssize_t ReadRange(struct archive*, void* data, const void** out) {
  auto* r = static_cast<Range*>(data);
  const uint64_t left = r->size - r->pos;
  const size_t want = left < r->next ? static_cast<size_t>(left) : r->next;
  if (want == 0) return 0;
  r->next = std::min(r->next * 4, kBlock);
  ssize_t n;
  do {
    n = pread(r->fd, r->buffer.data(), want, static_cast<off_t>(r->start + r->pos));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  r->pos += static_cast<uint64_t>(n);
  *out = r->buffer.data();
  return n;
}

la_int64_t SkipRange(struct archive*, void* data, la_int64_t request) {
  auto* r = static_cast<Range*>(data);
  const uint64_t left = r->size - r->pos;
  const uint64_t n = static_cast<uint64_t>(request) < left ? static_cast<uint64_t>(request) : left;
  r->pos += n;
  r->next = kFirstRead;
  return static_cast<la_int64_t>(n);
}

la_int64_t SeekRange(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* r = static_cast<Range*>(data);
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                            : static_cast<int64_t>(r->size);
  const int64_t to = base + offset;
  if (to < 0 || static_cast<uint64_t>(to) > r->size) return ARCHIVE_FATAL;
  r->pos = static_cast<uint64_t>(to);
  r->next = kFirstRead;
  return to;
}

bool ReadAt(const Range& r, uint64_t offset, void* out, size_t size) {
  if (offset > r.size || r.size - offset < size) return false;
  return pread(r.fd, out, size, static_cast<off_t>(r.start + offset)) == static_cast<ssize_t>(size);
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// One entry of a ZIP's central directory.
struct ZipName {
  std::string raw;
  uint16_t flags = 0;
  uint8_t os = 0;  // the "made by" system
  uint32_t external = 0;
  uint16_t method = 0;
  uint64_t offset = 0;  // of its local header, in the range
  bool unicodeField = false;
};

// The systems whose packers write names in the PC's code page: DOS (FAT),
// OS/2 (HPFS), Windows (NTFS, VFAT).
bool OemSystem(uint8_t os) { return os == 0 || os == 6 || os == 11 || os == 14; }

// Reads the central directory and each entry's local header, which must
// carry the same name. False with `damage` set when they disagree or
// cannot be read.
bool ReadZipDirectory(const Range& r, std::vector<ZipName>& names, std::string& comment, Damage& damage) {
  // The end record: within the last 64 KiB and 22 bytes.
  const uint64_t tail = std::min<uint64_t>(r.size, 65557);
  std::vector<uint8_t> end(tail);
  if (!ReadAt(r, r.size - tail, end.data(), tail)) {
    damage = Damage::kEndMissing;
    return false;
  }
  int64_t at = -1;
  for (int64_t i = static_cast<int64_t>(tail) - 22; i >= 0; --i) {
    const uint8_t* p = end.data() + i;
    if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6 &&
        static_cast<uint64_t>(i) + 22 + U16(p + 20) <= tail) {
      at = i;
      break;
    }
  }
  if (at < 0) {
    damage = Damage::kZipNoDirectory;
    return false;
  }
  const uint8_t* e = end.data() + at;
  const uint64_t endPos = r.size - tail + static_cast<uint64_t>(at);
  comment.assign(reinterpret_cast<const char*>(e + 22), U16(e + 20));
  uint64_t count = U16(e + 10), dirSize = U32(e + 12), dirOffset = U32(e + 16);
  uint64_t dirEnd = endPos;
  if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
    uint8_t loc[20], z[56];
    if (endPos < 20 || !ReadAt(r, endPos - 20, loc, 20) || U32(loc) != 0x07064b50) {
      damage = Damage::kZip64EndMissing;
      return false;
    }
    const uint64_t zAt = U64(loc + 8);
    if (!ReadAt(r, zAt, z, 56) || U32(z) != 0x06064b50) {
      damage = Damage::kZip64EndMissing;
      return false;
    }
    count = U64(z + 32);
    dirSize = U64(z + 40);
    dirOffset = U64(z + 48);
    dirEnd = zAt;
  }
  // A self-extractor's stub before the archive moves every offset.
  if (dirSize > dirEnd || dirEnd - dirSize < dirOffset) {
    damage = Damage::kZipDirectoryMisplaced;
    return false;
  }
  const uint64_t shift = dirEnd - dirSize - dirOffset;
  std::vector<uint8_t> dir(dirSize);
  if (!ReadAt(r, dirEnd - dirSize, dir.data(), dir.size())) {
    damage = Damage::kZipDirectoryUnreadable;
    return false;
  }
  size_t pos = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (pos + 46 > dir.size() || U32(&dir[pos]) != 0x02014b50) {
      damage = Damage::kZipDirectoryBroken;
      return false;
    }
    const uint8_t* h = &dir[pos];
    const size_t nameLen = U16(h + 28), extraLen = U16(h + 30), commentLen = U16(h + 32);
    if (pos + 46 + nameLen + extraLen + commentLen > dir.size()) {
      damage = Damage::kZipDirectoryBroken;
      return false;
    }
    ZipName n;
    n.os = h[5];
    n.flags = U16(h + 8);
    n.method = U16(h + 10);
    n.external = U32(h + 38);
    n.offset = U32(h + 42);
    n.raw.assign(reinterpret_cast<const char*>(h + 46), nameLen);
    for (size_t x = 0; x + 4 <= extraLen;) {
      const uint8_t* f = h + 46 + nameLen + x;
      const uint16_t id = U16(f), len = U16(f + 2);
      if (x + 4 + len > extraLen) break;
      if (id == 0x7075) n.unicodeField = true;
      if (id == 0x0001 && n.offset == 0xFFFFFFFF) {
        // The ZIP64 field holds the sizes first where they overflow.
        size_t o = 4;
        if (U32(h + 24) == 0xFFFFFFFF) o += 8;
        if (U32(h + 20) == 0xFFFFFFFF) o += 8;
        if (o + 8 <= 4u + len) n.offset = U64(f + o);
      }
      x += 4 + len;
    }
    n.offset += shift;
    // The local header and the name it should carry, in one read.
    std::vector<uint8_t> local(30 + nameLen);
    if (!ReadAt(r, n.offset, local.data(), local.size()) || U32(local.data()) != 0x04034b50) {
      damage = {Damage::kZipLocalHeaderMissing, n.raw};
      return false;
    }
    const std::string_view localName(reinterpret_cast<const char*>(local.data() + 30),
                                     std::min<size_t>(U16(local.data() + 26), nameLen));
    if (U16(local.data() + 26) != nameLen || localName != n.raw) {
      std::string stored(U16(local.data() + 26), '\0');
      if (!ReadAt(r, n.offset + 30, stored.data(), stored.size())) stored.clear();
      damage = {Damage::kZipLocalName, n.raw, stored};
      return false;
    }
    names.push_back(std::move(n));
    pos += 46 + nameLen + extraLen + commentLen;
  }
  std::stable_sort(names.begin(), names.end(), [](const ZipName& a, const ZipName& b) { return a.offset < b.offset; });
  for (size_t i = 1; i < names.size(); ++i) {
    if (names[i].offset == names[i - 1].offset) {
      damage = Damage::kZipSharedHeader;
      return false;
    }
  }
  return true;
}

// The bytes a name read as Latin-1 stood for; a name with other
// characters (from a Unicode field) stays as it is.
std::string BytesOfLatin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return utf8;
    }
  }
  return out;
}

// The ZIP methods libarchive decodes: stored, deflate, bzip2, LZMA, xz, PPMd.
bool LibarchiveMethod(uint16_t method) {
  return method == 0 || method == 8 || method == 12 || method == 14 || method == 95 || method == 98;
}

// How ZIP is read, once a program has asked for it (EnableZipReader).
int (*zipSupport)(struct archive*) = nullptr;
// How the read-only formats are read (EnableReadOnlyFormats).
void (*readOnlySupport)(struct archive*, unsigned formats) = nullptr;

// The reader's format bit for libarchive's format.
unsigned FormatBit(int base) {
  switch (base) {
    case ARCHIVE_FORMAT_ZIP: return kZipFormat;
    case ARCHIVE_FORMAT_LHA: return kLhaFormat;
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5: return kRarFormat;
    case ARCHIVE_FORMAT_TAR: return kTarFormat;
    case ARCHIVE_FORMAT_CPIO: return kCpioFormat;
    case ARCHIVE_FORMAT_7ZIP: return k7zFormat;
    case ARCHIVE_FORMAT_CAB: return kCabFormat;
    case ARCHIVE_FORMAT_ISO9660: return kIsoFormat;
    default: return 0;
  }
}

struct ArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

}  // namespace

void SetZipSupport(int (*support)(struct archive*)) { zipSupport = support; }
void SetReadOnlySupport(void (*support)(struct archive*, unsigned)) { readOnlySupport = support; }

EntryFacts NamedEntry(std::string name, EntryFacts::Kind kind) {
  EntryFacts f;
  f.name = std::move(name);
  f.kind = kind;
  if (auto parts = InsideParts(f.name)) f.parts = std::move(*parts);
  return f;
}

struct ArchiveReader::State {
  Range range{-1, 0, 0};
  std::unique_ptr<struct archive, ArchiveFree> a;
  struct archive_entry* entry = nullptr;
  int base = 0;  // libarchive's format
  std::vector<ZipName> zip;
  bool zipRead = false;
  std::vector<uint32_t> rarCrcs;
  bool rarRead = false;
  unsigned formats = kAnyFormat;
  size_t index = 0;  // entries returned
  std::optional<uint32_t> crc;  // of the current entry's data, where libarchive does not test it
  bool dataRead = true;
  std::string name;  // of the current entry, for messages
};

ArchiveReader::ArchiveReader(std::unique_ptr<State> state) : s_(std::move(state)) {}
ArchiveReader::~ArchiveReader() = default;

void UseUtf8Names() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // libarchive turns every DOS time into local time; without TZ the C
  // library looks at /etc/localtime again each time. The same zone, read
  // once.
  if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

std::unique_ptr<ArchiveReader> ArchiveReader::Open(const ArchiveRange& range, unsigned formats,
                                                   Damage& damage) {
  UseUtf8Names();
  auto s = std::make_unique<State>();
  s->range.fd = range.fd;
  s->range.start = range.offset;
  s->range.size = range.size;
  s->a.reset(archive_read_new());
  struct archive* a = s->a.get();
  s->formats = formats;
  if ((formats & kZipFormat) && zipSupport) zipSupport(a);
  if (formats & kLhaFormat) {
    archive_read_support_format_lha(a);
    // libarchive takes LHA names for Shift-JIS and fails on others; as
    // Latin-1 every byte comes through, and is turned back into it.
    archive_read_set_format_option(a, "lha", "hdrcharset", "ISO-8859-1");
  }
  if (formats & kRarFormat) {
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
  }
  if ((formats & kReadOnlyFormats) && readOnlySupport) readOnlySupport(a, formats);
  archive_read_set_read_callback(a, ReadRange);
  archive_read_set_skip_callback(a, SkipRange);
  archive_read_set_seek_callback(a, SeekRange);
  archive_read_set_callback_data(a, &s->range);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    damage = NotFormat(formats);
    return nullptr;
  }
  return std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(s)));
}

const char* ArchiveReader::FormatName() const {
  switch (s_->base) {
    case ARCHIVE_FORMAT_ZIP: return "ZIP";
    case ARCHIVE_FORMAT_LHA: return "LHA";
    case ARCHIVE_FORMAT_RAR: return "RAR";
    case ARCHIVE_FORMAT_RAR_V5: return "RAR5";
    case ARCHIVE_FORMAT_TAR: return "TAR";
    case ARCHIVE_FORMAT_CPIO: return "CPIO";
    case ARCHIVE_FORMAT_7ZIP: return "7Z";
    case ARCHIVE_FORMAT_CAB: return "CAB";
    case ARCHIVE_FORMAT_ISO9660: return "ISO";
    default: return "?";
  }
}

bool ArchiveReader::Next(EntryFacts& facts) {
  State& s = *s_;
  if (!s.dataRead && archive_read_data_skip(s.a.get()) != ARCHIVE_OK) {
    const char* e = archive_error_string(s.a.get());
    damage_ = LibraryDamage(e);
    return false;
  }
  const int rc = archive_read_next_header(s.a.get(), &s.entry);
  if (rc == ARCHIVE_EOF) {
    if (s.base == ARCHIVE_FORMAT_ZIP && s.index != s.zip.size()) {
      damage_ = Damage::kZipOtherEntries;
      return false;
    }
    if (s.index == 0 && s.base == 0) damage_ = NotFormat(s.formats);
    return false;
  }
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
    const char* e = archive_error_string(s.a.get());
    const bool locked = archive_read_has_encrypted_entries(s.a.get()) > 0 ||
                        (e && (strstr(e, "ncrypt") || strstr(e, "assword")));
    damage_ = locked ? Damage(Damage::kEncrypted) : LibraryDamage(e);
    return false;
  }
  s.base = archive_format(s.a.get()) & ARCHIVE_FORMAT_BASE_MASK;
  if (!(FormatBit(s.base) & s.formats)) {
    damage_ = NotFormat(s.formats);
    return false;
  }
  struct archive_entry* e = s.entry;
  if ((FormatBit(s.base) & kReadOnlyFormats) && archive_entry_filetype(e) == AE_IFDIR &&
      archive_entry_pathname(e) && NamesTheTop(archive_entry_pathname(e))) {
    // The directory the archive was made of ("./"): the target itself,
    // nothing to make.
    s.dataRead = false;
    return Next(facts);
  }
  facts = EntryFacts{};
  const char* raw = archive_entry_pathname(e);
  facts.name = raw ? raw : "";
  if (s.base == ARCHIVE_FORMAT_ZIP) {
    if (!s.zipRead) {
      s.zipRead = true;
      if (!ReadZipDirectory(s.range, s.zip, comment_, damage_)) return false;
    }
    if (s.index >= s.zip.size()) {
      damage_ = Damage::kZipOtherEntries;
      return false;
    }
    const ZipName& z = s.zip[s.index];
    const bool utf8 = (z.flags & 0x800) != 0 || z.unicodeField;
    std::string slashed = z.raw;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (!utf8 && facts.name != z.raw && facts.name != slashed) {
      damage_ = {Damage::kZipNameReadAs, z.raw, facts.name};
      return false;
    }
    if (!utf8 && OemSystem(z.os) && !z.raw.empty()) facts.name = codepage::Utf8FromCp437(z.raw);
    facts.oldMethod = !LibarchiveMethod(z.method);
    if (z.os == 3 && (z.external >> 16) != 0) facts.mode = static_cast<mode_t>((z.external >> 16) & 07777);
  } else if (s.base == ARCHIVE_FORMAT_LHA) {
    facts.name = BytesOfLatin1(facts.name);
  } else if (s.base == ARCHIVE_FORMAT_RAR) {
    if (!s.rarRead) {
      s.rarRead = true;
      rar::Archive parsed = rar::ReadArchive(s.range.fd, s.range.start, s.range.size);
      if (!parsed.damage.ok()) {
        damage_ = parsed.damage;
        return false;
      }
      for (const auto& b : parsed.blocks) {
        if (b.type == rar::kFileBlock) s.rarCrcs.push_back(b.crc);
        // The comment: a "CMT" service block, shown when stored (method 30h
        // at offset 25 of its header, as in a file header).
        uint8_t method = 0;
        if (b.type == rar::kServiceBlock && b.name == "CMT" && b.dataSize < 65536 &&
            ReadAt(s.range, b.offset + 25, &method, 1) && method == 0x30) {
          comment_.assign(b.dataSize, '\0');
          if (!ReadAt(s.range, b.offset + b.headerSize, comment_.data(), comment_.size())) comment_.clear();
        }
      }
    }
  }
  if (!raw || facts.name.empty()) {
    damage_ = Damage::kNoName;
    return false;
  }
  if (s.base != ARCHIVE_FORMAT_ZIP) facts.mode = archive_entry_perm(e);
  facts.encrypted = archive_entry_is_encrypted(e);
  const mode_t type = archive_entry_filetype(e);
  const bool link = type == AE_IFLNK || archive_entry_symlink(e) || archive_entry_hardlink(e);
  facts.kind = link ? EntryFacts::kLink : type == AE_IFDIR ? EntryFacts::kDirectory
               : type == AE_IFREG                          ? EntryFacts::kFile
                                                           : EntryFacts::kOther;
  if (link) {
    const char* t = archive_entry_symlink(e);
    if (!t) t = archive_entry_hardlink(e);
    facts.linkTarget = t ? t : "";
  }
  facts.size = archive_entry_size_is_set(e) ? static_cast<uint64_t>(archive_entry_size(e)) : 0;
  if (archive_entry_mtime_is_set(e)) facts.mtime = timespec{archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
  if (auto parts = InsideParts(facts.name)) facts.parts = std::move(*parts);
  s.crc.reset();
  if (s.base == ARCHIVE_FORMAT_RAR) {
    // One file header per entry, in the order libarchive returns them.
    if (facts.kind != EntryFacts::kDirectory) {
      if (s.index >= s.rarCrcs.size()) {
        damage_ = Damage::kHeadersDisagree;
        return false;
      }
    }
    if (s.index < s.rarCrcs.size() && facts.kind == EntryFacts::kFile) s.crc = s.rarCrcs[s.index];
  }
  ++s.index;
  s.dataRead = false;
  s.name = facts.name;
  return true;
}

bool ArchiveReader::ReadData(const std::function<bool(const void*, size_t, uint64_t)>& sink) {
  State& s = *s_;
  s.dataRead = true;
  const void* buf;
  size_t size;
  la_int64_t offset;
  int rc;
  uint32_t crc = 0;
  while ((rc = archive_read_data_block(s.a.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
    if (s.crc) crc = rar::Crc32(crc, buf, size);
    if (!sink(buf, size, static_cast<uint64_t>(offset))) return false;
  }
  if (rc != ARCHIVE_EOF) {
    const char* e = archive_error_string(s.a.get());
    const bool locked = archive_entry_is_encrypted(s.entry) || (e && (strstr(e, "ncrypt") || strstr(e, "assword")));
    damage_ = locked ? Damage(Damage::kEncrypted) : LibraryDamage(e);
    return false;
  }
  if (s.crc && crc != *s.crc) {
    damage_ = {Damage::kChecksum, s.name};
    return false;
  }
  return true;
}

}  // namespace zb::kit
