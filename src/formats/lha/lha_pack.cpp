#include "formats/lha/lha_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "formats/lha/lh5_encoder.h"
#include "formats/kit_list.h"
#include "formats/lha/lha_format.h"
#include "formats/temp_output.h"
#include "platform/io/write_all.h"

namespace zb::kit {

namespace {

constexpr size_t kChunk = 1 << 16;

std::string Why() { return std::strerror(errno); }

uint32_t Mtime(const struct stat& st) {
  if (st.st_mtime < 0) return 0;
  return st.st_mtime > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_mtime);
}

// One entry to store: the path it gets (read from there, or from "/" and
// the path when the name was absolute) and, for a directory, what its
// header says. Kept small: a whole tree's entries are held at once.
struct Item {
  std::string path;
  bool absolute = false;
  bool directory = false;
  uint16_t mode = 0;
  uint32_t mtime = 0;
  uint64_t size = 0;  // a file's size when it was listed
  std::string Source() const { return absolute ? "/" + path : path; }
};

// The output file with the offset its next byte goes to.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  uint64_t Position() const { return pos_; }
  bool Write(const void* data, size_t size) {
    if (!io::WriteAll(fd_, data, size)) return false;
    pos_ += size;
    return true;
  }
  bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) {
    return pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size());
  }
  bool CutTo(uint64_t offset) {
    if (ftruncate(fd_, static_cast<off_t>(offset)) != 0) return false;
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = offset;
    return true;
  }
  // Copies size bytes of `from` from offset on.
  bool CopyFrom(int from, uint64_t offset, uint64_t size) {
    std::vector<char> buffer(kChunk);
    while (size > 0) {
      ssize_t n = pread(from, buffer.data(), std::min<uint64_t>(size, kChunk), static_cast<off_t>(offset));
      if (n <= 0) return false;
      if (!Write(buffer.data(), static_cast<size_t>(n))) return false;
      offset += static_cast<uint64_t>(n);
      size -= static_cast<uint64_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t pos_ = 0;
};

class Packer {
 public:
  Packer(PackRequest request, const PackReport& report) : request_(std::move(request)), report_(report) {}

  PackStatus Run();

 private:
  void Collect();
  // Stores one entry. kSkipped: it was left out (with a line) and nothing
  // was written; kFailed: a write error, the run cannot go on.
  enum Stored { kDone, kSkipped, kFailed };
  Stored Store(const Item& item);
  Stored StoreFile(const Item& item);
  // Reads src from where it stands to its end, adding to crc and original,
  // and hands each piece to take until take returns false. False on a
  // read error.
  // Reports the bytes read so far of all files under the name of `item`;
  // a second pass over a file reports nothing new until it passes the first.
  template <typename Take>
  bool ReadThrough(int src, const Item& item, uint16_t& crc, uint64_t& original, Take take) {
    for (;;) {
      ssize_t n = read(src, chunk_.data(), chunk_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n == 0;
      crc = Crc16(crc, chunk_.data(), static_cast<size_t>(n));
      original += static_cast<uint64_t>(n);
      reported_ = std::max(reported_, readBefore_ + original);  // a second pass does not go back
      if (report_.working) report_.working(item.path, reported_, totalBytes_);
      if (!take(chunk_.data(), static_cast<size_t>(n))) return true;
    }
  }
  void LeaveOut(const std::string& name, const std::string& why) {
    report_.problem("Nicht gepackt: " + OneLine(name) + " (" + why + ")");
    leftOut_ = true;
  }

  PackRequest request_;
  const PackReport& report_;
  std::vector<Item> items_;
  uint64_t totalBytes_ = 0;  // the sizes of all files to store
  uint64_t readBefore_ = 0;  // of them, those of the files done
  uint64_t reported_ = 0;    // the figure last reported
  // items_ sorted by path, each path once (the first item listed with it):
  // four bytes an entry where a hash table would take fifty.
  std::vector<uint32_t> byPath_;
  // The item stored under `path`, or items_.size().
  size_t Find(const std::string& path) const {
    auto it = std::lower_bound(byPath_.begin(), byPath_.end(), path,
                               [&](uint32_t i, const std::string& p) { return items_[i].path < p; });
    return it != byPath_.end() && items_[*it].path == path ? *it : items_.size();
  }
  bool leftOut_ = false;
  bool haveArchiveId_ = false;
  struct stat archiveSt_ {};
  Output* out_ = nullptr;
  std::vector<uint8_t> chunk_ = std::vector<uint8_t>(kChunk);
  Lh5Encoder encoder_;
};

// The stored form of a listed name; empty when it has none.
std::string StoredPath(const std::string& name, std::string& why) {
  std::string p = name;
  for (;;) {
    if (!p.empty() && p[0] == '/') {
      p.erase(0, 1);
    } else if (p.compare(0, 2, "./") == 0) {
      p.erase(0, 2);
    } else {
      break;
    }
  }
  size_t start = 0;
  while (start < p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(start, end - start);
    if (part == "." || part == "..") {
      why = "Pfad mit . oder ..";
      return "";
    }
    start = end + 1;
  }
  why = Unstorable(p);
  return why.empty() ? p : "";
}

void Packer::Collect() {
  items_.reserve(request_.names.size());
  for (std::string& listed : request_.names) {
    std::string name = std::move(listed);
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) {
      LeaveOut(name, Why());
      continue;
    }
    if (haveArchiveId_ && st.st_dev == archiveSt_.st_dev && st.st_ino == archiveSt_.st_ino) continue;
    Item item;
    item.absolute = !name.empty() && name[0] == '/';
    item.directory = S_ISDIR(st.st_mode);
    item.mode = static_cast<uint16_t>(st.st_mode);
    item.mtime = Mtime(st);
    std::string path = name;
    if (item.directory) {
      if (path.empty() || path.back() != '/') path += '/';
    } else if (!S_ISREG(st.st_mode)) {
      LeaveOut(name, "weder Datei noch Verzeichnis");
      continue;
    } else if (!path.empty() && path.back() == '/') {
      path.pop_back();
    }
    std::string why;
    item.path = StoredPath(path, why);
    if (item.path.empty()) {
      LeaveOut(name, why);
      continue;
    }
    if (!item.directory) item.size = static_cast<uint64_t>(st.st_size);
    items_.push_back(std::move(item));
  }
  request_.names.clear();
  request_.names.shrink_to_fit();
  // A path listed twice is stored once, from its first listing.
  byPath_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) byPath_[i] = static_cast<uint32_t>(i);
  std::stable_sort(byPath_.begin(), byPath_.end(),
                   [&](uint32_t a, uint32_t b) { return items_[a].path < items_[b].path; });
  byPath_.erase(std::unique(byPath_.begin(), byPath_.end(),
                            [&](uint32_t a, uint32_t b) { return items_[a].path == items_[b].path; }),
                byPath_.end());
  for (uint32_t i : byPath_) totalBytes_ += items_[i].size;
}

Packer::Stored Packer::Store(const Item& item) {
  if (!item.directory) {
    const Stored stored = StoreFile(item);
    readBefore_ += item.size;
    return stored;
  }
  HeaderFields f;
  f.method = "-lhd-";
  f.mtime = item.mtime;
  f.mode = item.mode;
  f.path = item.path;
  std::vector<uint8_t> header = Level2Header(f);
  if (!out_->Write(header.data(), header.size())) return kFailed;
  report_.progress(OneLine(item.path) + "  Verzeichnis");
  return kDone;
}

Packer::Stored Packer::StoreFile(const Item& item) {
  const std::string source = item.Source();
  int src = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (src < 0 || fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
    LeaveOut(source, src < 0 ? Why() : "keine Datei");
    if (src >= 0) close(src);
    return kSkipped;
  }
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu) {
    close(src);
    LeaveOut(source, "4 GB oder größer, zu groß für LHA");
    return kSkipped;
  }
  HeaderFields f;
  f.method = "-lh5-";
  f.mtime = Mtime(st);
  f.mode = static_cast<uint16_t>(st.st_mode);
  f.path = item.path;
  const uint64_t headerAt = out_->Position();
  std::vector<uint8_t> header = Level2Header(f);
  if (!out_->Write(header.data(), header.size())) {
    close(src);
    return kFailed;
  }
  const uint64_t dataAt = out_->Position();
  const uint64_t limit = static_cast<uint64_t>(st.st_size);

  // First pass: compress until the result would be no smaller than the file.
  bool tooBig = limit == 0, writeFailed = false, readFailed = false;
  uint64_t original = 0;
  uint16_t crc = 0;
  if (!tooBig) {
    Lh5Encoder& encoder = encoder_;
    encoder.Reset([&](const uint8_t* data, size_t size) {
      if (out_->Position() - dataAt + size >= limit) {
        tooBig = true;
        return false;
      }
      if (!out_->Write(data, size)) writeFailed = true;
      return !writeFailed;
    });
    readFailed = !ReadThrough(src, item, crc, original, [&](const uint8_t* data, size_t size) {
      return encoder.Write(data, size);
    });
    if (!tooBig && !writeFailed && !readFailed) encoder.Finish();
    if (!tooBig && out_->Position() - dataAt >= original) tooBig = true;
  }
  if (writeFailed) {
    close(src);
    return kFailed;
  }
  // Second pass where compression does not pay: the bytes as they are.
  if (tooBig && !readFailed) {
    if (!out_->CutTo(dataAt) || lseek(src, 0, SEEK_SET) < 0) {
      close(src);
      return kFailed;
    }
    f.method = "-lh0-";
    original = 0;
    crc = 0;
    bool wrote = true;
    readFailed = !ReadThrough(src, item, crc, original, [&](const uint8_t* data, size_t size) {
      wrote = out_->Write(data, size);
      return wrote;
    });
    if (!wrote) {
      close(src);
      return kFailed;
    }
  }
  int readErrno = errno;
  close(src);
  if (readFailed || original > 0xFFFFFFFFu) {
    errno = readErrno;
    LeaveOut(source, readFailed ? "Lesefehler: " + Why() : "4 GB oder größer, zu groß für LHA");
    return out_->CutTo(headerAt) ? kSkipped : kFailed;
  }
  f.packedSize = static_cast<uint32_t>(out_->Position() - dataAt);
  f.originalSize = static_cast<uint32_t>(original);
  f.dataCrc = crc;
  if (!out_->WriteAt(headerAt, Level2Header(f))) return kFailed;
  std::string how = "gespeichert";
  if (f.method == "-lh5-") {
    how = "gepackt auf " + std::to_string(original ? f.packedSize * 100ull / original : 100) + " %";
  }
  report_.progress(OneLine(item.path) + "  " + how);
  return kDone;
}

PackStatus Packer::Run() {
  const std::string& archive = request_.archive;
  int old = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0 && errno != ENOENT) {
    report_.problem("LHA: " + OneLine(archive) + ": " + Why());
    return kNothingChanged;
  }
  std::vector<StoredEntry> oldEntries;
  if (old >= 0) {
    std::string error;
    if (fstat(old, &archiveSt_) != 0 || !S_ISREG(archiveSt_.st_mode)) {
      report_.problem("LHA: " + OneLine(archive) + ": keine Archivdatei");
      close(old);
      return kNothingChanged;
    }
    haveArchiveId_ = true;
    if (!ReadEntries(old, static_cast<uint64_t>(archiveSt_.st_size), oldEntries, error)) {
      report_.problem("LHA: " + OneLine(archive) + ": kein lesbares LHA-Archiv (" + error + "), nichts geändert");
      close(old);
      return kNothingChanged;
    }
  }
  Collect();
  if (items_.empty() && old < 0) {
    if (!leftOut_) report_.problem("LHA: keine Dateien zum Packen gefunden");
    return leftOut_ ? kLeftOut : kNothingChanged;
  }

  // The new archive goes beside the old one, so that the rename replaces
  // it in one step.
  TempOutput temp(archive);
  if (!temp.ok()) {
    report_.problem("LHA: " + OneLine(archive) + ": kann nicht geschrieben werden: " + temp.error());
    if (old >= 0) close(old);
    return kNothingChanged;
  }
  Output out(temp.fd());
  out_ = &out;
  auto abandon = [&](const std::string& why) {
    report_.problem("LHA: " + why + ", " + OneLine(archive) + (old >= 0 ? " bleibt unverändert" : " nicht angelegt"));
    if (old >= 0) close(old);
    return kNothingChanged;
  };

  // Old entries keep their places; one replaced by a new entry gets the
  // new one there; the other new entries follow in their order.
  // Items listed again are done from the start.
  std::vector<bool> done(items_.size(), true);
  for (uint32_t i : byPath_) done[i] = false;
  for (const StoredEntry& e : oldEntries) {
    size_t i = Find(e.path);
    bool ok = true;
    if (i == items_.size()) {
      ok = out.CopyFrom(old, e.offset, e.size);
    } else if (!done[i]) {
      done[i] = true;
      // An entry whose new form cannot be read keeps its old form.
      Stored stored = Store(items_[i]);
      ok = stored != kFailed && (stored == kDone || out.CopyFrom(old, e.offset, e.size));
    }
    if (!ok) return abandon("Schreibfehler: " + Why());
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!done[i] && Store(items_[i]) == kFailed) return abandon("Schreibfehler: " + Why());
  }
  const uint8_t endMark = 0;
  if (!out.Write(&endMark, 1)) return abandon("Schreibfehler: " + Why());

  mode_t mode = old >= 0 ? archiveSt_.st_mode & 07777 : TempOutput::NewFileMode(0666);
  if (old >= 0) close(old);
  old = -1;
  std::string error;
  if (!temp.Commit(mode, true, error)) return abandon(OneLine(archive) + ": kann nicht ersetzt werden: " + error);
  return leftOut_ ? kLeftOut : kPackedAll;
}

}  // namespace

PackStatus Pack(PackRequest request, const PackReport& report) { return Packer(std::move(request), report).Run(); }

}  // namespace zb::kit
