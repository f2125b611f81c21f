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
#include "formats/header_reader.h"
#include "formats/lha/lha_format.h"
#include "formats/rar/rar_format.h"
#include "formats/rar/rar_volumes.h"
#include "platform/codepage/archive_names.h"
#include "platform/io/read_at.h"

namespace zb::kit {
namespace {

constexpr size_t kBlock = 1 << 20, kFirstRead = 4 << 10;

struct Range;

// The block libarchive was last handed, shared by the volumes of a set:
// libarchive holds on to a block only until its next read. What it holds
// is remembered, so that a seek back into it (ZIP seeks to each entry's
// local header, mostly a few bytes on) is served without reading again.
struct Block {
  std::vector<char> data = std::vector<char>(kBlock);
  const Range* of = nullptr;  // none: the block holds no bytes of a volume
  uint64_t from = 0, size = 0;
};

// The archive as a byte range of an open file, read by libarchive through
// these callbacks.
struct Range {
  int fd;
  uint64_t start, size, pos = 0;
  Block* buffer;
  // Zeros read after the end.
  uint64_t pad = 0;
  uint64_t end() const { return size + pad; }
  // How much the next read takes: small after a skip or a seek (libarchive
  // reads a header there), growing to kBlock while it streams data.
  size_t next = kFirstRead;
};

la_ssize_t ReadRange(struct archive*, void* data, const void** out) {
  auto* r = static_cast<Range*>(data);
  Block& b = *r->buffer;
  if (r->pos >= r->size) {
    const size_t zeros = static_cast<size_t>(std::min<uint64_t>(r->end() - std::min(r->pos, r->end()), r->next));
    std::fill_n(b.data.data(), zeros, '\0');
    b.of = nullptr;
    r->pos += zeros;
    *out = b.data.data();
    return static_cast<la_ssize_t>(zeros);
  }
  if (b.of == r && r->pos >= b.from && r->pos < b.from + b.size) {
    const uint64_t at = r->pos - b.from;
    r->pos = b.from + b.size;
    *out = b.data.data() + at;
    return static_cast<la_ssize_t>(b.size - at);
  }
  const uint64_t left = r->size - r->pos;
  const size_t want = left < r->next ? static_cast<size_t>(left) : r->next;
  r->next = std::min(r->next * 4, kBlock);
  ssize_t n;
  do {
    n = pread(r->fd, b.data.data(), want, static_cast<off_t>(r->start + r->pos));
  } while (n < 0 && errno == EINTR);
  b.of = nullptr;
  if (n < 0) return -1;
  b.of = r;
  b.from = r->pos;
  b.size = static_cast<uint64_t>(n);
  r->pos += static_cast<uint64_t>(n);
  *out = b.data.data();
  return n;
}

la_int64_t SkipRange(struct archive*, void* data, la_int64_t request) {
  auto* r = static_cast<Range*>(data);
  const uint64_t left = r->end() - std::min(r->pos, r->end());
  const uint64_t n = static_cast<uint64_t>(request) < left ? static_cast<uint64_t>(request) : left;
  r->pos += n;
  r->next = kFirstRead;
  return static_cast<la_int64_t>(n);
}

la_int64_t SeekRange(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* r = static_cast<Range*>(data);
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                            : static_cast<int64_t>(r->end());
  const int64_t to = base + offset;
  if (to < 0 || static_cast<uint64_t>(to) > r->end()) return ARCHIVE_FATAL;
  r->pos = static_cast<uint64_t>(to);
  r->next = kFirstRead;
  return to;
}

// The next volume of a set is read from its start.
int SwitchRange(struct archive*, void*, void* to) {
  auto* r = static_cast<Range*>(to);
  r->pos = 0;
  r->next = kFirstRead;
  return ARCHIVE_OK;
}

// `size` bytes at `offset` of the range: false when they are not all in it.
bool RangeAt(const Range& r, uint64_t offset, void* out, size_t size) {
  if (offset > r.size || r.size - offset < size) return false;
  return io::ReadAllAt(r.fd, r.start + offset, out, size);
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

// Reads of a range that mostly come a little after each other (the local
// headers of a ZIP, in the order of its directory), through one window of
// the file, so that each does not take a read of its own.
class WindowedReads {
 public:
  explicit WindowedReads(const Range& r) : r_(r) {}
  bool Read(uint64_t offset, void* out, size_t size) {
    if (offset < from_ || offset - from_ > bytes_.size() || bytes_.size() - (offset - from_) < size) {
      if (size > kWindow) return RangeAt(r_, offset, out, size);
      if (offset > r_.size) return false;
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kWindow, r_.size - offset));
      bytes_.resize(n);
      from_ = offset;
      if (!RangeAt(r_, offset, bytes_.data(), n)) {
        bytes_.clear();
        return false;
      }
      if (size > n) return false;
    }
    std::memcpy(out, bytes_.data() + (offset - from_), size);
    return true;
  }

 private:
  static constexpr size_t kWindow = 256 << 10;
  const Range& r_;
  uint64_t from_ = 0;
  std::vector<char> bytes_;
};

// Reads the central directory and each entry's local header, which must
// carry the same name. False with `damage` set when they disagree or
// cannot be read.
bool ReadZipDirectory(const Range& r, std::vector<ZipName>& names, std::string& comment, Damage& damage) {
  // The end record: within the last 64 KiB and 22 bytes.
  const uint64_t tail = std::min<uint64_t>(r.size, 65557);
  std::vector<uint8_t> end(tail);
  if (!RangeAt(r, r.size - tail, end.data(), tail)) {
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
    if (endPos < 20 || !RangeAt(r, endPos - 20, loc, 20) || U32(loc) != 0x07064b50) {
      damage = Damage::kZip64EndMissing;
      return false;
    }
    const uint64_t zAt = U64(loc + 8);
    if (!RangeAt(r, zAt, z, 56) || U32(z) != 0x06064b50) {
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
  if (!RangeAt(r, dirEnd - dirSize, dir.data(), dir.size())) {
    damage = Damage::kZipDirectoryUnreadable;
    return false;
  }
  WindowedReads headers(r);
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
    if (!headers.Read(n.offset, local.data(), local.size()) || U32(local.data()) != 0x04034b50) {
      damage = {Damage::kZipLocalHeaderMissing, n.raw};
      return false;
    }
    const std::string_view localName(reinterpret_cast<const char*>(local.data() + 30),
                                     std::min<size_t>(U16(local.data() + 26), nameLen));
    if (U16(local.data() + 26) != nameLen || localName != n.raw) {
      std::string stored(U16(local.data() + 26), '\0');
      if (!headers.Read(n.offset + 30, stored.data(), stored.size())) stored.clear();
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

// The ZIP methods libarchive decodes: stored, deflate, bzip2, LZMA, xz, PPMd,
// and AES encryption over one of them.
bool LibarchiveMethod(uint16_t method) {
  return method == 0 || method == 8 || method == 12 || method == 14 || method == 95 || method == 98 || method == 99;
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
  Block buffer;
  std::vector<Range> volumes;  // the archive, then the volumes after it
  Range& range() { return volumes[0]; }
  // Where each run of volumes that libarchive reads in one go ends, the
  // run being read, and the entries a set's headers name.
  std::vector<size_t> segmentEnds;
  size_t segment = 0;
  uint64_t expectedEntries = 0;
  bool passwordGiven = false;
  std::string password;  // handed to libarchive, wiped when the reader goes
  ~State() { std::fill(password.begin(), password.end(), '\0'); }
  std::unique_ptr<struct archive, ArchiveFree> a;
  struct archive_entry* entry = nullptr;
  int base = 0;  // libarchive's format
  std::vector<ZipName> zip;
  bool zipRead = false;
  std::vector<uint32_t> rarCrcs;
  std::vector<bool> rar5Encrypted;  // per entry, from the headers
  bool rarRead = false;
  std::vector<LhaHeader> lha;  // every header, read by the kit's own reader
  bool lhaRead = false;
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

namespace {

// A reader of libarchive over the volumes [from, to) of `s`.
std::unique_ptr<struct archive, ArchiveFree> NewArchive(ArchiveReader::State& s, size_t from, size_t to);
bool PlanVolumes(ArchiveReader::State& s, Damage& damage);

}  // namespace

std::unique_ptr<ArchiveReader> ArchiveReader::Open(const ArchiveRange& range, unsigned formats,
                                                   Damage& damage, const std::string& password) {
  UseUtf8Names();
  auto s = std::make_unique<State>();
  s->formats = formats;
  s->password = password;
  s->passwordGiven = !password.empty();
  s->volumes.reserve(1 + range.next.size());
  s->volumes.push_back(Range{range.fd, range.offset, range.size, 0, &s->buffer});
  for (const ArchiveRange& v : range.next) s->volumes.push_back(Range{v.fd, v.offset, v.size, 0, &s->buffer});
  if (!PlanVolumes(*s, damage)) return nullptr;
  s->a = NewArchive(*s, 0, s->segmentEnds[0]);
  if (archive_read_open1(s->a.get()) != ARCHIVE_OK) {
    damage = NotFormat(formats);
    return nullptr;
  }
  return std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(s)));
}

namespace {

bool PlanVolumes(ArchiveReader::State& s, Damage& damage) {
  if (s.volumes.size() == 1) {
    s.segmentEnds = {1};
    return true;
  }
  // A set of RAR volumes. libarchive ends a RAR 4 archive at the end
  // block of a volume whose last file does not go on in the next one: the
  // set is read as runs of volumes joined by files that go on, one after
  // the other. It counts on 512 bytes after every end block of a RAR 5
  // set: the last volume gets them as zeros. And every entry the headers
  // name must come.
  for (size_t i = 0; i < s.volumes.size(); ++i) {
    rar::VolumeFacts facts;
    if (rar::ReadVolumeFacts(s.volumes[i].fd, s.volumes[i].size, facts, damage) != rar::VolumeRead::kRead) {
      if (damage.ok()) damage = NotFormat(kRarFormat);
      return false;
    }
    s.expectedEntries += facts.entries;
    if ((!facts.rar5 && !facts.carriesOn) || i + 1 == s.volumes.size()) s.segmentEnds.push_back(i + 1);
    if (facts.rar5 && i + 1 == s.volumes.size()) s.volumes[i].pad = 512;
  }
  return true;
}

std::unique_ptr<struct archive, ArchiveFree> NewArchive(ArchiveReader::State& s, size_t from, size_t to) {
  std::unique_ptr<struct archive, ArchiveFree> owner(archive_read_new());
  struct archive* a = owner.get();
  const unsigned formats = s.formats;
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
  if (!s.password.empty()) archive_read_add_passphrase(a, s.password.c_str());
  archive_read_set_read_callback(a, ReadRange);
  archive_read_set_skip_callback(a, SkipRange);
  archive_read_set_seek_callback(a, SeekRange);
  archive_read_set_switch_callback(a, SwitchRange);
  archive_read_set_callback_data(a, &s.volumes[from]);
  for (size_t i = from + 1; i < to; ++i) archive_read_append_callback_data(a, &s.volumes[i]);
  return owner;
}

}  // namespace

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
  if (rc == ARCHIVE_EOF && s.segment + 1 < s.segmentEnds.size()) {
    // The next run of volumes of a set.
    const size_t from = s.segmentEnds[s.segment++];
    s.a = NewArchive(s, from, s.segmentEnds[s.segment]);
    s.dataRead = true;
    if (archive_read_open1(s.a.get()) != ARCHIVE_OK) {
      damage_ = LibraryDamage(archive_error_string(s.a.get()));
      return false;
    }
    return Next(facts);
  }
  if (rc == ARCHIVE_EOF && s.volumes.size() > 1 && s.index != s.expectedEntries) {
    damage_ = Damage(Damage::kSetEntriesMissing, std::to_string(s.index), std::to_string(s.expectedEntries));
    return false;
  }
  if (rc == ARCHIVE_EOF) {
    if ((s.base == ARCHIVE_FORMAT_ZIP && s.index != s.zip.size()) ||
        (s.base == ARCHIVE_FORMAT_LHA && s.index != s.lha.size())) {
      damage_ = s.base == ARCHIVE_FORMAT_ZIP ? Damage::kZipOtherEntries : Damage::kHeadersDisagree;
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
      if (!ReadZipDirectory(s.range(), s.zip, comment_, damage_)) return false;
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
    if (!utf8 && OemSystem(z.os) && !z.raw.empty()) facts.name = codepage::Utf8FromArchiveName(z.raw);
    facts.oldMethod = !LibarchiveMethod(z.method);
    if (z.os == 3 && (z.external >> 16) != 0) facts.mode = static_cast<mode_t>((z.external >> 16) & 07777);
  } else if (s.base == ARCHIVE_FORMAT_LHA) {
    // The kit's own header reader names the entries (the system byte says
    // the code page); libarchive's bytes must be the same entry's.
    if (!s.lhaRead) {
      s.lhaRead = true;
      Damage broken;
      const Range& r = s.range();
      if (!ReadHeaders([&r](uint64_t at, void* to, size_t n) { return RangeAt(r, at, to, n); }, r.size, s.lha,
                       broken)) {
        damage_ = Damage::kLhaHeader;
        damage_.offset = broken.offset;
        return false;
      }
    }
    std::string read = BytesOfLatin1(facts.name);
    std::replace(read.begin(), read.end(), '\\', '/');
    while (!read.empty() && read.back() == '/') read.pop_back();
    if (s.index >= s.lha.size() || read != StoredPath(s.lha[s.index])) {
      damage_ = Damage::kHeadersDisagree;
      return false;
    }
    if (read.empty() && s.lha[s.index].directoryEntry() && !s.lha[s.index].link()) {
      // A directory without a name (level 0 cannot hold one): the target
      // itself, nothing to make.
      ++s.index;
      s.dataRead = false;
      return Next(facts);
    }
    facts.name = EntryName(s.lha[s.index]);
  } else if (s.base == ARCHIVE_FORMAT_RAR_V5) {
    // libarchive does not mark an encrypted RAR 5 entry: its headers do.
    if (!s.rarRead) {
      s.rarRead = true;
      for (const Range& v : s.volumes) {
        rar::VolumeFacts volume;
        Damage ignored;
        if (v.start != 0 || rar::ReadVolumeFacts(v.fd, v.size, volume, ignored, true) != rar::VolumeRead::kRead) break;
        s.rar5Encrypted.insert(s.rar5Encrypted.end(), volume.encrypted.begin(), volume.encrypted.end());
      }
    }
  } else if (s.base == ARCHIVE_FORMAT_RAR) {
    if (!s.rarRead) {
      s.rarRead = true;
      for (const Range& v : s.volumes) {
        rar::Archive parsed = rar::ReadArchive(v.fd, v.start, v.size);
        if (!parsed.damage.ok()) {
          damage_ = parsed.damage;
          return false;
        }
        for (const auto& b : parsed.blocks) {
          // A file carried over from the volume before: the header of its
          // last piece holds the CRC of all its data.
          if (b.type == rar::kFileBlock && (b.flags & rar::kFileSplitBefore) && !s.rarCrcs.empty()) {
            s.rarCrcs.back() = b.crc;
          } else if (b.type == rar::kFileBlock) {
            s.rarCrcs.push_back(b.crc);
          }
          // The comment: a "CMT" service block, shown when stored (method
          // 30h at offset 25 of its header, as in a file header).
          uint8_t method = 0;
          if (&v == &s.volumes[0] && b.type == rar::kServiceBlock && b.name == "CMT" && b.dataSize < 65536 &&
              RangeAt(v, b.offset + 25, &method, 1) && method == 0x30) {
            comment_.assign(b.dataSize, '\0');
            if (!RangeAt(v, b.offset + b.headerSize, comment_.data(), comment_.size())) comment_.clear();
          }
        }
      }
    }
  }
  if (!raw || facts.name.empty()) {
    damage_ = Damage::kNoName;
    return false;
  }
  if (s.base != ARCHIVE_FORMAT_ZIP) facts.mode = archive_entry_perm(e);
  facts.encrypted = archive_entry_is_encrypted(e) ||
                    (s.base == ARCHIVE_FORMAT_RAR_V5 && s.index < s.rar5Encrypted.size() && s.rar5Encrypted[s.index]);
  // ZIP's own encryption and AES; not the strong encryption (flag 40h), nor
  // a method only unzip decodes.
  facts.decryptable = facts.encrypted && s.base == ARCHIVE_FORMAT_ZIP && s.index < s.zip.size() &&
                      !(s.zip[s.index].flags & 0x40) && !facts.oldMethod;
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
    damage_ = !locked ? LibraryDamage(e) : s.passwordGiven ? Damage(Damage::kWrongPassword) : Damage(Damage::kEncrypted);
    return false;
  }
  if (s.crc && crc != *s.crc) {
    damage_ = {Damage::kChecksum, s.name};
    return false;
  }
  return true;
}

}  // namespace zb::kit
