#include "formats/archive_extract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "formats/rar/rar_format.h"
#include "formats/temp_output.h"
#include "platform/io/write_all.h"

namespace zb::kit {
namespace {

constexpr size_t kBlock = 1 << 20;

// The archive as a byte range of an open file, read by libarchive through
// these callbacks.
struct Range {
  int fd;
  uint64_t start, size, pos = 0;
  std::vector<char> buffer = std::vector<char>(kBlock);
};

la_ssize_t ReadRange(struct archive*, void* data, const void** out) {
  auto* r = static_cast<Range*>(data);
  uint64_t left = r->size - r->pos;
  size_t want = left < r->buffer.size() ? static_cast<size_t>(left) : r->buffer.size();
  if (want == 0) return 0;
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
  uint64_t left = r->size - r->pos;
  uint64_t n = static_cast<uint64_t>(request) < left ? static_cast<uint64_t>(request) : left;
  r->pos += n;
  return static_cast<la_int64_t>(n);
}

la_int64_t SeekRange(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* r = static_cast<Range*>(data);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                                             : static_cast<int64_t>(r->size);
  int64_t to = base + offset;
  if (to < 0 || static_cast<uint64_t>(to) > r->size) return ARCHIVE_FATAL;
  r->pos = static_cast<uint64_t>(to);
  return to;
}

struct ArchiveCloser {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ArchiveCloser>;

Reader OpenRange(Range& range) {
  Reader a(archive_read_new());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_lha(a.get());
  archive_read_set_read_callback(a.get(), ReadRange);
  archive_read_set_skip_callback(a.get(), SkipRange);
  archive_read_set_seek_callback(a.get(), SeekRange);
  archive_read_set_callback_data(a.get(), &range);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) return nullptr;
  return a;
}

std::string ErrorOf(struct archive* a) {
  const char* e = archive_error_string(a);
  return e ? e : "Lesefehler";
}

// One entry as the extractor sees it.
struct Item {
  std::string name;  // checked, "/"-separated, without "." parts
  bool directory = false;
  std::optional<uint32_t> crc;  // what the data must give, where libarchive does not test it
};

// libarchive does not test the CRC-32 of stored RAR data; the headers give
// it, one file header per entry in the order libarchive returns them.
bool RarCrcs(const Range& range, std::vector<uint32_t>& crcs, std::string& error) {
  rar::Archive parsed = rar::ReadArchive(range.fd, range.start, range.size);
  if (!parsed.error.empty()) {
    error = parsed.error;
    return false;
  }
  for (const auto& b : parsed.blocks) {
    if (b.type == rar::kFileBlock) crcs.push_back(b.crc);
  }
  return true;
}

// The checked form of an archive name; false for an absolute name, a ".."
// part or an empty name.
bool CheckedName(const std::string& raw, std::string& name) {
  if (raw.empty() || raw[0] == '/') return false;
  name.clear();
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string::npos) end = raw.size();
    std::string part = raw.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") name += (name.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return !name.empty();
}

bool IsArchiveFormat(struct archive* a) {
  int base = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
  return base == ARCHIVE_FORMAT_RAR || base == ARCHIVE_FORMAT_LHA;
}

// Reads every header of the archive (and with `readData` all of its data, so
// that every checksum is tested). Fails with `error` set on damage, on a
// format other than LHA and RAR, and on an unsafe name.
bool Scan(Range& range, bool readData, std::vector<Item>& items, std::string& error) {
  Reader a = OpenRange(range);
  if (!a) {
    error = "ist kein LHA- oder RAR-Archiv";
    return false;
  }
  struct archive_entry* e;
  int rc;
  std::vector<uint32_t> crcs;
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    if (!IsArchiveFormat(a.get())) {
      error = "ist kein LHA- oder RAR-Archiv";
      return false;
    }
    bool isRar = (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAR;
    if (isRar && items.empty() && !RarCrcs(range, crcs, error)) return false;
    const char* raw = archive_entry_pathname(e);
    Item item;
    if (!raw || !CheckedName(raw, item.name)) {
      error = std::string("enthält den unsicheren Namen ") + (raw ? raw : "(leer)");
      return false;
    }
    item.directory = archive_entry_filetype(e) == AE_IFDIR;
    if (archive_entry_filetype(e) != AE_IFREG && !item.directory) item.name.clear();  // left out later
    if (isRar && !item.directory) {
      if (items.size() >= crcs.size()) {
        error = "ist beschädigt (Köpfe passen nicht zusammen)";
        return false;
      }
      item.crc = crcs[items.size()];
    }
    items.push_back(item);
    if (readData) {
      const void* buf;
      size_t size;
      la_int64_t offset;
      uint32_t crc = 0;
      while ((rc = archive_read_data_block(a.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
        crc = rar::Crc32(crc, buf, size);
      }
      if (rc != ARCHIVE_EOF) break;
      // An entry left out (a link: libarchive keeps its target as no data)
      // is not tested: it is named and skipped when the rest is written.
      if (item.crc && !item.name.empty() && crc != *item.crc) {
        error = "ist beschädigt: Prüfsumme von " + item.name + " falsch";
        return false;
      }
    } else if (archive_read_data_skip(a.get()) != ARCHIVE_OK) {
      rc = ARCHIVE_FATAL;
      break;
    }
  }
  if (rc != ARCHIVE_EOF) {
    error = "ist beschädigt: " + ErrorOf(a.get());
    return false;
  }
  if (range.pos < range.size && items.empty()) {
    error = "ist kein LHA- oder RAR-Archiv";
    return false;
  }
  return true;
}

// Opens the directory that holds `name` below `root`, making the missing
// directories; never through a symbolic link. -1 with `error` set when it
// cannot.
int OpenParent(int root, const std::string& name, std::string& leaf, std::string& error) {
  int dir = dup(root);
  size_t start = 0;
  for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
    std::string part = name.substr(start, slash - start);
    int next = openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && mkdirat(dir, part.c_str(), 0777) == 0) {
      next = openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      error = errno == ELOOP || errno == ENOTDIR ? "führt über eine Verknüpfung oder eine Datei"
                                                  : std::strerror(errno);
      close(dir);
      return -1;
    }
    close(dir);
    dir = next;
  }
  leaf = name.substr(start);
  return dir;
}

// One file as the extractor writes it: its size, permissions and time, and
// the writing of its data into the open file (false with `error` set, and
// `damaged` when the archive is at fault).
struct FileData {
  uint64_t size = 0;
  mode_t perm = 0;  // 0: none stored
  std::optional<struct timespec> mtime;
  std::function<bool(int fd, std::string& error, bool& damaged)> write;
};

// The data of the current entry of `a`, its CRC-32 tested where libarchive
// does not.
FileData LibarchiveData(struct archive* a, struct archive_entry* e, const Item& item) {
  FileData d;
  d.size = static_cast<uint64_t>(archive_entry_size(e));
  d.perm = archive_entry_perm(e) & 0777;
  if (archive_entry_mtime_is_set(e)) d.mtime = timespec{archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
  d.write = [a, &item](int fd, std::string& error, bool& damaged) {
    const void* buf;
    size_t size;
    la_int64_t offset;
    int rc;
    uint32_t crc = 0;
    while ((rc = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK) {
      if (item.crc) crc = rar::Crc32(crc, buf, size);
      if (pwrite(fd, buf, size, offset) != static_cast<ssize_t>(size)) {
        error = std::strerror(errno);
        return false;
      }
    }
    if (rc != ARCHIVE_EOF || (item.crc && crc != *item.crc)) {
      error = "Archiv beschädigt: " + (rc != ARCHIVE_EOF ? ErrorOf(a) : std::string("Prüfsumme falsch"));
      damaged = true;
      return false;
    }
    return true;
  };
  return d;
}

// Writes `data` into a new file in `dir` and renames it to `leaf`; the
// partial file goes again when the data is bad or a signal ends the program.
bool WriteEntry(const FileData& data, int dir, const std::string& leaf, std::string& error, bool& damaged) {
  static unsigned counter = 0;
  std::string tmp(1, '.');
  tmp += leaf.substr(0, 200);
  tmp += ".zbsfx" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  int fd = CreateTemporaryAt(dir, tmp, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = data.write(fd, error, damaged);
  if (ok && ftruncate(fd, static_cast<off_t>(data.size)) != 0) ok = false;
  if (ok) {
    fchmod(fd, TempOutput::NewFileMode(data.perm ? data.perm : 0644));
    struct timespec times[2] = {{0, UTIME_OMIT}, data.mtime.value_or(timespec{0, UTIME_OMIT})};
    if (data.mtime) futimens(fd, times);
  }
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && renameat(dir, tmp.c_str(), dir, leaf.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlinkat(dir, tmp.c_str(), 0);
  ForgetTemporary();
  return ok;
}

// A stored name for a line of the listing: control characters (a line
// break would break the table) shown as "?", everything else as it is.
std::string Printable(const char* name) {
  std::string out = name ? name : "?";
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Puts the checked entries into the target one after the other, naming
// each; the directory of the last entry stays open (entries come directory
// by directory).
class Placer {
 public:
  Placer(int root, const ExtractOptions& options, std::ostream& out, std::ostream& err)
      : root_(root), options_(options), out_(out), err_(err) {}
  ~Placer() {
    if (parentFd_ >= 0) close(parentFd_);
  }
  Placer(const Placer&) = delete;
  Placer& operator=(const Placer&) = delete;

  int status() const { return status_; }
  void Fail() { status_ = kExtractFailed; }

  // Places `item` (stored as `raw`), a file with `data`. False when the
  // archive is damaged and the run stops.
  bool Place(const Item& item, const char* raw, const FileData& data) {
    if (item.name.empty()) {
      err_ << Printable(raw) << ": weder Datei noch Verzeichnis - ausgelassen\n";
      status_ = kExtractPartly;
      return true;
    }
    if (item.directory && !options_.keepPaths) return true;
    // Without paths the file goes straight into the target.
    const std::string shown = options_.keepPaths ? item.name : item.name.substr(item.name.rfind('/') + 1);
    std::string leaf, why;
    size_t slash = shown.rfind('/');
    std::string parent = slash == std::string::npos ? "" : shown.substr(0, slash);
    if (parentFd_ < 0 || parent != openParent_) {
      if (parentFd_ >= 0) close(parentFd_);
      parentFd_ = OpenParent(root_, shown, leaf, why);
      openParent_ = parentFd_ >= 0 ? parent : std::string("\0", 1);
    }
    leaf = shown.substr(slash == std::string::npos ? 0 : slash + 1);
    int dir = parentFd_;
    if (dir >= 0) {
      struct stat st {};
      bool exists = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      if (item.directory) {
        if (exists && !S_ISDIR(st.st_mode)) why = "gibt es schon, aber nicht als Verzeichnis";
        else if (!exists && mkdirat(dir, leaf.c_str(), 0777) != 0) why = std::strerror(errno);
        else out_ << "  " << Printable(item.name.c_str()) << "/\n";
      } else if (exists && S_ISDIR(st.st_mode)) {
        why = "gibt es schon als Verzeichnis";
      } else if (exists && options_.ask && !options_.ask(shown)) {
        out_ << "  " << Printable(shown.c_str()) << " bleibt, wie es war\n";
      } else {
        bool damaged = false;
        if (WriteEntry(data, dir, leaf, why, damaged)) out_ << "  " << Printable(shown.c_str()) << "\n";
        if (damaged) {
          err_ << Printable(shown.c_str()) << ": " << why << "\n";
          status_ = kExtractFailed;
          return false;
        }
      }
    }
    if (!why.empty()) {
      err_ << Printable(shown.c_str()) << ": " << why << " - ausgelassen\n";
      status_ = kExtractPartly;
    }
    return true;
  }

 private:
  int root_;
  const ExtractOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  int status_ = kExtractOk;
  std::string openParent_;
  int parentFd_ = -1;
};

// The listing's table: a head, a line per entry, the totals.
class Table {
 public:
  Table(const std::string& title, std::ostream& out) : out_(out) {
    out_ << "Archiv " << title << "\n\n"
         << "     Größe  Datum       Zeit      Name\n"
         << "----------  ----------  --------  " << std::string(44, '-') << "\n";
  }
  void Row(const char* name, bool dir, uint64_t bytes, std::optional<time_t> mtime) {
    char size[24] = "     <DIR>", when[64] = "                    ";
    if (!dir) {
      snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(bytes));
      total_ += bytes;
      ++files_;
    } else {
      ++dirs_;
    }
    struct tm tm {};
    if (mtime && localtime_r(&*mtime, &tm)) {
      snprintf(when, sizeof when, "%02d.%02d.%04d  %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
               tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    out_ << size << "  " << when << "  " << Printable(name) << (dir ? "/" : "") << "\n";
  }
  void Totals() {
    out_ << "----------\n";
    char sum[24];
    snprintf(sum, sizeof sum, "%10llu", static_cast<unsigned long long>(total_));
    out_ << sum << "  " << Plural(files_, "Datei", "Dateien") << ", "
         << Plural(dirs_, "Verzeichnis", "Verzeichnisse") << "\n";
  }

 private:
  std::ostream& out_;
  uint64_t total_ = 0;
  size_t files_ = 0, dirs_ = 0;
};

// The checked entries of `source`; false with `error` on damage or an
// unsafe name.
bool SourceItems(EntrySource& source, std::vector<SourceEntry>& entries, std::vector<Item>& items,
                 std::string& error) {
  if (!source.Entries(entries, error)) return false;
  items.clear();
  for (const SourceEntry& e : entries) {
    Item item;
    if (!CheckedName(e.name, item.name)) {
      error = "enthält den unsicheren Namen " + (e.name.empty() ? std::string("(leer)") : e.name);
      return false;
    }
    item.directory = e.kind == SourceEntry::Kind::kDirectory;
    if (e.kind == SourceEntry::Kind::kOther) item.name.clear();  // left out later
    items.push_back(std::move(item));
  }
  return true;
}

// The data of file entry `index` of `source` into the open file.
FileData SourceData(EntrySource& source, const SourceEntry& e, size_t index) {
  FileData d;
  d.size = e.size;
  d.perm = e.perm & 0777;
  if (e.mtime) d.mtime = timespec{static_cast<time_t>(*e.mtime), 0};
  d.write = [&source, index](int fd, std::string& error, bool& damaged) {
    bool writeFailed = false;
    bool ok = source.Data(index, [&](const void* p, size_t n) {
      if (io::WriteAll(fd, p, n)) return true;
      error = std::strerror(errno);
      writeFailed = true;
      return false;
    }, error);
    if (!ok && !writeFailed) {
      error = "Archiv " + error;
      damaged = true;
    }
    return ok;
  };
  return d;
}

}  // namespace

// libarchive turns the archive's names into the locale's character set;
// host names are UTF-8.
void UseUtf8Names() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

int ExtractArchive(const ArchiveRange& archive, const std::string& target, const ExtractOptions& options,
                   std::ostream& out, std::ostream& err) {
  UseUtf8Names();
  Range range{archive.fd, archive.offset, archive.size};
  std::vector<Item> items;
  std::string error;
  if (!Scan(range, options.testFirst, items, error)) {
    err << "Das Archiv " << error << " - nichts ausgepackt\n";
    return kExtractFailed;
  }
  int root = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    err << "Zielverzeichnis " << target << ": " << std::strerror(errno) << "\n";
    return kExtractFailed;
  }
  range.pos = 0;
  Reader a = OpenRange(range);
  Placer placer(root, options, out, err);
  struct archive_entry* e;
  for (size_t i = 0; a && i < items.size(); ++i) {
    int rc = archive_read_next_header(a.get(), &e);
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      err << "Archiv beschädigt: " << ErrorOf(a.get()) << "\n";
      placer.Fail();
      break;
    }
    if (!placer.Place(items[i], archive_entry_pathname(e), LibarchiveData(a.get(), e, items[i]))) break;
  }
  close(root);
  return placer.status();
}

int ExtractEntries(EntrySource& source, const std::string& target, const ExtractOptions& options,
                   std::ostream& out, std::ostream& err) {
  std::vector<SourceEntry> entries;
  std::vector<Item> items;
  std::string error;
  if (!SourceItems(source, entries, items, error)) {
    err << "Das Archiv " << error << " - nichts ausgepackt\n";
    return kExtractFailed;
  }
  for (size_t i = 0; options.testFirst && i < entries.size(); ++i) {
    if (entries[i].kind != SourceEntry::Kind::kFile) continue;
    if (!source.Data(i, [](const void*, size_t) { return true; }, error)) {
      err << "Das Archiv " << error << " (" << Printable(entries[i].name.c_str()) << ") - nichts ausgepackt\n";
      return kExtractFailed;
    }
  }
  int root = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    err << "Zielverzeichnis " << target << ": " << std::strerror(errno) << "\n";
    return kExtractFailed;
  }
  int status;
  {
    Placer placer(root, options, out, err);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!placer.Place(items[i], entries[i].name.c_str(), SourceData(source, entries[i], i))) break;
    }
    status = placer.status();
  }
  close(root);
  return status;
}

bool TestEntries(EntrySource& source, size_t& count, std::string& error) {
  std::vector<SourceEntry> entries;
  std::vector<Item> items;
  count = 0;
  if (!SourceItems(source, entries, items, error)) return false;
  count = entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != SourceEntry::Kind::kFile) continue;
    if (!source.Data(i, [](const void*, size_t) { return true; }, error)) {
      error += " (" + Printable(entries[i].name.c_str()) + ")";
      return false;
    }
  }
  return true;
}

int ListEntries(EntrySource& source, const std::string& title, std::ostream& out, std::ostream& err) {
  std::vector<SourceEntry> entries;
  std::string error;
  if (!source.Entries(entries, error)) {
    err << title << " " << error << "\n";
    return kExtractFailed;
  }
  Table table(title, out);
  for (const SourceEntry& e : entries) {
    table.Row(e.name.c_str(), e.kind == SourceEntry::Kind::kDirectory, e.size,
              e.mtime ? std::optional<time_t>(static_cast<time_t>(*e.mtime)) : std::nullopt);
  }
  table.Totals();
  return kExtractOk;
}

bool TestArchive(const ArchiveRange& archive, size_t& entries, std::string& error) {
  UseUtf8Names();
  Range range{archive.fd, archive.offset, archive.size};
  std::vector<Item> items;
  bool ok = Scan(range, true, items, error);
  entries = items.size();
  return ok;
}

int ListArchive(const ArchiveRange& archive, const std::string& title, std::ostream& out, std::ostream& err) {
  UseUtf8Names();
  Range range{archive.fd, archive.offset, archive.size};
  Reader a = OpenRange(range);
  if (!a) {
    err << title << " ist kein LHA- oder RAR-Archiv\n";
    return kExtractFailed;
  }
  struct archive_entry* e;
  int rc;
  Table table(title, out);
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
      if (!IsArchiveFormat(a.get())) {
        err << title << " ist kein LHA- oder RAR-Archiv\n";
        return kExtractFailed;
      }
      table.Row(archive_entry_pathname(e), archive_entry_filetype(e) == AE_IFDIR,
                static_cast<uint64_t>(archive_entry_size(e)),
                archive_entry_mtime_is_set(e) ? std::optional<time_t>(archive_entry_mtime(e)) : std::nullopt);
      if (archive_read_data_skip(a.get()) != ARCHIVE_OK) {
        rc = ARCHIVE_FATAL;
        break;
      }
  }
  table.Totals();
  if (rc != ARCHIVE_EOF) {
    err << title << " ist beschädigt: " << ErrorOf(a.get()) << "\n";
    return kExtractFailed;
  }
  return kExtractOk;
}

}  // namespace zb::kit
